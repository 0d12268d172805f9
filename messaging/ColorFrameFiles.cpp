// The rules for a colour-message frame's picture and sound files.
#include "messaging/ColorFrameFiles.h"

#include <QFile>

namespace messaging {

QString FrameFileRefusal(FrameFile kind, const QString& path, bool exists, qint64 size)
{
    const bool picture = kind == FrameFile::Picture;
    if (!exists)
        return picture ? QStringLiteral("文件不存在,请重新选择！") : QStringLiteral("文件［%1］不存在，请重新选择!").arg(path);
    if (size > kMaxFrameFileBytes)
        return picture ? QStringLiteral("请选择50k以内的图片") : QStringLiteral("请选择50k以内的声音文件");
    return {};
}

QString ReadFrameFile(FrameFile kind, const QString& path, QByteArray& data)
{
    data.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FrameFileRefusal(kind, path, false, 0);
    // One byte past the limit tells a file that grew too large; what is read is what is sent.
    QByteArray bytes = file.read(kMaxFrameFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return FrameFileRefusal(kind, path, false, 0);
    if (const QString refusal = FrameFileRefusal(kind, path, true, bytes.size()); !refusal.isEmpty())
        return refusal;
    data = std::move(bytes);
    return {};
}

QString FrameFileType(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.mid(dot + 1);
}

} // namespace messaging
