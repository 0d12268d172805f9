#pragma once
// Asks the Secret Service on the session bus itself whether it holds an entry QtKeychain filed,
// the entries of a locked collection included: for those QtKeychain's read answers "not found"
// and its delete answers success, leaving the entry where it is.
#include <QString>

#include <optional>

namespace platform::keyring {

// Whether an entry of `key` under the service name is there; nothing when no Secret Service
// answered within `timeoutMs`. On the application's thread: its other events go on meanwhile,
// clicks and keys wait.
std::optional<bool> SecretServiceHoldsEntry(const QString& key, int timeoutMs);

} // namespace platform::keyring
