#pragma once
// Reading and writing the installation's configuration file (see ConfigKeys.h for the keys).
//
// Reading takes the whole file into a ConfigValues snapshot. Writing reads the whole file again,
// changes the keys that exist and saves the whole file in one atomic step; both happen under one
// process-wide lock, so two threads writing different keys never lose each other's change.
// The file is never created, and a key missing from it is never added: its new value is dropped.
// A value is replaced whenever it differs from the stored one, letter case included (a base64
// password that differs only in case is another password).
//
//     shell::ConfigValues cfg;
//     if (shell::ReadLocalConfig(path, cfg)) { QString user = cfg.Text(shell::ConfigKey::UserName); }
//     shell::WriteLocalConfig(path, shell::ConfigChanges().Set(shell::ConfigKey::UserName, user));
#include "shell/config/ConfigKeys.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace shell {

// The values of one read of the file.
class ConfigValues {
public:
    // Whether the file has the key's element.
    bool Has(ConfigKey key) const;
    // The text as stored; empty when the key is absent.
    QString Stored(ConfigKey key) const;
    // The value in readable form: base64 keys decoded (empty when the stored text is not valid
    // base64), every other key as stored.
    QString Text(ConfigKey key) const;
    // True only for "true" in any letter case.
    bool Flag(ConfigKey key) const;

    void SetStored(ConfigKey key, const QString& stored);

private:
    std::array<std::optional<QString>, kConfigKeyCount> m_values;
};

// Changes for one write, each kept in its stored form.
class ConfigChanges {
public:
    // `value` in readable form: base64 keys are encoded, every other key is stored as given.
    ConfigChanges& Set(ConfigKey key, const QString& value);
    // "true" or "false".
    ConfigChanges& SetFlag(ConfigKey key, bool on);
    // `stored` as it is, not encoded.
    ConfigChanges& SetStored(ConfigKey key, const QString& stored);

    const std::vector<std::pair<ConfigKey, QString>>& Stored() const { return m_changes; }

private:
    std::vector<std::pair<ConfigKey, QString>> m_changes;
};

// The stored text of a readable value, and back (see ConfigValues::Text).
QString EncodeConfigValue(ConfigKey key, const QString& value);
QString DecodeConfigValue(ConfigKey key, const QString& stored);

// Reads the file. On failure writes the ERROR line "Failed to call xml.Read, errorcode is %d",
// leaves `values` empty and gives the reader's error in `*error` (ENOENT for a missing file).
bool ReadLocalConfig(const QString& path, ConfigValues& values, int* error = nullptr);

enum class ConfigWriteResult {
    Saved,      // the file was rewritten (also when every value was already as given)
    ReadFailed, // missing or unreadable: nothing written, the file is not created
    SaveFailed, // the save failed: the old file is left as it was
};

// Reads the whole file, applies `changes` to the keys it has and saves it whole (UTF-16,
// replaced in one step, mode 0600 since it may hold a remembered password).
ConfigWriteResult WriteLocalConfig(const QString& path, const ConfigChanges& changes);

} // namespace shell
