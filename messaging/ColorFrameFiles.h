#pragma once
// The picture and sound files of colour-message frames: the editor admits a file and the send
// reads it by the same rules (it must exist and hold at most 51200 bytes), and the send names
// its type after the path.
#include <QByteArray>
#include <QString>

namespace messaging {

inline constexpr qint64 kMaxFrameFileBytes = 51200;

enum class FrameFile { Picture, Sound };

// The editor's refusal of a frame file that is missing or larger than allowed; empty when the
// file is admitted.
QString FrameFileRefusal(FrameFile kind, const QString& path, bool exists, qint64 size);

// Reads a frame's file whole, once. On success `data` holds its bytes and the result is empty;
// otherwise the refusal (an unreadable file counts as missing) and `data` is empty.
QString ReadFrameFile(FrameFile kind, const QString& path, QByteArray& data);

// The type a frame file is sent with: the path's text after its last '.', the whole path when it
// has none.
QString FrameFileType(const QString& path);

} // namespace messaging
