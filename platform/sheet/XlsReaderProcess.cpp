#include "platform/sheet/XlsReaderProcess.h"

#include "core/util/ProgramPaths.h"
#include "platform/sheet/XlsWorkbook.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <mutex>

namespace platform::sheet {

namespace {

// The answer's first word, so that stray output is never taken for one.
constexpr quint32 kAnswerMagic = 0x51584c53; // "QXLS"
enum class Answer : quint8 { Failed = 0, Sheets = 1, Rows = 2 };

std::mutex g_programMutex;
QString g_program; // guarded by g_programMutex; empty: the one in the program folder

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

// Runs the reader program and gives its answer's body, past the magic word and the kind.
bool RunReader(const QStringList& args, Answer expected, QByteArray* body, QString* error)
{
    const QString program = ReaderProgram();
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForStarted(-1)) {
        *error = QStringLiteral("cannot read the file: the reader program %1 does not start (%2)")
                     .arg(program, process.errorString());
        return false;
    }
    process.waitForFinished(-1);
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

bool CutAnswer(QString* error)
{
    *error = QStringLiteral("cannot read the file: the reader's answer is cut or garbled");
    return false;
}

} // namespace

void SetXlsReaderProgram(const QString& path)
{
    std::lock_guard lock(g_programMutex);
    g_program = path;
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
    QDataStream in(body);
    qint32 columnCount = 0;
    quint32 rowCount = 0;
    Versioned(in) >> columnCount >> rowCount;
    if (in.status() != QDataStream::Ok || columnCount < 0 || columnCount > kMaxSheetColumns ||
        rowCount > static_cast<quint32>(kMaxSheetRows))
        return CutAnswer(error);
    rows.columnCount = columnCount;
    rows.Reserve(rowCount, 0);
    QStringList cells;
    for (quint32 i = 0; i < rowCount && in.status() == QDataStream::Ok; ++i) {
        in >> cells;
        rows.TakeRow(cells);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        rows = SheetRows();
        return CutAnswer(error);
    }
    return true;
}

int ServeXlsReaderRequest(const QStringList& args)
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
    stream << static_cast<quint8>(Answer::Rows) << static_cast<qint32>(rows.columnCount)
           << static_cast<quint32>(rows.RowCount());
    for (size_t row = 0; row < rows.RowCount(); ++row)
        stream << rows.Row(row);
    return 0;
}

} // namespace platform::sheet
