// The rows of an imported number file. A list of millions of numbers is picked in pieces, a thread
// each, as many as the machine has cores: counted first, then made straight into a list of the
// size counted, each piece into its own part of it.
#include "messaging/NumberLines.h"
#include "messaging/NumberText.h"

#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <functional>
#include <numeric>
#include <system_error>
#include <thread>

namespace messaging {
namespace {

using numberlines::LinesPicked;

// The lines of a number file as they are picked: UTF-8 bytes, or a UTF-16 text (the file's own
// little-endian bytes, or its text decoded whole).
struct FileLines {
    bool utf8 = false;
    QByteArrayView bytes;
    QStringView text;

    qsizetype Size() const { return utf8 ? bytes.size() : text.size(); }
    // Where the line after the one at `at` starts; Size() when it is the last.
    qsizetype NextLine(qsizetype at) const
    {
        const qsizetype newline = utf8 ? bytes.indexOf('\n', at) : text.indexOf(u'\n', at);
        return newline < 0 ? Size() : newline + 1;
    }
};

FileLines Utf16Lines(QStringView text)
{
    return {false, {}, text};
}

// A file's lines before anything is decoded: UTF-16 little-endian in place on a little-endian
// machine (its bytes aligned for it, as a block read always is), UTF-8 (after its mark, or without
// one); other UTF-16 decoded whole into `decoded`.
FileLines LinesOf(const QByteArray& bytes, QString& decoded)
{
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    const bool aligned = reinterpret_cast<quintptr>(bytes.constData()) % alignof(char16_t) == 0;
    if (littleEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian && aligned)
        return Utf16Lines(QStringView(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2));
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        decoded = DecodeNumberFile(bytes);
        return Utf16Lines(decoded);
    }
    return {true, QByteArrayView(bytes).sliced(bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0), {}};
}

// Pieces of at least a mebibyte, no more than the machine's cores (and at most 16).
size_t PieceCount(const FileLines& lines)
{
    const size_t bySize = size_t(lines.Size() >> 20) + 1;
    return std::clamp<size_t>(std::min<size_t>(bySize, std::thread::hardware_concurrency()), 1, 16);
}

// Where each of `pieces` pieces of whole lines starts, and the end.
std::vector<qsizetype> PieceStarts(const FileLines& lines, size_t pieces)
{
    std::vector<qsizetype> starts{0};
    for (size_t piece = 1; piece < pieces; ++piece) {
        const qsizetype near = std::max(starts.back(), qsizetype(lines.Size() / qsizetype(pieces) * qsizetype(piece)));
        starts.push_back(near == 0 ? 0 : lines.NextLine(near - 1));
    }
    starts.push_back(lines.Size());
    return starts;
}

template <typename Take>
LinesPicked PickPiece(const FileLines& lines, qsizetype from, qsizetype to, Take&& take)
{
    if (lines.utf8)
        return numberlines::ForEachUtf8LineNumber(lines.bytes.sliced(from, to - from), take);
    return numberlines::ForEachLineNumber(lines.text.sliced(from, to - from), take);
}

// Runs `work(piece)` for every piece: the first here, each other on a thread of its own (here too
// when no thread can be had). The threads see this thread's read given up as it does.
void RunPieces(size_t pieces, const std::function<void(size_t)>& work)
{
    static const std::atomic<bool> kNeverCancelled{false};
    const std::atomic<bool>* current = platform::sheet::CurrentReadCancel();
    const std::atomic<bool>& cancelled = current ? *current : kNeverCancelled;
    std::vector<std::thread> threads;
    std::vector<size_t> here{0};
    for (size_t piece = 1; piece < pieces; ++piece) {
        try {
            threads.emplace_back([&work, &cancelled, piece] {
                const platform::sheet::ScopedReadCancel scope(cancelled);
                work(piece);
            });
        } catch (const std::system_error&) {
            here.push_back(piece);
        }
    }
    for (const size_t piece : here)
        work(piece);
    for (std::thread& thread : threads)
        thread.join();
}

// How the pieces of one pass ended: the worst of them.
LinesPicked Worst(const std::vector<LinesPicked>& ends)
{
    if (std::find(ends.begin(), ends.end(), LinesPicked::Cancelled) != ends.end())
        return LinesPicked::Cancelled;
    if (std::find(ends.begin(), ends.end(), LinesPicked::NotUtf8) != ends.end())
        return LinesPicked::NotUtf8;
    return LinesPicked::Whole;
}

QString NumberString(QLatin1StringView number)
{
    return QString(number);
}

QString NumberString(QStringView number)
{
    return number.toString();
}

} // namespace

std::vector<RecipientRow> NumberRowsFromFile(QByteArray bytes, size_t roomFirst)
{
    QString decoded;
    FileLines lines = LinesOf(bytes, decoded);
    std::vector<qsizetype> starts;
    std::vector<size_t> counts;
    std::vector<LinesPicked> ends;
    const auto count = [&] {
        const size_t pieces = PieceCount(lines);
        starts = PieceStarts(lines, pieces);
        counts.assign(pieces, 0);
        ends.assign(pieces, LinesPicked::Whole);
        RunPieces(pieces, [&](size_t piece) {
            size_t n = 0;
            ends[piece] = PickPiece(lines, starts[piece], starts[piece + 1], [&n](auto) { ++n; });
            counts[piece] = n;
        });
        return Worst(ends);
    };
    LinesPicked counted = count();
    if (counted == LinesPicked::NotUtf8) {
        // Not UTF-8 after all: the Chinese code page, decoded whole, its bytes let go.
        decoded = DecodeNumberFile(bytes);
        bytes = QByteArray();
        lines = Utf16Lines(decoded);
        counted = count();
    }
    if (counted != LinesPicked::Whole)
        return {};

    std::vector<size_t> firstRows(counts.size(), 0);
    std::exclusive_scan(counts.begin(), counts.end(), firstRows.begin(), roomFirst);
    if (firstRows.back() + counts.back() == roomFirst)
        return {};
    std::vector<RecipientRow> rows(firstRows.back() + counts.back());
    RunPieces(counts.size(), [&](size_t piece) {
        // A name of the piece's own: rows sharing one string across threads would have every
        // thread count its users on one place in memory, in turn.
        const QString name(TemporaryUserName().constData(), TemporaryUserName().size());
        RecipientRow* row = rows.data() + firstRows[piece];
        ends[piece] = PickPiece(lines, starts[piece], starts[piece + 1], [&row, &name](auto number) {
            row->strName = name;
            row->strMobile = NumberString(number);
            ++row;
        });
    });
    if (Worst(ends) != LinesPicked::Whole)
        return {};
    return rows;
}

} // namespace messaging
