/*
 * Builds the import's refusal messages, each naming the path, and judges a chosen file from its
 * path alone, without opening it.
 */
#include "shell/dialogs/ImportFileCheck.h"

#include <QFileInfo>

namespace shell {

QString MissingImportFileMessage(const QString& path)
{
    return QStringLiteral("文件［%1］不存在，请重新选择！").arg(path);
}

QString UnopenableImportFileMessage(const QString& path)
{
    return QStringLiteral("文件［%1］无法打开，请重新选择！").arg(path);
}

QString TooLargeImportFileMessage(const QString& path)
{
    return QStringLiteral("文件［%1］太大，不是号码文件，请重新选择！").arg(path);
}

QString OutOfMemoryImportFileMessage(const QString& path)
{
    return QStringLiteral("文件［%1］太大，内存不足，无法导入！").arg(path);
}

QString ImportFileRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return MissingImportFileMessage(path);
    // A folder, FIFO or device exists but fails isFile, so it is refused before any read could
    // wait on it.
    if (!info.isFile())
        return UnopenableImportFileMessage(path);
    return {};
}

} // namespace shell
