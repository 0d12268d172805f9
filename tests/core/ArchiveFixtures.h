#pragma once
// RAR 4 fixtures made by tests/tools/rar4writer.py, and lsar's view of an archive.
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <gtest/gtest.h>

namespace archivefixtures {

inline QJsonObject File(const QString& name, const QString& text)
{
    return {{"name", name}, {"type", "file"}, {"data", text}};
}
inline QJsonObject Folder(const QString& name) { return {{"name", name}, {"type", "dir"}}; }
inline QJsonObject Symlink(const QString& name, const QString& target)
{
    return {{"name", name}, {"type", "symlink"}, {"target", target}};
}
inline QJsonObject CharDevice(const QString& name) { return {{"name", name}, {"type", "chardev"}}; }

// Writes an archive of `entries`; `truncate` >= 0 cuts it to that many bytes, < -1 drops bytes at the end.
inline bool WriteRar(const QString& path, const QJsonArray& entries, int truncate = -1)
{
    QJsonObject spec{{"entries", entries}};
    if (truncate != -1)
        spec.insert("truncate", truncate);
    const auto result = testsupport::RunProcess(
        QString::fromLatin1(testsupport::kPython),
        {testsupport::SourceDir() + "/tests/tools/rar4writer.py", path},
        QJsonDocument(spec).toJson());
    if (result.exitCode != 0)
        ADD_FAILURE() << "rar4writer failed: " << result.err.constData();
    return result.exitCode == 0;
}

struct LsarEntry {
    QString name;
    qint64 size = 0;
    bool folder = false;
    bool link = false;
};

// The entries as lsar (package unar) reads them; lsar also checks each entry's CRC with -t.
inline QList<LsarEntry> LsarList(const QString& path)
{
    const auto listed = testsupport::RunProcess("lsar", {"-j", path});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.constData();
    QList<LsarEntry> entries;
    const QJsonArray contents = QJsonDocument::fromJson(listed.out).object().value("lsarContents").toArray();
    for (const auto& value : contents) {
        const QJsonObject o = value.toObject();
        entries.append({o.value("XADFileName").toString(), o.value("XADFileSize").toInteger(),
                        o.value("XADIsDirectory").toInt() == 1, o.value("XADIsLink").toInt() == 1});
    }
    return entries;
}

// Relative path -> content ("<dir>" for folders, "<link>" for links) of everything below `root`.
inline QMap<QString, QByteArray> TreeOf(const QString& root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = base.relativeFilePath(info.filePath());
        if (info.isSymLink())
            tree.insert(relative, "<link>");
        else if (info.isDir())
            tree.insert(relative, "<dir>");
        else
            tree.insert(relative, testsupport::ReadAll(info.filePath()));
    }
    return tree;
}

} // namespace archivefixtures
