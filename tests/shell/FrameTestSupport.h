#pragma once
// Skins for main-window tests: the shipped blue skin, or a copy of it in a temporary folder with
// one of its files edited (a layout without the navigation pane ...).
#include "support/TestSupport.h"
#include "uisupport/UiTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace frametest {

// A copy of skin/blue; `edit` changes the text of `file` (relative to the skin folder).
class SkinCopy {
public:
    SkinCopy(const QString& file, const std::function<QByteArray(QByteArray)>& edit)
    {
        const QString source = QFileInfo(uitest::RepoSkinConfig()).absolutePath();
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = m_dir.path() + QLatin1Char('/') + QDir(source).relativeFilePath(from);
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
        const QString target = m_dir.path() + QLatin1Char('/') + file;
        testsupport::WriteAll(target, edit(testsupport::ReadAll(target)));
    }
    QString Config() const { return m_dir.path() + QStringLiteral("/config.xml"); }

private:
    QTemporaryDir m_dir;
};

// Removes the element that starts with `openTag` up to and including `closeTag` (or to the end of
// a self-closing element when `closeTag` is empty).
inline QByteArray RemoveElement(QByteArray text, const QByteArray& openTag, const QByteArray& closeTag = {})
{
    const qsizetype start = text.indexOf(openTag);
    if (start < 0)
        return text;
    const QByteArray end = closeTag.isEmpty() ? QByteArray("/>") : closeTag;
    const qsizetype stop = text.indexOf(end, start);
    if (stop < 0)
        return text;
    text.remove(start, stop + end.size() - start);
    return text;
}

} // namespace frametest
