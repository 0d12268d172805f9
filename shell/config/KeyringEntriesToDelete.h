#pragma once
// Keyring entries of remembered passwords that were given up (another user's or proxy user's
// took their place) while the keyring refused to delete them: the configuration no longer names
// them, so they are listed, one key a line, in a file of the user's private folder, and deleted
// again at each save of the remembered passwords until the keyring lets them go.
#include <QString>
#include <QStringList>

namespace shell {

// "<private folder>/keyring-entries-to-delete"; empty when the private folder cannot be had.
QString KeyringEntriesToDeletePath();

QStringList KeyringEntriesToDelete();
// An empty list removes the file.
void SetKeyringEntriesToDelete(const QStringList& keys);

} // namespace shell
