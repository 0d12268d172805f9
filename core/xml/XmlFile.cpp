/*
 * Reads a UTF-16LE file whole into an XmlNode and saves the writer's text with a byte-order mark
 * and a declaration; each failure path stores its cause through SetXmlLastError before returning
 * false.
 */
#include "core/xml/XmlFile.h"

#include "core/codec/TextCodec.h"
#include "core/util/AtomicFile.h"
#include "core/xml/XmlNode.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

// Reads up to `size` bytes; false with errno on a read error.
bool ReadUpTo(int fd, QByteArray& bytes, qsizetype size)
{
    bytes.resize(size);
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A zero read means end of file: if the file shrank after stat, the buffer is cut to what
        // arrived.
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(done);
    return true;
}

} // namespace

bool Read(const QString& path, XmlNode& node)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // stat gives the size to read and tells an empty file, reported as kXmlReadEmptyFile, apart
    // from a missing one, reported by errno.
    if (::stat(name.constData(), &st) != 0) {
        SetXmlLastError(errno);
        return false;
    }
    if (st.st_size == 0) {
        SetXmlLastError(kXmlReadEmptyFile);
        return false;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetXmlLastError(errno);
        return false;
    }
    QByteArray bytes;
    const bool readOk = ReadUpTo(fd, bytes, static_cast<qsizetype>(st.st_size));
    // errno is saved before close, which may overwrite it.
    const int readError = errno;
    ::close(fd);
    if (!readOk) {
        SetXmlLastError(readError);
        return false;
    }
    // An odd last byte is dropped: the text is whole UTF-16 units.
    return node.Load(Utf16LeToWide(bytes)) != nullptr;
}

bool SaveXmlFile(const QString& text, const QString& path)
{
    if (text.isNull() || path.isEmpty()) {
        SetXmlLastError(EINVAL);
        return false;
    }
    // The bytes FF FE open the file, marking little-endian UTF-16 ahead of the converted
    // declaration and text.
    QByteArray bytes("\xFF\xFE", 2);
    bytes += WideToUtf16Le(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + text);
    int error = 0;
    if (!WriteFileAtomically(path, bytes, &error)) {
        SetXmlLastError(error);
        return false;
    }
    return true;
}

} // namespace core
