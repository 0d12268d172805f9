#pragma once
// Reading keys of the client's configuration file (the updater never writes it).
#include <QHash>
#include <QString>
#include <QStringList>

namespace updater {

enum class ConfigRead {
    Ok,
    Missing,    // no file
    Unreadable, // cannot be opened or parsed
};

// Reads each of `keys` as a direct child of the root element, trimmed; a missing key reads as
// an empty text. `values` is filled only when the result is Ok.
ConfigRead ReadConfigValues(const QString& path, const QStringList& keys, QHash<QString, QString>& values);

} // namespace updater
