#include "updater/mendrel/ConfigMerge.h"

#include "core/util/AtomicFile.h"
#include "core/util/FileOps.h"
#include "core/util/ProgramPaths.h"
#include "core/xml/XmlFile.h"
#include "core/xml/XmlNode.h"
#include "core/xml/XmlWriter.h"

#include <QFile>

namespace mendrel {
namespace {

const QString kVersionKey = QStringLiteral("ClientVersion");

QString InLib(const QString& lib, const char* name)
{
    return core::JoinPath(lib, QString::fromLatin1(name));
}

} // namespace

bool MergeNewConfig(const QString& lib, QString& error)
{
    const QString configPath = InLib(lib, kConfigName);
    const QString newPath = InLib(lib, kNewConfigName);
    if (!core::FileExists(newPath))
        return true;

    core::XmlNode config;
    if (!core::Read(configPath, config)) {
        error = QStringLiteral("the configuration %1 cannot be read (%2)").arg(configPath).arg(core::XmlLastError());
        return false;
    }
    core::XmlNode update;
    if (!core::Read(newPath, update)) {
        error = QStringLiteral("the new configuration %1 cannot be read (%2)").arg(newPath).arg(core::XmlLastError());
        return false;
    }

    for (const core::XmlNode* key : update.Children()) {
        if (key->Type() != core::XmlNode::Element)
            continue;
        core::XmlNode* existing = config.GetChild(key->Name());
        if (!existing)
            config.AppendChild(key->Name(), key->Value());
        else if (key->Name() == kVersionKey)
            existing->SetValue(key->Value());
    }

    if (!core::SaveXmlFile(core::GetXML(config), configPath)) {
        error = QStringLiteral("the configuration %1 cannot be saved (%2)").arg(configPath).arg(core::XmlLastError());
        return false;
    }
    QFile::remove(newPath);
    return true;
}

int RunPatch(const QString& lib)
{
    QString error;
    if (MergeNewConfig(lib, error)) {
        core::WriteFileAtomically(InLib(lib, kSuccessName), QByteArrayLiteral("ok\n"));
        return 0;
    }
    core::WriteFileAtomically(InLib(lib, kErrorName), error.toUtf8() + '\n');
    return 1;
}

} // namespace mendrel
