/*
 * Reads an .xlsx workbook from an XlsxPackage by streaming its XML parts through small handlers.
 * Open runs LoadWorkbook, which follows the package relations to the workbook part. From that part
 * it takes the sheet list and the 1904 date flag, and from the workbook's own relations the
 * shared-string, styles and worksheet targets. The first ReadRows loads the shared strings and the
 * cell formats once. Every ReadRows then streams one worksheet through SheetHandler, which reads
 * those two tables and the date flag, and BuildSheetRows lays the collected rows out in sheet
 * order.
 */
#include "platform/sheet/XlsxWorkbook.h"

#include "platform/sheet/XlsWorkbook.h"
#include "platform/sheet/XmlStream.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <map>
#include <unordered_map>

namespace platform::sheet {

namespace {

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A non-negative decimal number; -1 when the text is none or is past `limit`.
int ParseIndex(const char* text, int limit)
{
    // std::from_chars takes no sign and no blanks, so "+3", " 3" and "-1" all give -1. So do an
    // empty text, trailing characters such as "3a", and a value too large for int.
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && stop == end && value >= 0 && value <= limit ? value : -1;
}

bool IsTrue(const char* value)
{
    // A missing attribute (null) reads as false; only "1" and "true" count as true, so "TRUE" does
    // not.
    return value && (std::string_view(value) == "1" || std::string_view(value) == "true");
}

// Streams one part through an XML handler.
bool ParsePart(const XlsxPackage& package, const std::string& part, XmlHandler& handler, QString* error)
{
    XmlStream stream(handler);
    QString readError;
    const bool read = package.ReadPart(
        part, [&](const char* data, size_t size) { return stream.Feed(data, size); }, &readError);
    // The stream's own error comes first because a Feed that returns false stops ReadPart without
    // it setting `readError`. Finish runs only after a complete read, and every message is
    // prefixed with the part name.
    if (!read || !stream.Finish()) {
        const QString why = !stream.Error().isEmpty() ? stream.Error() : readError;
        *error = QString::fromStdString(part) + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

// Resolves a relationship target against the folder of the part that owns the relations.
std::string ResolveTarget(const std::string& folder, std::string_view target)
{
    // Worked cases: folder "xl" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
    // Folder "xl/worksheets" with "../media/a.png" gives "xl/media/a.png". "/xl/styles.xml"
    // ignores the folder and gives "xl/styles.xml". A ".." at the top is dropped rather than
    // leaving the package root, and empty and "." segments are skipped.
    std::vector<std::string> segments;
    std::string_view rest = target;
    if (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    } else {
        size_t start = 0;
        // Splits the folder on '/', skipping the empty segments left by doubled or trailing
        // slashes.
        while (start < folder.size()) {
            const size_t slash = folder.find('/', start);
            const size_t end = slash == std::string::npos ? folder.size() : slash;
            if (end > start)
                segments.emplace_back(folder.substr(start, end - start));
            start = end + 1;
        }
    }
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.emplace_back(segment);
        }
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    std::string joined;
    for (const std::string& s : segments) {
        if (!joined.empty())
            joined += '/';
        joined += s;
    }
    return joined;
}

std::string FolderOf(const std::string& part)
{
    // "xl/workbook.xml" gives "xl"; a part at the top of the package gives an empty folder.
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

std::string RelationsOf(const std::string& part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a part at the top, such as "x", gives
    // "_rels/x.rels".
    const size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// One relationship of a .rels part, its target already resolved to a name from the package root.
struct Relationship {
    std::string type; // the last segment of the type URI, e.g. "worksheet"
    std::string target;
};

// Collects the internal relationships of one .rels part by Id. Each target is resolved against
// `folder`, the folder of the part that owns these relations.
class RelationsHandler : public XmlHandler {
public:
    explicit RelationsHandler(std::string folder) : folder_(std::move(folder)) {}
    std::unordered_map<std::string, Relationship> byId;

    void StartElement(std::string_view name, const char** attributes) override
    {
        if (name != "Relationship")
            return;
        const char* id = FindAttribute(attributes, "Id");
        const char* type = FindAttribute(attributes, "Type");
        const char* target = FindAttribute(attributes, "Target");
        const char* mode = FindAttribute(attributes, "TargetMode");
        // External targets point outside the package and are dropped, as are entries that lack Id,
        // Type or Target.
        if (!id || !type || !target || (mode && std::string_view(mode) == "External"))
            return;
        std::string_view typeName(type);
        // With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole type is kept.
        typeName = typeName.substr(typeName.rfind('/') + 1);
        // A repeated Id keeps its last entry.
        byId[id] = Relationship{std::string(typeName), ResolveTarget(folder_, target)};
    }
    void EndElement(std::string_view) override {}
    void Text(std::string_view) override {}

private:
    std::string folder_;
};

// Collects the 1904 date flag from the workbook part, plus each sheet's name, relation Id and
// hidden state, in workbook order.
class WorkbookHandler : public XmlHandler {
public:
    struct Sheet {
        QString name;
        std::string relationId;
        bool hidden;
    };
    std::vector<Sheet> sheets;
    bool date1904 = false;

    void StartElement(std::string_view name, const char** attributes) override
    {
        if (name == "workbookPr") {
            date1904 = IsTrue(FindAttribute(attributes, "date1904"));
        } else if (name == "sheet") {
            const char* sheetName = FindAttribute(attributes, "name");
            const char* id = FindAttribute(attributes, "id");
            const char* state = FindAttribute(attributes, "state");
            // A sheet without a name or an id is left out. No state means visible; any state other
            // than "visible", such as "hidden" or "veryHidden", counts as hidden.
            if (sheetName && id)
                sheets.push_back({Utf8(sheetName), id, state && std::string_view(state) != "visible"});
        }
    }
    void EndElement(std::string_view) override {}
    void Text(std::string_view) override {}
};

// Appends the text of each si item to `strings`, which must be set before parsing. An item's
// position in the vector is the index that a cell of type "s" names.
class SharedStringsHandler : public XmlHandler {
public:
    std::vector<QString>* strings = nullptr;

    void StartElement(std::string_view name, const char**) override
    {
        if (name == "si") {
            inItem_ = true;
            text_.clear();
        } else if (name == "rPh") {
            // Phonetic runs carry t elements of their own; while this counter is above zero, their
            // text is kept out of the item.
            ++phonetic_;
        } else if (name == "t" && inItem_ && phonetic_ == 0) {
            inText_ = true;
        }
    }
    void EndElement(std::string_view name) override
    {
        if (name == "si") {
            // Past kMaxSharedStrings the item is not stored and `failure` is set instead.
            if (strings->size() >= kMaxSharedStrings) {
                failure = QStringLiteral("too many shared strings");
                return;
            }
            // Rich text splits one item across several t elements, which are joined before the
            // _xHHHH_ escapes are decoded.
            strings->push_back(DecodeXmlEscapes(Utf8(text_)));
            inItem_ = false;
        } else if (name == "rPh") {
            --phonetic_;
        } else if (name == "t") {
            inText_ = false;
        }
    }
    void Text(std::string_view text) override
    {
        if (inText_)
            text_.append(text);
    }

private:
    bool inItem_ = false;
    bool inText_ = false;
    int phonetic_ = 0;
    std::string text_;
};

// Reads the custom number formats (numFmtId to kind) and, in cellXfs order, the number format id
// of each cell format. A cell's s attribute is an index into that order.
class StylesHandler : public XmlHandler {
public:
    std::map<int, FormatKind> customFormats;
    std::vector<int> cellFormatIds;

    void StartElement(std::string_view name, const char** attributes) override
    {
        if (name == "numFmt") {
            const char* id = FindAttribute(attributes, "numFmtId");
            const char* code = FindAttribute(attributes, "formatCode");
            if (id && code)
                customFormats[ParseIndex(id, 0xFFFF)] = ClassifyFormatCode(Utf8(code).toStdU16String());
        } else if (name == "cellXfs") {
            // xf elements also appear outside cellXfs; this flag keeps only the ones inside it,
            // which are the ones cells refer to.
            inCellXfs_ = true;
        } else if (name == "xf" && inCellXfs_) {
            if (cellFormatIds.size() >= 1u << 20) {
                failure = QStringLiteral("too many cell formats");
                return;
            }
            const char* id = FindAttribute(attributes, "numFmtId");
            // An xf without numFmtId counts as format 0.
            cellFormatIds.push_back(id ? ParseIndex(id, 0xFFFF) : 0);
        }
    }
    void EndElement(std::string_view name) override
    {
        if (name == "cellXfs")
            inCellXfs_ = false;
    }
    void Text(std::string_view) override {}

private:
    bool inCellXfs_ = false;
};

// Column letters of a cell reference ("AB12") as a 0-based index; -1 when there are none or
// the column is past the widest a workbook may have.
int ColumnOfReference(std::string_view reference)
{
    // Letters are read case-insensitively as a bijective base-26 number: "AB12" gives 1 × 26 + 2 =
    // 28, so index 27, and "XFD1" gives 16384, so index 16383. At most three letters are read, and
    // a reference that begins with a digit gives -1.
    int column = 0;
    size_t i = 0;
    for (; i < reference.size() && i < 3; ++i) {
        char c = reference[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        column = column * 26 + (c - 'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
}

enum class CellType { Number, SharedString, String, InlineString, Boolean, Error, Date };

// A missing t is a number, and so is any type not listed here.
CellType CellTypeOf(const char* t)
{
    const std::string_view type = t ? t : "n";
    if (type == "s")
        return CellType::SharedString;
    if (type == "str")
        return CellType::String;
    if (type == "inlineStr")
        return CellType::InlineString;
    if (type == "b")
        return CellType::Boolean;
    if (type == "e")
        return CellType::Error;
    if (type == "d")
        return CellType::Date;
    return CellType::Number;
}

// Collects the cells of one worksheet as text. Each c element resets the cell state and its v or t
// text is gathered. At the end of the element, StoreCell turns it into text through the shared
// strings, the formats and the date flag, and stores it in the current row.
class SheetHandler : public XmlHandler {
public:
    SheetHandler(const std::vector<QString>& strings, const std::vector<FormatKind>& formats, bool date1904,
                 qint64 maxCells)
        : strings_(strings), formats_(formats), date1904_(date1904), maxCells_(maxCells)
    {
    }

    // Rows that hold at least one non-empty cell, by row number (1-based), in file order.
    std::vector<std::pair<int, QStringList>> rows;

    void StartElement(std::string_view name, const char** attributes) override
    {
        if (name == "row") {
            const char* r = FindAttribute(attributes, "r");
            // Past the last row a sheet may have, cells are skipped (ParseIndex gives -1).
            row_ = r ? ParseIndex(r, kMaxSheetRows) : std::min(row_ + 1, kMaxSheetRows + 1);
            // An unreadable r is also moved past the last row, so that row's cells are dropped
            // rather than joined to another row.
            if (row_ < 0)
                row_ = kMaxSheetRows + 1;
            // Resetting here makes a first cell without r land in column 0.
            column_ = -1;
        } else if (name == "c") {
            // One pass over the attributes: this runs for every cell.
            const char* r = nullptr;
            const char* t = nullptr;
            const char* s = nullptr;
            for (const char** a = attributes; a[0]; a += 2) {
                // Only attribute names of one character can be r, t or s, so longer names are
                // passed over after two character tests.
                if (a[0][0] != '\0' && a[0][1] == '\0') {
                    if (a[0][0] == 'r')
                        r = a[1];
                    else if (a[0][0] == 't')
                        t = a[1];
                    else if (a[0][0] == 's')
                        s = a[1];
                }
            }
            // A cell without r follows the previous one. The cap at kMaxSheetColumns is itself out
            // of range, so a cell pushed there is skipped.
            column_ = r ? ColumnOfReference(r) : std::min(column_ + 1, kMaxSheetColumns);
            if (r && column_ < 0)
                column_ = kMaxSheetColumns; // unreadable reference: the cell is skipped
            type_ = CellTypeOf(t);
            // An unreadable s gives -1, which FormatOf treats as a plain number.
            style_ = s ? ParseIndex(s, INT_MAX) : 0;
            value_.clear();
            inCell_ = true;
        } else if (inCell_) {
            // Inline strings hold their text in t elements, and their phonetic runs are kept out
            // the same way as in the shared strings.
            if (name == "v")
                inValue_ = true;
            else if (name == "rPh")
                ++phonetic_;
            else if (name == "t" && phonetic_ == 0)
                inValue_ = true;
        }
    }

    void EndElement(std::string_view name) override
    {
        if (name == "c") {
            inCell_ = false;
            StoreCell();
        } else if (name == "v" || name == "t") {
            inValue_ = false;
        } else if (name == "rPh") {
            --phonetic_;
        }
    }

    void Text(std::string_view text) override
    {
        if (inValue_)
            value_.append(text);
    }

private:
    QString CellText() const
    {
        if (type_ == CellType::SharedString) {
            // A value that is not a number, or an index past the table, gives empty text, and
            // empty cells are not stored.
            size_t index = 0;
            const auto [end, ec] = std::from_chars(value_.data(), value_.data() + value_.size(), index);
            return ec == std::errc() && index < strings_.size() ? strings_[index] : QString();
        }
        if (type_ == CellType::String || type_ == CellType::InlineString)
            return DecodeXmlEscapes(Utf8(value_));
        // Only "1" and "true" read TRUE; anything else, including an empty value, reads FALSE.
        if (type_ == CellType::Boolean)
            return value_ == "1" || value_ == "true" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type_ == CellType::Error)
            return Utf8(value_);
        if (type_ == CellType::Date) {
            const QDateTime when = QDateTime::fromString(Utf8(value_), Qt::ISODate);
            if (!when.isValid())
                return Utf8(value_);
            // A value at midnight shows as its date alone; any other time shows as date and time
            // to the second. Text that is not ISO comes back as written.
            return when.time() == QTime(0, 0) ? when.date().toString(Qt::ISODate)
                                               : when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        double number = 0;
        const char* begin = value_.data();
        const char* stop = begin + value_.size();
        // from_chars accepts neither leading blanks nor '+', so both are stepped over first; text
        // that still does not parse comes back as written, trimmed.
        while (begin < stop && *begin == ' ')
            ++begin;
        if (begin < stop && *begin == '+')
            ++begin;
        const auto [end, ec] = std::from_chars(begin, stop, number);
        if (ec != std::errc() || end != stop)
            return Utf8(value_).trimmed();
        // The cell's format decides: a number format goes through NumberText, and any other kind
        // reads the value as a serial date on the workbook's 1900 or 1904 base.
        const FormatKind kind = FormatOf(style_);
        if (kind == FormatKind::Number)
            return NumberText(number);
        return SerialDateText(number, date1904_, kind == FormatKind::Time);
    }

    FormatKind FormatOf(int style) const
    {
        return style >= 0 && static_cast<size_t>(style) < formats_.size() ? formats_[style] : FormatKind::Number;
    }

    void StoreCell()
    {
        // Cells outside the sheet's bounds are dropped here, including those moved there on
        // purpose above.
        if (row_ < 1 || row_ > kMaxSheetRows || column_ < 0 || column_ >= kMaxSheetColumns)
            return;
        QString text = CellText();
        if (text.isEmpty())
            return;
        // A cell starts a new entry unless the last stored row has the same number. A row that
        // appears again later in the file becomes a second entry, which BuildSheetRows merges.
        const bool newRow = rows.empty() || rows.back().first != row_;
        // Slots count as the row widens. Example: a first cell at column 9999 adds 10,000, a later
        // cell at column 5 of that row adds none, and one at column 10,000 adds one more.
        const qsizetype width = newRow ? 0 : rows.back().second.size();
        if (width <= column_) {
            // Every row is as wide as its last cell: bound the total, so a sheet of sparse
            // cells far to the right cannot take gigabytes.
            cellSlots_ += column_ + 1 - width;
            if (cellSlots_ > maxCells_) {
                failure = QStringLiteral("the sheet has too many cells");
                return;
            }
        }
        if (newRow)
            rows.emplace_back(row_, QStringList());
        QStringList& cells = rows.back().second;
        // Example: with capacity 8 and column 8, it reserves max(9, 16, 8) = 16.
        if (cells.size() <= column_) {
            // Grown by doubling: a row of many columns would otherwise be copied once per cell.
            if (cells.capacity() <= column_)
                cells.reserve(std::max<qsizetype>({column_ + 1, 2 * cells.capacity(), 8}));
            cells.resize(column_ + 1);
        }
        // A second cell at the same place replaces the first.
        cells[column_] = std::move(text);
    }

    const std::vector<QString>& strings_;
    const std::vector<FormatKind>& formats_;
    const bool date1904_;
    const qint64 maxCells_;
    int row_ = 0;
    int column_ = -1;
    CellType type_ = CellType::Number;
    int style_ = 0;
    std::string value_;
    bool inCell_ = false;
    bool inValue_ = false;
    int phonetic_ = 0;
    qint64 cellSlots_ = 0;
};

// Puts the collected rows into sheet order: from the first to the last non-empty row.
void BuildSheetRows(std::vector<std::pair<int, QStringList>>& collected, SheetRows& out)
{
    // Reset first, so an empty sheet gives no rows and no columns.
    out = SheetRows();
    if (collected.empty())
        return;
    // The sort is stable, so entries for the same row keep their file order and the later one is
    // merged over the earlier.
    std::stable_sort(collected.begin(), collected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const int first = collected.front().first;
    // Reserves one slot per row from the first to the last, gaps included: rows 3 and 6 reserve 4.
    out.Reserve(static_cast<size_t>(collected.back().first - first + 1), 0);
    for (size_t i = 0; i < collected.size(); ++i) {
        auto& [row, target] = collected[i];
        // The same row again (sorted next to it): its later cells win.
        for (; i + 1 < collected.size() && collected[i + 1].first == row; ++i) {
            const QStringList& cells = collected[i + 1].second;
            if (target.size() < cells.size())
                target.resize(cells.size());
            for (qsizetype c = 0; c < cells.size(); ++c) {
                if (!cells[c].isEmpty())
                    target[c] = cells[c];
            }
        }
        // Pads to the row's offset from the first row before taking it, so row 6 after row 3 goes
        // in at offset 3.
        out.PadRows(static_cast<size_t>(row - first));
        // columnCount ends as the width of the widest row.
        out.columnCount = std::max(out.columnCount, static_cast<int>(target.size()));
        out.TakeRow(target);
    }
}

} // namespace

// Replaces each _xHHHH_ escape (four hex digits of either case) with that UTF-16 unit, so
// "a_x0041_b" becomes "aAb". A "_x" not followed by four hex digits and '_' stays as written, and
// the search resumes one character later. Text without "_x" is returned as it is.
QString DecodeXmlEscapes(const QString& text)
{
    const auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    };
    qsizetype at = text.indexOf(QLatin1String("_x"));
    if (at < 0)
        return text;
    QString decoded;
    decoded.reserve(text.size());
    qsizetype done = 0;
    while (at >= 0) {
        bool escape = at + 7 <= text.size() && text[at + 6] == QLatin1Char('_');
        int code = 0;
        for (qsizetype i = at + 2; escape && i < at + 6; ++i) {
            const int digit = hex(text[i]);
            escape = digit >= 0;
            code = code * 16 + digit;
        }
        if (escape) {
            // Copies the plain text since the last escape, then the decoded unit, and resumes
            // after the closing '_'.
            decoded += QStringView(text).mid(done, at - done);
            decoded += QChar(static_cast<char16_t>(code));
            done = at + 7;
            at = text.indexOf(QLatin1String("_x"), done);
        } else {
            at = text.indexOf(QLatin1String("_x"), at + 1);
        }
    }
    decoded += QStringView(text).mid(done);
    return decoded;
}

std::unique_ptr<XlsxWorkbook> XlsxWorkbook::Open(std::unique_ptr<XlsxPackage> package, QString* error)
{
    // The workbook owns the package from here on, and a failed load destroys both.
    std::unique_ptr<XlsxWorkbook> book(new XlsxWorkbook(std::move(package)));
    if (!book->LoadWorkbook(error))
        return nullptr;
    return book;
}

bool XlsxWorkbook::LoadWorkbook(QString* error)
{
    // The package relations name the workbook part; older writers rely on the usual place.
    std::string workbookPart = "xl/workbook.xml";
    // When the package relations are absent or hold no officeDocument relation, xl/workbook.xml is
    // used.
    if (package_->HasPart("_rels/.rels")) {
        RelationsHandler rootRelations{std::string()};
        if (!ParsePart(*package_, "_rels/.rels", rootRelations, error))
            return false;
        for (const auto& [id, relation] : rootRelations.byId) {
            if (relation.type == "officeDocument")
                workbookPart = relation.target;
        }
    }
    // The chosen part must exist, whether it came from the relations or is the usual name.
    if (!package_->HasPart(workbookPart)) {
        *error = QStringLiteral("the zip holds no workbook");
        return false;
    }
    WorkbookHandler workbook;
    if (!ParsePart(*package_, workbookPart, workbook, error))
        return false;
    date1904_ = workbook.date1904;

    RelationsHandler relations(FolderOf(workbookPart));
    // The workbook's relations part is required, because sheets, shared strings and styles are
    // found only through it; without it, the open fails.
    if (!ParsePart(*package_, RelationsOf(workbookPart), relations, error))
        return false;
    for (const auto& [id, relation] : relations.byId) {
        if (relation.type == "sharedStrings")
            sharedStringsPart_ = relation.target;
        else if (relation.type == "styles")
            stylesPart_ = relation.target;
    }
    // Sheets whose relation Id is unknown or points to another type are left out, so sheets_ can
    // be shorter than the workbook's list, and `sheetIndex` counts within sheets_.
    for (const WorkbookHandler::Sheet& sheet : workbook.sheets) {
        const auto found = relations.byId.find(sheet.relationId);
        // Chart sheets and dialog sheets hold no cells: only worksheets are offered.
        if (found == relations.byId.end() || found->second.type != "worksheet")
            continue;
        sheets_.push_back({sheet.name, found->second.target, sheet.hidden});
    }
    return true;
}

bool XlsxWorkbook::LoadSharedStrings(QString* error)
{
    // A workbook with no shared-string part is read with an empty table, and its cells of type "s"
    // then give empty text.
    if (sharedStringsPart_.empty() || !package_->HasPart(sharedStringsPart_))
        return true;
    SharedStringsHandler handler;
    handler.strings = &sharedStrings_;
    return ParsePart(*package_, sharedStringsPart_, handler, error);
}

bool XlsxWorkbook::LoadStyles(QString* error)
{
    if (stylesPart_.empty() || !package_->HasPart(stylesPart_))
        return true;
    StylesHandler handler;
    if (!ParsePart(*package_, stylesPart_, handler, error))
        return false;
    // cellFormats_ holds one kind per cellXfs entry in order, so a cell's s indexes it directly.
    // An id with no custom format falls back to the built-in classification.
    cellFormats_.reserve(handler.cellFormatIds.size());
    for (int id : handler.cellFormatIds) {
        const auto custom = handler.customFormats.find(id);
        cellFormats_.push_back(custom != handler.customFormats.end() ? custom->second : ClassifyBuiltinFormat(id));
    }
    return true;
}

bool XlsxWorkbook::ReadRows(size_t sheetIndex, SheetRows& out, QString* error, qint64 maxCells)
{
    // Cleared first, so a call that fails before parsing leaves `out` empty.
    out = SheetRows();
    if (sheetIndex >= sheets_.size()) {
        *error = QStringLiteral("no such sheet");
        return false;
    }
    // Loaded once for every sheet; the flag is set only after both loads succeed.
    if (!stringsAndStylesLoaded_) {
        if (!LoadSharedStrings(error) || !LoadStyles(error))
            return false;
        stringsAndStylesLoaded_ = true;
    }
    SheetHandler handler(sharedStrings_, cellFormats_, date1904_, maxCells);
    const bool ok = ParsePart(*package_, sheets_[sheetIndex].part, handler, error);
    // Built even when parsing failed, so `out` then holds the rows read up to the failure along
    // with a false result.
    BuildSheetRows(handler.rows, out);
    // The text-size limit is checked ahead of the parse result; when it is hit, `out` is emptied
    // and the error replaced.
    if (out.TooLarge()) {
        out = SheetRows();
        *error = SheetTextsTooLargeError();
        return false;
    }
    return ok;
}

} // namespace platform::sheet
