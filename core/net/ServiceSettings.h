#pragma once
// The built-in values of the service: tokens, keys, the HTTP credentials and the fallback
// server. Each has its shipped default and can be replaced at run time (tests point the
// fallback at a local server). None of them is ever written to a log.
#include <QString>

namespace core {

struct ServiceSettings {
    QString loginToken;    // accessToken element of Login and GetClientVersion
    QString defaultToken;  // URL token before login, and of the site-list requests
    QString defaultKey;    // RC4 key before login, and the second try for a reply
    QString httpUser;      // HTTP Basic user towards the server
    QString httpPassword;  // HTTP Basic password towards the server
    QString backupHost;    // fallback server; empty = no fallback
    quint16 backupPort = 0;
    // The updater's server when the installation has no configuration file; empty = none.
    QString updateServerHost;
    quint16 updateServerPort = 0;
};

// The values as shipped.
ServiceSettings DefaultServiceSettings();

// A consistent copy of the values in force (safe from any thread).
ServiceSettings CurrentServiceSettings();

// Replaces the values in force.
void SetServiceSettings(const ServiceSettings& settings);

// Puts the shipped values back.
void ResetServiceSettings();

} // namespace core
