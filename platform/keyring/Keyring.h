#pragma once
// Secrets in the desktop's keyring (the Secret Service on the session bus), under the service
// name "Quillet". Each call waits for the keyring's answer (at most a minute): on the UI thread
// its other events go on meanwhile, clicks and keys wait; from another thread the call is made on
// the UI thread.
//
// A keyring that cannot be reached or refuses counts as unavailable: the caller keeps the secret
// its own way. The first time that happens in a process it is logged once (the reason only,
// never a secret).
//
//     if (platform::keyring::WriteSecret(key, password) != platform::keyring::KeyringStatus::Ok) { ... }
#include <QString>

#include <functional>

namespace platform::keyring {

inline constexpr char16_t kServiceName[] = u"Quillet";

enum class KeyringStatus {
    Ok,          // done; for a read: the secret was there
    NotFound,    // a read found no entry of that key
    Unavailable, // no keyring answered, or it refused
};

struct SecretRead {
    KeyringStatus status = KeyringStatus::Unavailable;
    QString secret;
};

SecretRead ReadSecret(const QString& key);
// The same read without a wait, for work that must not hold the UI thread: call it on the
// application's thread; it returns at once and `answered` runs there later, from its event loop
// (every event, closes of windows too, goes on meanwhile).
void StartReadSecret(const QString& key, std::function<void(const SecretRead&)> answered);
KeyringStatus WriteSecret(const QString& key, const QString& secret);
// Ok once the entry is gone, also when it was not there; an entry a locked keyring keeps is
// Unavailable.
KeyringStatus DeleteSecret(const QString& key);

} // namespace platform::keyring
