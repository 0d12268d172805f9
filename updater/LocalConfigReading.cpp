/*
 * Reads requested keys of an XML file as trimmed child texts of its root, telling a missing file
 * from an unparsable one.
 */
#include "updater/LocalConfigReading.h"

#include "core/util/FileOps.h"
#include "core/xml/XmlFile.h"
#include "core/xml/XmlNode.h"

namespace updater {

ConfigRead ReadConfigValues(const QString& path, const QStringList& keys, QHash<QString, QString>& values)
{
    if (!core::FileExists(path))
        return ConfigRead::Missing;
    core::XmlNode root;
    if (!core::Read(path, root))
        return ConfigRead::Unreadable;
    // Only a parsed file clears the caller's earlier values.
    values.clear();
    for (const QString& key : keys)
        values.insert(key, root.GetChildText(key).trimmed());
    return ConfigRead::Ok;
}

} // namespace updater
