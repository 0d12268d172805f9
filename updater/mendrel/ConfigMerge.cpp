/*
 * Merges the configuration the package brought into the user's configuration and reports the
 * outcome to the waiting updater. RunPatch calls MergeNewConfig, then writes either the success
 * file or the error file.
 */
#include "updater/mendrel/ConfigMerge.h"

#include "core/util/AtomicFile.h"
#include "core/util/FileOps.h"
#include "core/util/ProgramPaths.h"
#include "core/xml/XmlFile.h"
#include "core/xml/XmlNode.h"
#include "core/xml/XmlWriter.h"
#include "updater/InstallLayout.h"

#include <QFile>

namespace mendrel {
namespace {

using updater::InRoot;

const QString kVersionKey = QStringLiteral("ClientVersion");

} // namespace

bool MergeNewConfig(const QString& root, QString& error)
{
    const QString configPath = InRoot(root, updater::kConfigFile);
    const QString newPath = InRoot(root, updater::kNewConfigFile);
    // No _new file counts as success, so RunPatch still writes the success file.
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

    // Only element children are taken. A key the user's file lacks is appended with the package's
    // value, an existing ClientVersion takes the new value, and every other existing key keeps the
    // user's value.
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
    // The _new file is removed only after a successful save. Merging a leftover one again appends
    // nothing and sets the same version.
    QFile::remove(newPath);
    return true;
}

int RunPatch(const QString& root)
{
    QString error;
    if (MergeNewConfig(root, error)) {
        core::WriteFileAtomically(InRoot(root, updater::kSuccessFile), QByteArrayLiteral("ok\n"));
        return 0;
    }
    // The error text is written as UTF-8 with a trailing newline.
    core::WriteFileAtomically(InRoot(root, updater::kErrorFile), error.toUtf8() + '\n');
    return 1;
}

} // namespace mendrel
