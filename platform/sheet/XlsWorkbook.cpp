#include "platform/sheet/XlsWorkbook.h"

#include "platform/sheet/CellText.h"

#include <QFile>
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
        const QByteArrayView bytes(utf8, qsizetype(std::strlen(utf8)));
        Room(size_t(m_decoder.requiredSpace(bytes.size())));
        QChar* begin = reinterpret_cast<QChar*>(m_chars.data() + m_length);
        m_length += size_t(m_decoder.appendToBuffer(begin, bytes) - begin);
    }

    // As QString::fromUtf8 decodes: a leading byte order mark is kept, each text stands alone.
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    std::vector<char16_t> m_chars;
    size_t m_length = 0;        // the row's characters so far
    std::vector<size_t> m_ends; // where each cell's text ends in m_chars
};

// Gives cells of the same text one text of the rows: a workbook may show one shared text in every
// cell of a sheet, and the rows (and the answer the client takes) hold it once. The texts are
// found by an open-addressing table of 4-byte slots over the rows' own text: no allocation per
// text, and a slot's hash bits settle most mismatches without a look at the text. The table is
// made for as many texts as the sheet has cells and never grows: only the pages texts land in
// ever take memory.
class DistinctTexts {
public:
    DistinctTexts(SheetRows& rows, size_t mostTexts)
        : m_rows(rows),
          m_seed(QRandomGenerator::global()->generate64()),
          m_mask(std::bit_ceil(std::max<size_t>(mostTexts + mostTexts / 2, kLeastSlots)) - 1),
          m_bytes((m_mask + 1) * sizeof(quint32))
    {
        Q_ASSERT(mostTexts <= kMostTexts);
        // Zeroed pages from the system, in huge pages where it gives them: every lookup lands at
        // random in the table, and its page is then one the processor has already mapped.
        void* table = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (table == MAP_FAILED)
            throw std::bad_alloc();
        madvise(table, m_bytes, MADV_HUGEPAGE);
        m_slots = static_cast<quint32*>(table);
    }
    ~DistinctTexts() { munmap(m_slots, m_bytes); }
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

    // The index of `text` (of `hash`) in the rows, added to them when it is new.
    quint32 Of(QStringView text, quint32 hash)
    {
        const quint32 tag = Tag(hash);
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const quint32 slot = m_slots[at];
            if (slot == kFree) {
                const quint32 added = m_rows.AddText(text);
                m_slots[at] = tag | added;
                return added;
            }
            if ((slot & ~kIndexBits) == tag && m_rows.Text(slot & kIndexBits) == text)
                return slot & kIndexBits;
        }
    }

private:
    // A slot holds its text's index in the low 24 bits and a tag of the hash's top bits above
    // them, never 0: a slot of 0 is free.
    static constexpr quint32 kIndexBits = (1u << 24) - 1;
    static constexpr quint32 kFree = 0;
    static quint32 Tag(quint32 hash) { return std::max(hash & ~kIndexBits, kIndexBits + 1); }
    static constexpr size_t kLeastSlots = 1024;
    // A sheet read has at most kMaxXlsRows x kMaxSheetColumns cells, so as many texts.
    static constexpr size_t kMostTexts = size_t(kMaxXlsRows) * kMaxSheetColumns;
    static_assert(kMostTexts <= kIndexBits + 1);

    SheetRows& m_rows;
    // Drawn for each sheet, so that no workbook can be made of texts that all fall in one place.
    const quint64 m_seed;
    const size_t m_mask; // the slots' count, a power of two, less one
    const size_t m_bytes;
    quint32* m_slots = nullptr;
};

} // namespace

XlsWorkbook::~XlsWorkbook()
{
    freexl_close(handle_);
}

std::unique_ptr<XlsWorkbook> XlsWorkbook::Open(const QString& path, QString* error)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    std::unique_ptr<XlsWorkbook> book(new XlsWorkbook(handle)); // FreeXL wants a close even after a failed open
    if (opened != FREEXL_OK) {
        *error = FreeXlError("freexl_open", opened);
        return nullptr;
    }
    // FreeXL drops a workbook it gives up on while parsing its records and still answers
    // FREEXL_OK: it does so for a shared-string table of more than kMaxXlsSharedTexts texts.
    if (!handle) {
        *error = QLatin1String(kXlsTooLargeError)
                 + QStringLiteral(": FreeXL gave no workbook (it holds at most %1 different texts)").arg(kMaxXlsSharedTexts);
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

bool XlsWorkbook::ReadRows(unsigned sheetIndex, SheetRows& out, QString* error)
{
    out = SheetRows();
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
    const unsigned short columns = std::min<unsigned short>(columnCount, kMaxSheetColumns);
    const unsigned int rows = std::min(rowCount, kMaxXlsRows);
    // A row's cells are rendered and their slots in the table fetched first, then looked up. An
    // empty cell's text waits for a later non-empty cell in its row (a row ends at its last
    // non-empty cell): the rows hold no text that no cell shows. Nothing is reserved for the
    // rows by the sheet's dimensions: a small workbook may claim the whole grid for each sheet.
    RowTexts row(columns);
    DistinctTexts texts(out, size_t(rows) * columns);
    std::vector<quint32> hashes(columns); // of this row's texts, by column
    std::optional<quint32> emptyText;     // the rows' empty text, once a cell shows it
    std::optional<unsigned int> firstRow;
    for (unsigned int rowIndex = 0; rowIndex < rows; ++rowIndex) {
        row.Clear();
        unsigned short used = 0; // columns up to the row's last non-empty cell
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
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
            texts.Fetch(hashes[column]);
            used = column + 1;
        }
        if (used == 0)
            continue;
        if (!firstRow)
            firstRow = rowIndex;
        // Rows between the first non-empty one and this one stay as empty rows.
        out.PadRows(rowIndex - *firstRow);
        out.columnCount = std::max(out.columnCount, int(used));
        for (unsigned short column = 0; column < used; ++column) {
            const QStringView text = row.Text(column);
            if (text.isEmpty() && !emptyText)
                emptyText = texts.Of(text, texts.Hash(text));
            out.AddCellOfText(text.isEmpty() ? *emptyText : texts.Of(text, hashes[column]));
        }
        out.EndRow();
    }
    return true;
}

} // namespace platform::sheet
