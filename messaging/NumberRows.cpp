// The rows of an imported number file. A list of millions of numbers is picked in pieces, a thread
// each, as many as the machine has cores: counted first, then made straight into a list of the
// size counted, each piece into its own part of it. Every step looks at the read's 取消 as it goes,
// and a failed allocation anywhere ends the whole pick with std::bad_alloc once its threads ended.
#include "core/codec/AnsiCodec.h"
#include "messaging/NumberBlocks.h"
#include "messaging/NumberLines.h"
#include "messaging/NumberText.h"

#include <QStringDecoder>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>

#include <malloc.h>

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
// when no thread can be had). The threads see this thread's read given up as it does. Every piece
// is run and every thread joined before the first piece's exception, if any, goes on from here.
void RunPieces(size_t pieces, const std::function<void(size_t)>& work)
{
    static const std::atomic<bool> kNeverCancelled{false};
    const std::atomic<bool>* current = platform::sheet::CurrentReadCancel();
    const std::atomic<bool>& cancelled = current ? *current : kNeverCancelled;
    std::mutex failedLock;
    std::exception_ptr failed;
    const auto run = [&](size_t piece) {
        try {
            work(piece);
        } catch (...) {
            const std::lock_guard lock(failedLock);
            if (!failed)
                failed = std::current_exception();
        }
    };
    // Room for every piece's entry before any thread starts: nothing may throw once one runs.
    std::vector<std::thread> threads;
    threads.reserve(pieces);
    std::vector<size_t> here;
    here.reserve(pieces);
    here.push_back(0);
    for (size_t piece = 1; piece < pieces; ++piece) {
        try {
            threads.emplace_back([&run, &cancelled, piece] {
                const platform::sheet::ScopedReadCancel scope(cancelled);
                run(piece);
            });
        } catch (const std::system_error&) {
            here.push_back(piece);
        } catch (const std::bad_alloc&) {
            here.push_back(piece);
        }
    }
    for (const size_t piece : here)
        run(piece);
    for (std::thread& thread : threads)
        thread.join();
    if (failed)
        std::rethrow_exception(failed);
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

// The text of bytes found not to be UTF-8 part way, as DecodeNumberFile has it (the Chinese code
// page; with a UTF-8 mark, UTF-8 with its faults replaced), without looking at them as UTF-8
// again. Decoded about a mebibyte at a time, each step ending after a byte below 0x30 (a line's
// end, a space, most punctuation), which is a character of its own in either and never part of
// another: the same text as a decoding whole, with a look at 取消 between the steps. Null when
// the read was given up.
QString DecodeNotUtf8(const QByteArray& bytes)
{
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    QByteArrayView rest = QByteArrayView(bytes).sliced(marked ? 3 : 0);
    QString text;
    // No character takes less than a byte in either.
    text.reserve(rest.size());
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    while (!rest.isEmpty()) {
        if (platform::sheet::ReadCancelled())
            return {};
        const auto cut = std::find_if(rest.begin() + std::min<qsizetype>(rest.size(), 1 << 20) - 1, rest.end(),
                                      [](char c) { return uchar(c) < 0x30; });
        const qsizetype step = cut == rest.end() ? rest.size() : (cut - rest.begin()) + 1;
        const QByteArrayView part = rest.first(step);
        text += marked ? QString(utf8.decode(part)) : core::Gb18030ToWide(part);
        rest = rest.sliced(step);
    }
    return text;
}

// How many rows are made at a time, between looks at 取消: some 4 MiB of them.
constexpr size_t kRowsAStep = size_t(1) << 16;

// `count` empty rows, made a step at a time; none when the read was given up meanwhile.
std::vector<RecipientRow> EmptyRows(size_t count)
{
    std::vector<RecipientRow> rows;
    rows.reserve(count);
    while (rows.size() < count) {
        if (platform::sheet::ReadCancelled())
            return {};
        rows.resize(std::min(count, rows.size() + kRowsAStep));
    }
    return rows;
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
        // Not UTF-8 after all: decoded whole, its bytes let go.
        decoded = DecodeNotUtf8(bytes);
        if (decoded.isNull())
            return {};
        bytes = QByteArray();
        lines = Utf16Lines(decoded);
        counted = count();
    }
    if (counted != LinesPicked::Whole)
        return {};

    std::vector<size_t> firstRows(counts.size(), 0);
    std::exclusive_scan(counts.begin(), counts.end(), firstRows.begin(), roomFirst);
    const size_t total = firstRows.back() + counts.back();
    if (total == roomFirst)
        return {};
    std::vector<RecipientRow> rows = EmptyRows(total);
    if (rows.size() != total)
        return {};
    RunPieces(counts.size(), [&](size_t piece) {
        // A name of the piece's own: rows sharing one string across threads would have every
        // thread count its users on one place in memory, in turn. It goes into the piece's first
        // block: a small string of its own, freed last, would keep the freed blocks below it
        // from going back to the system.
        NumberBlocks numbers;
        const QString name = numbers.Take(QStringView(TemporaryUserName()));
        RecipientRow* row = rows.data() + firstRows[piece];
        ends[piece] = PickPiece(lines, starts[piece], starts[piece + 1], [&row, &name, &numbers](auto number) {
            row->strMobile = numbers.Take(number);
            row->strName = name;
            ++row;
        });
    });
    if (Worst(ends) != LinesPicked::Whole)
        return {};
    return rows;
}

void KeepTheTrimThresholdFixed()
{
#ifdef __GLIBC__
    [[maybe_unused]] static const bool fixed = mallopt(M_TRIM_THRESHOLD, 128 * 1024) == 1;
#endif
}

void GiveBackFreedBlocks()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace messaging
