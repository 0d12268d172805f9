#include "platform/sheet/XlsReaderProcess.h"

#include "core/sys/ChildDescriptors.h"
#include "core/util/ProgramPaths.h"
#include "platform/sheet/ReadCancel.h"
#include "platform/sheet/ReaderPipe.h"
#include "platform/sheet/SheetNames.h"
#include "platform/sheet/XlsWorkbook.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace platform::sheet {

namespace {

// The answer's first word, so that stray output is never taken for one.
constexpr quint32 kAnswerMagic = 0x51584c53; // "QXLS"
// OnlySheetRows: the workbook's one sheet's name (as QDataStream writes a string), then its rows.
enum class Answer : quint8 { Failed = 0, Sheets = 1, Rows = 2, OnlySheetRows = 3 };

std::mutex g_programMutex;
// Never destroyed: a reading thread may still use it while exit() runs. Guarded by
// g_programMutex; empty: the one in the program folder.
QString& g_program = *new QString;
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

// How often a reader's wait looks whether its read was given up.
constexpr int kCancelLookMs = 20;

enum class ReaderEnd { Finished, Cancelled, TimedOut };

// Waits for the reader in short slices, so that a given-up read (ReadCancel.h) is seen at once,
// and no longer than `timeoutMs` in all: first for its answer, taken by `take` whenever the pipe
// has some, until the pipe ends, then for the reader to exit. It needs no event loop, and none in
// the thread either (an import's reading thread has none).
ReaderEnd WaitForReader(QProcess& process, ReaderPipe& pipe, const std::function<void()>& take, int timeoutMs)
{
    const QDeadlineTimer limit(timeoutMs);
    for (;;) {
        if (ReadCancelled())
            return ReaderEnd::Cancelled;
        const int slice = int(std::min<qint64>(kCancelLookMs, limit.remainingTime()));
        if (!pipe.Ended()) {
            pipe.Wait(slice);
            take();
        } else if (process.waitForFinished(slice) || process.state() == QProcess::NotRunning) {
            return ReaderEnd::Finished;
        }
        if (limit.hasExpired())
            return ReaderEnd::TimedOut;
    }
}

QDataStream& Versioned(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
    return stream;
}

// The reader's environment: the client's, with glibc's heap in transparent huge pages. A dense
// sheet's texts and their places are hundreds of megabytes written once, and on small pages most
// of the reader's time went to faulting them in.
QProcessEnvironment ReaderEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString tunables = environment.value(QStringLiteral("GLIBC_TUNABLES"));
    const QString hugePages = QStringLiteral("glibc.malloc.hugetlb=1");
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       tunables.isEmpty() ? hugePages : tunables + QLatin1Char(':') + hugePages);
    return environment;
}

// The answer's head: the magic word and the kind, as QDataStream writes them.
constexpr qsizetype kAnswerHeadBytes = 5;

bool CutAnswer(QString* error)
{
    *error = QStringLiteral("cannot read the file: the reader's answer is cut or garbled");
    return false;
}

// A sheet name as QDataStream writes a string: its length in bytes (0xffffffff for a null
// string), then its big-endian UTF-16. The bytes that follow a length, or -1 for a length no sheet
// name has (at most kMaxXlsSheetNameLength characters).
qsizetype SheetNameBytes(quint32 length)
{
    if (length == 0xffffffff)
        return 0;
    if (length % 2 != 0 || length > kMaxXlsSheetNameLength * 2)
        return -1;
    return qsizetype(length);
}

QString SheetNameFromBigEndian(const char* utf16, qsizetype bytes)
{
    QString name(bytes / 2, Qt::Uninitialized);
    qFromBigEndian<char16_t>(utf16, name.size(), name.data());
    return name;
}

// The only sheet's name of an Answer::OnlySheetRows, once it has arrived.
struct OnlySheetName {
    bool arrived = false;
    QString name;
};

// Runs the reader program. A sheet's rows (`rows` given, for an Answer::Rows) are taken into
// `rows` as they arrive; any other answer's body, past the magic word and the kind, into `body`.
// With `onlySheet` given, an Answer::OnlySheetRows is taken too: its sheet's name into
// `onlySheet` as soon as it arrives (a later failure is then one of the rows), its rows into
// `rows`; an Answer::Sheets then goes to `body`.
bool RunReader(const QStringList& args, Answer expected, QByteArray* body, SheetRows* rows, QString* error,
               OnlySheetName* onlySheet = nullptr)
{
    if (ReadCancelled()) {
        *error = QStringLiteral("cannot read the file: ") + QLatin1String(kReadCancelledError);
        return false;
    }
    const QString program = ReaderProgram();
    ReaderPipe pipe;
    if (!pipe.IsOpen()) {
        *error = QStringLiteral("cannot read the file: no pipe for the reader program (%1)")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // The answer comes over the pipe; nothing else the reader writes is read.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([&pipe] {
        core::CloseInheritedDescriptorsAtExec();
        pipe.BecomeStandardOutputInChild();
    });
    process.setProcessEnvironment(ReaderEnvironment());
    // An answer past the most the workbook can need ends the reader where it stands, and so does
    // a rows answer that is garbled (past its own end, say) before the reader has finished.
    const qint64 workbookSize = QFileInfo(args.first()).size();
    const qint64 rowsCeiling = XlsReaderAnswerCeiling(workbookSize);
    const qint64 shortCeiling = XlsShortAnswerCeiling(workbookSize);
    // The head is taken as it comes, then a sheet's rows straight into the rows, or the body of
    // any other answer, held to the much lower ceiling of a listing or a failure's reason.
    QByteArray answer;
    SheetRowsReceiver receiver(rowsCeiling - kAnswerHeadBytes);
    const SheetRowsReceiver::ReadSome readSome = [&pipe](char* to, qint64 most) { return pipe.ReadSome(to, most); };
    bool takingRows = false;
    bool tooLarge = false;
    bool garbled = false;
    const auto take = [&] {
        char chunk[64 * 1024];
        if (tooLarge || garbled) { // the reader is ended: what it wrote before goes unread
            while (pipe.ReadSome(chunk, sizeof chunk) > 0) {
            }
            return;
        }
        // Fills the answer up to `size` bytes: false until they are all there.
        const auto fill = [&](qsizetype size) {
            while (answer.size() < size) {
                const qint64 got = pipe.ReadSome(chunk, size - answer.size());
                if (got == 0)
                    return false;
                answer.append(chunk, got);
            }
            return true;
        };
        if (!fill(kAnswerHeadBytes))
            return;
        const Answer kind = static_cast<Answer>(answer.at(kAnswerHeadBytes - 1));
        if (onlySheet && kind == Answer::OnlySheetRows && !onlySheet->arrived) {
            if (!fill(kAnswerHeadBytes + 4))
                return;
            const qsizetype nameBytes =
                SheetNameBytes(qFromBigEndian<quint32>(answer.constData() + kAnswerHeadBytes));
            if (nameBytes < 0) {
                garbled = true;
                process.kill();
                return;
            }
            if (!fill(kAnswerHeadBytes + 4 + nameBytes))
                return;
            onlySheet->name = SheetNameFromBigEndian(answer.constData() + kAnswerHeadBytes + 4, nameBytes);
            onlySheet->arrived = true;
        }
        takingRows = rows && (kind == Answer::Rows || (onlySheet && onlySheet->arrived));
        if (takingRows) {
            const auto status = receiver.Receive(readSome);
            tooLarge = status == SheetRowsReceiver::Status::TooLarge;
            garbled = status == SheetRowsReceiver::Status::Garbled;
        } else {
            for (qint64 got; !tooLarge && (got = pipe.ReadSome(chunk, sizeof chunk)) > 0;) {
                answer.append(chunk, got);
                tooLarge = answer.size() > shortCeiling;
            }
        }
        if (tooLarge || garbled)
            process.kill();
    };
    process.start(program, args);
    if (!process.waitForStarted(-1)) {
        *error = QStringLiteral("cannot read the file: the reader program %1 does not start (%2)")
                     .arg(program, process.errorString());
        return false;
    }
    pipe.CloseWritingEnd();
    const int timeoutMs = ReaderTimeoutMs();
    const ReaderEnd end = WaitForReader(process, pipe, take, timeoutMs);
    if (end != ReaderEnd::Finished) {
        process.kill();
        process.waitForFinished(-1);
        *error = end == ReaderEnd::Cancelled
                     ? QStringLiteral("cannot read the file: ") + QLatin1String(kReadCancelledError)
                     : QStringLiteral("cannot read the file: the reader gave no answer within %1 ms and was ended")
                           .arg(timeoutMs);
        return false;
    }
    if (tooLarge) {
        *error = QLatin1String(kXlsTooLargeError)
                 + QStringLiteral(": its answer passed %1 bytes, the most a workbook of this size can need, "
                                  "and the reader was ended")
                       .arg(takingRows ? rowsCeiling : shortCeiling);
        return false;
    }
    if (garbled)
        return CutAnswer(error);
    if (takingRows && process.exitStatus() == QProcess::NormalExit && process.exitCode() == kXlsReaderTooLargeExit) {
        *error = QLatin1String(kXlsTooLargeError)
                 + QStringLiteral(": the sheet's texts pass %1 characters, or its rows pass the memory the reader may take")
                       .arg(kMaxSheetTextUnits);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("cannot read the file: the reader stopped on it (%1 %2)")
                     .arg(process.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit code")
                                                                       : QStringLiteral("signal"))
                     .arg(process.exitCode());
        return false;
    }
    QDataStream in(&answer, QIODevice::ReadOnly);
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
    const bool onlySheetRows = onlySheet && onlySheet->arrived && static_cast<Answer>(kind) == Answer::OnlySheetRows;
    if (static_cast<Answer>(kind) != expected && !onlySheetRows) {
        *error = QStringLiteral("cannot read the file: the reader gave another answer");
        return false;
    }
    if (rows && (expected == Answer::Rows || onlySheetRows)) {
        if (receiver.GetStatus() != SheetRowsReceiver::Status::Done)
            return CutAnswer(error);
        *rows = receiver.Take();
        return true;
    }
    *body = answer.sliced(kAnswerHeadBytes);
    return true;
}

// A listing's names (QDataStream's list of strings: a count, then each name's length in bytes and
// its big-endian UTF-16), each count and length checked before anything is made of it: at most
// `mostSheets` names of at most kMaxXlsSheetNameLength characters, and nothing after them.
bool DecodeSheetNames(const QByteArray& body, qint64 mostSheets, QStringList& names)
{
    QDataStream in(body);
    quint32 count = 0;
    Versioned(in) >> count;
    if (in.status() != QDataStream::Ok || count > mostSheets)
        return false;
    names.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        in >> length;
        const qsizetype bytes = SheetNameBytes(length);
        if (in.status() != QDataStream::Ok || bytes < 0)
            return false;
        char utf16[kMaxXlsSheetNameLength * 2];
        if (in.readRawData(utf16, int(bytes)) != int(bytes))
            return false;
        names << SheetNameFromBigEndian(utf16, bytes);
    }
    return in.atEnd();
}

} // namespace

qint64 XlsReaderAnswerCeiling(qint64 workbookSize)
{
    // A size past kXlsAnswerBound / 16 is past the bound anyway: the product is not formed.
    const qint64 size = std::clamp<qint64>(workbookSize, 0, kXlsAnswerBound / kXlsAnswerBytesPerWorkbookByte);
    return std::min(kXlsAnswerBound, kXlsAnswerFloor + kXlsAnswerBytesPerWorkbookByte * size);
}

qint64 XlsMaxSheets(qint64 workbookSize)
{
    return std::min(kMaxXlsSheets, std::max<qint64>(workbookSize, 0) / kXlsSheetRecordBytes);
}

qint64 XlsShortAnswerCeiling(qint64 workbookSize)
{
    // The head, the count, and per name its length and UTF-16.
    return kXlsShortAnswerFloor + kAnswerHeadBytes + 4 + XlsMaxSheets(workbookSize) * (4 + kMaxXlsSheetNameLength * 2);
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
    if (!RunReader({path}, Answer::Sheets, &body, nullptr, error))
        return false;
    if (!DecodeSheetNames(body, XlsMaxSheets(QFileInfo(path).size()), names)) {
        names.clear();
        return CutAnswer(error);
    }
    return true;
}

bool ListXlsSheetsReadingOnlyOne(const QString& path, QStringList& names, XlsOnlySheet& only, QString* error)
{
    names.clear();
    only = XlsOnlySheet();
    QByteArray body;
    OnlySheetName onlySheet;
    const bool answered = RunReader({path, QString()}, Answer::Sheets, &body, &only.rows, error, &onlySheet);
    // Once the only sheet's name has arrived the workbook is listed, whatever becomes of its rows.
    if (onlySheet.arrived) {
        names << onlySheet.name;
        only.read = true;
        only.ok = answered;
        if (!answered) {
            only.rows = SheetRows();
            only.error = *error;
            error->clear();
        }
        return true;
    }
    only.rows = SheetRows();
    if (!answered)
        return false;
    if (!DecodeSheetNames(body, XlsMaxSheets(QFileInfo(path).size()), names)) {
        names.clear();
        return CutAnswer(error);
    }
    return true;
}

bool ReadXlsSheet(const QString& path, const QString& sheetName, SheetRows& rows, QString* error)
{
    rows = SheetRows();
    return RunReader({path, sheetName}, Answer::Rows, nullptr, &rows, error);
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
    // A listing; with an empty sheet name, of a workbook of more sheets (or none) than one.
    const bool readOnlySheet = args.size() == 2 && args[1].isEmpty();
    if (args.size() == 1 || (readOnlySheet && book->SheetNames().size() != 1)) {
        stream << static_cast<quint8>(Answer::Sheets) << book->SheetNames();
        return 0;
    }
    const qsizetype index = readOnlySheet ? 0 : FindSheet(book->SheetNames(), args[1]);
    if (index < 0)
        return fail(NoSheetNamed(args[1]));
    if (!book->SelectSheet(unsigned(index), &error))
        return fail(error);
    // The rows go out in blocks as they are read, after the answer's head (and the only sheet's
    // name). A read that fails once they have begun can no longer answer "failed": the reader
    // then exits with kXlsReaderTooLargeExit (rows too large) or 1.
    if (readOnlySheet)
        stream << static_cast<quint8>(Answer::OnlySheetRows) << book->SheetNames().constFirst();
    else
        stream << static_cast<quint8>(Answer::Rows);
    SheetRowsStreamWriter rows(out);
    try {
        if (!book->ReadRows(rows, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return rows.TooLarge() ? kXlsReaderTooLargeExit : 1;
        }
    } catch (const std::bad_alloc&) {
        // Past the memory the reader may take (its confinement limits it): for the client, a
        // workbook too large to read. The head goes out, so that the client knows the rows began.
        std::fputs("the sheet's rows pass the memory the reader may take\n", stderr);
        out.flush();
        return kXlsReaderTooLargeExit;
    }
    return out.flush() ? 0 : 1;
}

} // namespace platform::sheet
