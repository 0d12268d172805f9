#include "platform/sheet/XlsWorkbook.h"

#include "platform/sheet/CellText.h"
#include "platform/sheet/SheetRowsAnswer.h"

#include <QFile>
#include <QFileInfo>
#include <freexl.h>

#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <vector>

namespace platform::sheet {

namespace {

QString FreeXlError(const char* step, int code)
{
    return QStringLiteral("%1 failed (FreeXL %2)").arg(QLatin1String(step)).arg(code);
}

// One row's cells as text, side by side in a buffer every row reuses: a sheet of millions of
// cells makes no string of its own for each.
class RowTexts {
public:
    explicit RowTexts(unsigned short columns) : m_chars(size_t(columns) * kNumberTextRoom + 1), m_ends(columns) {}

    void Clear() { m_length = 0; }
    // Renders the row's cell in `column`, the one after the last rendered (empty for an empty
    // cell), as NumberText and QString::fromUtf8 give it.
    void Add(const FreeXL_CellValue& cell, unsigned short column)
    {
        Room(kNumberTextRoom);
        char ascii[kNumberTextRoom];
        switch (cell.type) {
        case FREEXL_CELL_INT:
            Widen(ascii, int(std::to_chars(ascii, ascii + sizeof ascii, cell.value.int_value).ptr - ascii));
            break;
        case FREEXL_CELL_DOUBLE:
            Widen(ascii, NumberChars(cell.value.double_value, ascii));
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (cell.value.text_value)
                Decode(cell.value.text_value);
            break;
        default:
            break;
        }
        m_ends[column] = m_length;
    }
    // A cell's text, valid until the row is cleared.
    QStringView Text(unsigned short column) const
    {
        const size_t begin = column == 0 ? 0 : m_ends[column - 1];
        return QStringView(m_chars.data() + begin, qsizetype(m_ends[column] - begin));
    }

private:
    void Room(size_t more)
    {
        if (m_chars.size() - m_length < more)
            m_chars.resize(std::max(m_length + more, m_chars.size() * 2));
    }

    void Widen(const char* ascii, int length)
    {
        std::copy(ascii, ascii + length, m_chars.begin() + qsizetype(m_length));
        m_length += size_t(length);
    }

    void Decode(const char* utf8)
    {
        QByteArrayView bytes(utf8, qsizetype(std::strlen(utf8)));
        // A leading byte order mark is no character of the cell (a number pasted from a text
        // that carried one reads as the number, a cell of the mark alone as empty).
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        Room(size_t(m_decoder.requiredSpace(bytes.size())));
        QChar* begin = reinterpret_cast<QChar*>(m_chars.data() + m_length);
        m_length += size_t(m_decoder.appendToBuffer(begin, bytes) - begin);
    }

    // As QString::fromUtf8 decodes: each text stands alone, a leading byte order mark dropped
    // (by Decode itself, so that no decoder state decides it).
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    std::vector<char16_t> m_chars;
    size_t m_length = 0;        // the row's characters so far
    std::vector<size_t> m_ends; // where each cell's text ends in m_chars
};

// Gives cells of the same text one text of the answer: a workbook may show one shared text in
// every cell of a sheet, and the answer (and the rows the client makes of it) holds it once. The
// texts are found by an open-addressing table of 4-byte slots (a text's index and bits of its
// hash), without keeping them: a text that may be the one looked for is rendered again from its
// first cell, which FreeXL holds anyway (a cell of a shared string is known by FreeXL's pointer to
// it, without a look at the text). Most mismatches are settled by the slot's hash bits alone. The
// table is made for as many texts as the sheet can have: no more than its cells, nor than the
// workbook's bytes allow (a cell takes at least 6 of them). Should more come, it grows four-fold
// (each text's hash made again from its first cell). A small workbook may claim the whole grid
// for every sheet; only the pages texts land in ever take memory.
class DistinctTexts {
public:
    DistinctTexts(const void* handle, size_t claimedCells, qint64 workbookBytes)
        : m_handle(handle), m_again(1), m_seed(QRandomGenerator::global()->generate64())
    {
        Q_ASSERT(claimedCells <= kMostTexts);
        Map(SlotsFor(std::min(claimedCells, size_t(std::max<qint64>(workbookBytes, 0) / kLeastCellBytes) + 1)));
    }
    ~DistinctTexts() { munmap(m_slots, Bytes(m_mask)); }
    DistinctTexts(const DistinctTexts&) = delete;
    DistinctTexts& operator=(const DistinctTexts&) = delete;

    // The text's hash, for Fetch and Of.
    quint32 Hash(QStringView text) const
    {
        // Four characters at a time, then the standard 64-bit finalizer (MurmurHash3's).
        const char16_t* chars = text.utf16();
        size_t left = size_t(text.size());
        quint64 h = m_seed ^ (left * 0x9E3779B97F4A7C15ull);
        for (; left >= 4; left -= 4, chars += 4) {
            quint64 word;
            std::memcpy(&word, chars, sizeof word);
            h = (h ^ word) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 32;
        }
        if (left > 0) {
            quint64 word = 0;
            for (size_t i = 0; i < left; ++i)
                word |= quint64(chars[i]) << (16 * i);
            h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        }
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return quint32(h);
    }

    // Starts fetching the slot a text of `hash` is looked for first: a row's lookups then wait for
    // memory together rather than one after the other.
    void Fetch(quint32 hash) const { __builtin_prefetch(m_slots + (hash & m_mask)); }

    // The index of `text` (of `hash`), the text of `cell` at `row` and `column`, in the answer;
    // added to it when it is new.
    quint32 Of(QStringView text, quint32 hash, const FreeXL_CellValue& cell, unsigned row, unsigned short column,
               SheetRowsStreamWriter& out)
    {
        if (text.isEmpty()) {
            if (!m_empty)
                m_empty = Add(text, row, column, out);
            return *m_empty;
        }
        const quint32 tag = Tag(hash);
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const quint32 slot = m_slots[at];
            if (slot == kFree) {
                const quint32 added = Add(text, row, column, out);
                m_slots[at] = tag | (added & kIndexBits);
                if (++m_filled > (m_mask + 1) / 3 * 2)
                    Grow();
                return added;
            }
            if ((slot & ~kIndexBits) == tag && Same(slot & kIndexBits, text, cell))
                return slot & kIndexBits;
        }
    }

private:
    // How many slots hold `texts` texts at two thirds full at most: a power of two.
    static size_t SlotsFor(size_t texts) { return std::bit_ceil(std::max<size_t>(texts + texts / 2, kLeastSlots)); }
    static size_t Bytes(size_t mask) { return (mask + 1) * sizeof(quint32); }

    // Zeroed pages from the system, in huge pages where it gives them: every lookup lands at
    // random in the table, and its page is then one the processor has already mapped. A table
    // the system will not give ends the read as too large (std::bad_alloc).
    void Map(size_t slotCount)
    {
        void* table = mmap(nullptr, slotCount * sizeof(quint32), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (table == MAP_FAILED)
            throw std::bad_alloc();
        madvise(table, slotCount * sizeof(quint32), MADV_HUGEPAGE);
        m_slots = static_cast<quint32*>(table);
        m_mask = slotCount - 1;
    }

    // Moves every text into a table four times as large, each found by its hash made again.
    void Grow()
    {
        quint32* const old = m_slots;
        const size_t oldMask = m_mask;
        // A table of SlotsFor(kMostTexts) slots never fills past two thirds: no sheet has more texts.
        Map(std::min((oldMask + 1) * 4, SlotsFor(kMostTexts)));
        for (size_t at = 0; at <= oldMask; ++at) {
            const quint32 slot = old[at];
            if (slot == kFree)
                continue;
            const quint32 hash = Hash(Render(m_firstCells[slot & kIndexBits]));
            size_t to = hash & m_mask;
            while (m_slots[to] != kFree)
                to = (to + 1) & m_mask;
            m_slots[to] = slot;
        }
        munmap(old, Bytes(oldMask));
    }

    // The text of the cell at `place` (row << 8 | column), rendered again; empty when FreeXL no
    // longer gives the cell.
    QStringView Render(quint32 place)
    {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(m_handle, place >> 8, static_cast<unsigned short>(place & 0xff), &cell) != FREEXL_OK)
            return {};
        return Render(cell);
    }

    quint32 Add(QStringView text, unsigned row, unsigned short column, SheetRowsStreamWriter& out)
    {
        m_firstCells.push_back(row << 8 | column);
        return out.AddText(text);
    }

    // Whether text `index` is `text`, the text of `cell`.
    bool Same(quint32 index, QStringView text, const FreeXL_CellValue& cell)
    {
        const quint32 first = m_firstCells[index];
        FreeXL_CellValue earlier;
        if (freexl_get_cell_value(m_handle, first >> 8, static_cast<unsigned short>(first & 0xff), &earlier) != FREEXL_OK)
            return false;
        if (earlier.type == FREEXL_CELL_SST_TEXT && cell.type == FREEXL_CELL_SST_TEXT
            && earlier.value.text_value == cell.value.text_value)
            return true;
        return Render(earlier) == text;
    }

    QStringView Render(const FreeXL_CellValue& cell)
    {
        m_again.Clear();
        m_again.Add(cell, 0);
        return m_again.Text(0);
    }

    // A slot holds its text's index in the low 24 bits and a tag of the hash's top bits above
    // them, never 0: a slot of 0 is free.
    static constexpr quint32 kIndexBits = (1u << 24) - 1;
    static constexpr quint32 kFree = 0;
    static quint32 Tag(quint32 hash) { return std::max(hash & ~kIndexBits, kIndexBits + 1); }
    static constexpr size_t kLeastSlots = 1024;
    // The fewest bytes a non-empty cell takes in a workbook (one of a MULRK record).
    static constexpr qint64 kLeastCellBytes = 6;
    // A sheet read has at most kMaxXlsRows x kMaxSheetColumns cells, so as many texts.
    static constexpr size_t kMostTexts = size_t(kMaxXlsRows) * kMaxSheetColumns;
    static_assert(kMostTexts <= kIndexBits + 1);
    // A cell's row and column in a 4-byte word.
    static_assert(kMaxXlsRows <= (1u << 24) && kMaxSheetColumns <= 256);

    const void* m_handle;
    RowTexts m_again; // a text rendered again, to compare
    std::vector<quint32> m_firstCells; // by text: the first cell that showed it, row << 8 | column
    std::optional<quint32> m_empty;    // the empty text's index, once a cell shows it
    // Drawn for each sheet, so that no workbook can be made of texts that all fall in one place.
    const quint64 m_seed;
    size_t m_mask = 0;   // the slots' count, a power of two, less one
    size_t m_filled = 0; // slots that hold a text
    quint32* m_slots = nullptr;
};

// How many lookups ahead a row's lookups fetch their slots.
constexpr unsigned short kLookAhead = 16;

} // namespace

QString SheetTextsTooLargeError()
{
    return QLatin1String(kXlsTooLargeError) + QStringLiteral(": the sheet's texts pass %1 characters").arg(kMaxSheetTextUnits);
}

XlsWorkbook::~XlsWorkbook()
{
    freexl_close(handle_);
}

std::unique_ptr<XlsWorkbook> XlsWorkbook::Open(const QString& path, QString* error)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    std::unique_ptr<XlsWorkbook> book(new XlsWorkbook(handle)); // FreeXL wants a close even after a failed open
    book->workbookBytes_ = QFileInfo(path).size();
    if (opened != FREEXL_OK) {
        *error = FreeXlError("freexl_open", opened);
        return nullptr;
    }
    // FreeXL drops a workbook it gives up on while parsing its records and still answers
    // FREEXL_OK, whatever the reason (see kXlsGivenUpError): telling the reasons apart would take
    // a second parser of the file.
    if (!handle) {
        *error = QLatin1String(kXlsGivenUpError)
                 + QStringLiteral(": it answered that it opened the file and gave no workbook (more than %1 "
                                  "different texts, or a text of no characters, give a workbook up)")
                       .arg(kMaxXlsSharedTexts);
        return nullptr;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK || info != FREEXL_BIFF_PLAIN) {
        *error = QStringLiteral("the workbook is password protected");
        return nullptr;
    }
    unsigned int count = 0;
    const int counted = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    if (counted != FREEXL_OK) {
        *error = FreeXlError("sheet count", counted);
        return nullptr;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        const int named = freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
        if (named != FREEXL_OK || !name) {
            *error = FreeXlError("sheet name", named);
            return nullptr;
        }
        book->names_ << QString::fromUtf8(name);
    }
    return book;
}

bool XlsWorkbook::SelectSheet(unsigned sheetIndex, QString* error)
{
    const int selected = freexl_select_active_worksheet(handle_, static_cast<unsigned short>(sheetIndex));
    if (sheetIndex >= static_cast<unsigned>(names_.size()) || selected != FREEXL_OK) {
        *error = FreeXlError("select sheet", selected);
        return false;
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    const int measured = freexl_worksheet_dimensions(handle_, &rowCount, &columnCount);
    if (measured != FREEXL_OK) {
        *error = FreeXlError("sheet dimensions", measured);
        return false;
    }
    columns_ = std::min<unsigned short>(columnCount, kMaxSheetColumns);
    rows_ = std::min(rowCount, kMaxXlsRows);
    return true;
}

bool XlsWorkbook::ReadRows(SheetRowsStreamWriter& out, QString* error)
{
    const auto written = [&out, error](bool sent) {
        if (!sent)
            *error = out.TooLarge() ? SheetTextsTooLargeError() : QStringLiteral("the rows could not be written");
        return sent;
    };
    // A row's cells are rendered and hashed first, then looked up, each lookup fetching the slot
    // of the one kLookAhead later: that many wait for memory together, where a whole row's
    // fetches at once left the processor waiting for room for them. An empty cell's text waits
    // for a later non-empty cell in its row (a row ends at its last non-empty cell): the answer
    // holds no text that no cell shows. Nothing is made by the sheet's dimensions: a small
    // workbook may claim the whole grid for each sheet.
    RowTexts row(columns_);
    DistinctTexts texts(handle_, size_t(rows_) * columns_, workbookBytes_);
    std::vector<quint32> hashes(columns_); // of this row's texts, by column
    std::vector<FreeXL_CellValue> cells(columns_);
    std::optional<unsigned int> firstRow;
    unsigned int rowsSent = 0; // from the first non-empty row
    int columnCount = 0;
    for (unsigned int rowIndex = 0; rowIndex < rows_; ++rowIndex) {
        row.Clear();
        unsigned short used = 0; // columns up to the row's last non-empty cell
        for (unsigned short column = 0; column < columns_; ++column) {
            FreeXL_CellValue& cell = cells[column];
            const int got = freexl_get_cell_value(handle_, rowIndex, column, &cell);
            if (got != FREEXL_OK) {
                *error = FreeXlError("cell read", got);
                return false;
            }
            row.Add(cell, column);
            const QStringView text = row.Text(column);
            if (text.isEmpty())
                continue;
            hashes[column] = texts.Hash(text);
            if (column < kLookAhead)
                texts.Fetch(hashes[column]);
            used = column + 1;
        }
        if (used == 0)
            continue;
        if (!firstRow)
            firstRow = rowIndex;
        // Rows between the first non-empty one and this one go out as empty rows.
        for (; rowsSent < rowIndex - *firstRow; ++rowsSent) {
            if (!written(out.EndRow()))
                return false;
        }
        columnCount = std::max(columnCount, int(used));
        for (unsigned short column = 0; column < used; ++column) {
            if (column + kLookAhead < used)
                texts.Fetch(hashes[column + kLookAhead]);
            out.AddCell(texts.Of(row.Text(column), hashes[column], cells[column], rowIndex, column, out));
        }
        ++rowsSent;
        if (!written(out.EndRow()))
            return false;
    }
    return written(out.End(columnCount));
}

} // namespace platform::sheet
