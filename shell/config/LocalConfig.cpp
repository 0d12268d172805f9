#include "shell/config/LocalConfig.h"

#include "core/codec/Base64.h"
#include "core/codec/TextCodec.h"
#include "core/log/Logger.h"
#include "core/xml/Xml.h"

#include <QFile>

#include <mutex>
#include <sys/stat.h>

namespace shell {
namespace {

// Serialises every read and read-modify-write of configuration files in the process: the login
// window's start-up thread and the UI thread both rewrite the file.
std::mutex& ConfigFileMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool ReadUnlocked(const QString& path, core::XmlNode& root, int* error)
{
    if (core::Read(path, root))
        return true;
    const int code = core::XmlLastError();
    QLOG_ERROR("Failed to call xml.Read, errorcode is %d", code);
    if (error)
        *error = code;
    return false;
}

} // namespace

bool ConfigValues::Has(ConfigKey key) const
{
    return m_values[static_cast<size_t>(key)].has_value();
}

QString ConfigValues::Stored(ConfigKey key) const
{
    return m_values[static_cast<size_t>(key)].value_or(QString());
}

QString ConfigValues::Text(ConfigKey key) const
{
    return DecodeConfigValue(key, Stored(key));
}

bool ConfigValues::Flag(ConfigKey key) const
{
    return Stored(key).compare(u"true", Qt::CaseInsensitive) == 0;
}

void ConfigValues::SetStored(ConfigKey key, const QString& stored)
{
    m_values[static_cast<size_t>(key)] = stored;
}

ConfigChanges& ConfigChanges::Set(ConfigKey key, const QString& value)
{
    m_changes.emplace_back(key, EncodeConfigValue(key, value));
    return *this;
}

ConfigChanges& ConfigChanges::SetFlag(ConfigKey key, bool on)
{
    m_changes.emplace_back(key, on ? QStringLiteral("true") : QStringLiteral("false"));
    return *this;
}

ConfigChanges& ConfigChanges::SetStored(ConfigKey key, const QString& stored)
{
    m_changes.emplace_back(key, stored);
    return *this;
}

QString EncodeConfigValue(ConfigKey key, const QString& value)
{
    if (ConfigKeyForm(key) != ConfigForm::Base64)
        return value;
    return QString::fromLatin1(core::Base64Encode(core::WideToUtf8(value)));
}

QString DecodeConfigValue(ConfigKey key, const QString& stored)
{
    if (ConfigKeyForm(key) != ConfigForm::Base64)
        return stored;
    const std::optional<QByteArray> bytes =
        core::Base64Decode(stored.trimmed().toLatin1(), core::Base64Padding::Drop);
    return bytes ? core::Utf8ToWide(*bytes) : QString();
}

bool ReadLocalConfig(const QString& path, ConfigValues& values, int* error)
{
    values = ConfigValues();
    core::XmlNode root;
    {
        std::lock_guard lock(ConfigFileMutex());
        if (!ReadUnlocked(path, root, error))
            return false;
    }
    // The first element of a name counts, as GetChild finds it.
    for (const ConfigKeyInfo& info : ConfigCatalogue()) {
        if (const QString* value = root.GetChildValue(QStringView(info.name)))
            values.SetStored(info.key, *value);
    }
    return true;
}

ConfigWriteResult WriteLocalConfig(const QString& path, const ConfigChanges& changes)
{
    std::lock_guard lock(ConfigFileMutex());
    core::XmlNode root;
    if (!ReadUnlocked(path, root, nullptr))
        return ConfigWriteResult::ReadFailed;
    for (const auto& [key, stored] : changes.Stored()) {
        // SetChildValue compares exactly and never adds a missing key.
        root.SetChildValue(ConfigKeyName(key), stored);
    }
    // The atomic save gives the new file the old one's mode: narrow it first, so the file
    // holding the remembered password is never readable by others, not even for a moment.
    const QByteArray name = QFile::encodeName(path);
    ::chmod(name.constData(), S_IRUSR | S_IWUSR);
    if (!core::SaveXmlFile(core::GetXML(root), path)) {
        QLOG_ERROR("Failed to save the configuration file, errorcode is %d", core::XmlLastError());
        return ConfigWriteResult::SaveFailed;
    }
    return ConfigWriteResult::Saved;
}

} // namespace shell
