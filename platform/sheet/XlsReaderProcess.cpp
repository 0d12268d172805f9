#include "platform/sheet/XlsReaderProcess.h"

#include "core/util/ProgramPaths.h"
#include "platform/sheet/XlsWorkbook.h"

#include <QDataStream>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::sheet {

namespace {

// The answer's first word, so that stray output is never taken for one.
constexpr quint32 kAnswerMagic = 0x51584c53; // "QXLS"
enum class Answer : quint8 { Failed = 0, Sheets = 1, Rows = 2 };

thread_local XlsReadControl* t_readControl = nullptr;

std::mutex g_programMutex;
QString g_program; // guarded by g_programMutex; empty: the one in the program folder
int g_timeoutMs = 0; // guarded by g_programMutex; 0: kXlsReaderTimeoutMs

int ReaderTimeoutMs()
{
    std::lock_guard lock(g_programMutex);
    return g_timeoutMs > 0 ? g_timeoutMs : kXlsReaderTimeoutMs;
}

QString ReaderProgram()
{
    {
        std::lock_guard lock(g_programMutex);
        if (!g_program.isEmpty())
            return g_program;
    }
    return core::JoinPath(core::ProgramFolder(), QLatin1String(kXlsReaderProgram));
}

QDataStream& Versioned(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
    return stream;
}

// Run in the reader's process between fork and exec: every descriptor of the client's but the
// three standard ones is closed at exec (sockets of the network library, whatever the client's
// launcher passed on). Marked, not closed: QProcess's own pipe reports a failed exec until then.
// Only async-signal-safe calls here.
void CloseClientDescriptorsAtExec()
{
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    rlimit open{};
    if (getrlimit(RLIMIT_NOFILE, &open) != 0 || open.rlim_cur == RLIM_INFINITY)
        open.rlim_cur = 65536;
    for (int fd = STDERR_FILENO + 1; fd < int(open.rlim_cur); ++fd)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Runs the reader program and gives its answer's body, past the magic word and the kind.
bool RunReader(const QStringList& args, Answer expected, QByteArray* body, QString* error)
{
    if (t_readControl && t_readControl->IsCancelled()) {
        *error = QStringLiteral("cannot read the file: the read was cancelled");
        return false;
    }
    const QString program = ReaderProgram();
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // Nothing the reader writes besides its answer is read: the client holds only the answer.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier(CloseClientDescriptorsAtExec);
    // An answer past the most the workbook can need ends the reader where it stands.
    const qint64 ceiling = XlsReaderAnswerCeiling(QFileInfo(args.first()).size());
    bool tooLarge = false;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&process, &tooLarge, ceiling] {
        if (process.bytesAvailable() > ceiling && !tooLarge) {
            tooLarge = true;
            process.kill();
        }
    });
    process.start(program, args);
    if (!process.waitForStarted(-1)) {
        *error = QStringLiteral("cannot read the file: the reader program %1 does not start (%2)")
                     .arg(program, process.errorString());
        return false;
    }
    const int timeoutMs = ReaderTimeoutMs();
    XlsReadControl* control = t_readControl;
    const bool finished = control ? control->WaitForReader(process, timeoutMs)
                                  : process.waitForFinished(timeoutMs) || process.state() == QProcess::NotRunning;
    if (!finished) {
        process.kill();
        process.waitForFinished(-1);
        *error = control && control->IsCancelled()
                     ? QStringLiteral("cannot read the file: the read was cancelled")
                     : QStringLiteral("cannot read the file: the reader gave no answer within %1 ms and was ended")
                           .arg(timeoutMs);
        return false;
    }
    if (tooLarge || process.bytesAvailable() > ceiling) {
        *error = QStringLiteral("cannot read the file: the reader's answer passed %1 bytes, the most a workbook of "
                                "this size can need, and the reader was ended")
                     .arg(ceiling);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("cannot read the file: the reader stopped on it (%1 %2)")
                     .arg(process.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit code")
                                                                       : QStringLiteral("signal"))
                     .arg(process.exitCode());
        return false;
    }
    *body = process.readAllStandardOutput();
    QDataStream in(body, QIODevice::ReadOnly);
    quint32 magic = 0;
    quint8 kind = 0;
    Versioned(in) >> magic >> kind;
    if (in.status() != QDataStream::Ok || magic != kAnswerMagic) {
        *error = QStringLiteral("cannot read the file: the reader gave no answer");
        return false;
    }
    if (static_cast<Answer>(kind) == Answer::Failed) {
        QString why;
        in >> why;
        *error = why;
        return false;
    }
    if (static_cast<Answer>(kind) != expected) {
        *error = QStringLiteral("cannot read the file: the reader gave another answer");
        return false;
    }
    body->remove(0, static_cast<qsizetype>(in.device()->pos()));
    return true;
}

struct RowsHeader {
    qint32 columnCount;
    quint32 rowCount;
    quint64 cellCount;
    quint64 textLength; // UTF-16 units
};

// Copies `count` values of T from `at` (no alignment assumed) and moves past them.
template <typename T>
void TakeBlock(const char*& at, std::vector<T>& values, size_t count)
{
    values.resize(count);
    if (count > 0)
        std::memcpy(values.data(), at, count * sizeof(T));
    at += count * sizeof(T);
}

bool CutAnswer(QString* error)
{
    *error = QStringLiteral("cannot read the file: the reader's answer is cut or garbled");
    return false;
}

} // namespace

qint64 XlsReaderAnswerCeiling(qint64 workbookSize)
{
    return kXlsAnswerFloor + kXlsAnswerBytesPerWorkbookByte * std::max<qint64>(workbookSize, 0);
}

QByteArray EncodeSheetRows(const SheetRows& rows)
{
    RowsHeader header{rows.columnCount, quint32(rows.RowCount()), 0, 0};
    std::vector<quint32> counts(rows.RowCount());
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        counts[row] = quint32(rows.CellCount(row));
        header.cellCount += counts[row];
        for (int column = 0; column < int(counts[row]); ++column)
            header.textLength += quint64(rows.CellView(row, column).size()) + 1;
    }
    // Written in place: the blocks' sizes are known.
    QByteArray bytes(qsizetype(sizeof header + counts.size() * 4 + header.cellCount * 4 + header.textLength * 2),
                     Qt::Uninitialized);
    char* at = bytes.data();
    const auto put = [&at](const void* data, size_t size) {
        if (size > 0)
            std::memcpy(at, data, size);
        at += size;
    };
    put(&header, sizeof header);
    put(counts.data(), counts.size() * 4);
    char* text = at + header.cellCount * 4;
    static constexpr char16_t kEnd = u'\0';
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        for (int column = 0; column < int(counts[row]); ++column) {
            const QStringView cell = rows.CellView(row, column);
            const quint32 size = quint32(cell.size());
            put(&size, sizeof size);
            if (size > 0)
                std::memcpy(text, cell.data(), size_t(size) * 2);
            std::memcpy(text + cell.size() * 2, &kEnd, sizeof kEnd);
            text += (cell.size() + 1) * 2;
        }
    }
    return bytes;
}

bool DecodeSheetRows(QByteArrayView bytes, SheetRows& rows)
{
    rows = SheetRows();
    RowsHeader header{};
    if (size_t(bytes.size()) < sizeof header)
        return false;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.columnCount < 0 || header.columnCount > kMaxSheetColumns || header.rowCount > quint32(kMaxSheetRows)
        || header.cellCount > quint64(kMaxSheetCells) || header.textLength > quint64(bytes.size()) / 2
        || quint64(bytes.size())
               != sizeof header + quint64(header.rowCount) * 4 + header.cellCount * 4 + header.textLength * 2)
        return false;
    const char* at = bytes.data() + sizeof header;
    std::vector<quint32> counts;
    std::vector<quint32> sizes;
    TakeBlock(at, counts, header.rowCount);
    TakeBlock(at, sizes, size_t(header.cellCount));
    QString text(qsizetype(header.textLength), Qt::Uninitialized);
    if (header.textLength > 0)
        std::memcpy(text.data(), at, size_t(header.textLength) * 2);

    SheetRows decoded;
    decoded.columnCount = header.columnCount;
    decoded.UseText(text);
    decoded.Reserve(header.rowCount, size_t(header.cellCount));
    // Read only from here on: the text is shared with the rows, and a write would copy it.
    const QChar* chars = std::as_const(text).constData();
    size_t cell = 0;
    quint64 place = 0;
    for (const quint32 count : counts) {
        if (count > quint32(header.columnCount) || count > header.cellCount - cell)
            return false;
        for (quint32 i = 0; i < count; ++i, ++cell) {
            const quint64 size = sizes[cell];
            if (size >= header.textLength - place || chars[place + size] != QChar(u'\0'))
                return false;
            decoded.AddCellInText(QStringView(chars + place, qsizetype(size)));
            place += size + 1;
        }
        decoded.EndRow();
    }
    if (cell != header.cellCount || place != header.textLength)
        return false;
    rows = std::move(decoded);
    return true;
}

void XlsReadControl::Cancel()
{
    m_cancelled = true;
    if (m_running)
        m_running->kill();
}

bool XlsReadControl::WaitForReader(QProcess& process, int timeoutMs)
{
    if (m_cancelled)
        return false;
    // The process's end and the time limit each end the loop; so does Cancel, by the kill.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    m_running = &process;
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    m_running = nullptr;
    // The loop also ends when the application leaves its loops (exit): the reader counts as
    // unfinished then and is ended.
    return !m_cancelled && process.state() == QProcess::NotRunning;
}

ScopedXlsReadControl::ScopedXlsReadControl(XlsReadControl& control) : m_previous(t_readControl)
{
    t_readControl = &control;
}

ScopedXlsReadControl::~ScopedXlsReadControl()
{
    t_readControl = m_previous;
}

void SetXlsReaderProgram(const QString& path)
{
    std::lock_guard lock(g_programMutex);
    g_program = path;
}

void SetXlsReaderTimeout(int milliseconds)
{
    std::lock_guard lock(g_programMutex);
    g_timeoutMs = milliseconds;
}

bool ListXlsSheets(const QString& path, QStringList& names, QString* error)
{
    names.clear();
    QByteArray body;
    if (!RunReader({path}, Answer::Sheets, &body, error))
        return false;
    QDataStream in(body);
    Versioned(in) >> names;
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        names.clear();
        return CutAnswer(error);
    }
    return true;
}

bool ReadXlsSheet(const QString& path, unsigned sheetIndex, SheetRows& rows, QString* error)
{
    rows = SheetRows();
    QByteArray body;
    if (!RunReader({path, QString::number(sheetIndex)}, Answer::Rows, &body, error))
        return false;
    return DecodeSheetRows(body, rows) || CutAnswer(error);
}

int ServeXlsReaderRequest(const QStringList& args,
                          const std::function<bool(const QString& workbook, QString* error)>& confine)
{
    QFile out;
    if (args.isEmpty() || args.size() > 2 || !out.open(stdout, QIODevice::WriteOnly))
        return 2;
    QDataStream stream(&out);
    Versioned(stream) << kAnswerMagic;
    const auto fail = [&stream](const QString& why) {
        stream << static_cast<quint8>(Answer::Failed) << why;
        return 0;
    };

    QString error;
    if (confine && !confine(args[0], &error))
        return fail(error);
    const auto book = XlsWorkbook::Open(args[0], &error);
    if (!book)
        return fail(error);
    if (args.size() == 1) {
        stream << static_cast<quint8>(Answer::Sheets) << book->SheetNames();
        return 0;
    }
    bool isNumber = false;
    const unsigned index = args[1].toUInt(&isNumber);
    if (!isNumber)
        return fail(QStringLiteral("no sheet number given"));
    SheetRows rows;
    if (!book->ReadRows(index, rows, &error))
        return fail(error);
    stream << static_cast<quint8>(Answer::Rows);
    const QByteArray encoded = EncodeSheetRows(rows);
    return out.write(encoded) == encoded.size() && out.flush() ? 0 : 1;
}

} // namespace platform::sheet
