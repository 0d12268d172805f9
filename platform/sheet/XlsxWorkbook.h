#pragma once
// An .xlsx (or .xlsm) workbook: its worksheets in document order and the rows of each, read
// from the package parts with streaming XML.
#include "platform/sheet/CellText.h"
#include "platform/sheet/SheetRows.h"
#include "platform/sheet/XlsxPackage.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace platform::sheet {

// Most shared strings kept from one workbook; a table past this is refused as hostile.
inline constexpr size_t kMaxSharedStrings = 8u * 1024 * 1024;

struct XlsxSheetEntry {
    QString name;     // as the workbook spells it
    std::string part; // e.g. "xl/worksheets/sheet1.xml"
    bool hidden = false;
};

class XlsxWorkbook {
public:
    // Reads the package relations and the workbook part; null (with `error`) when the zip holds
    // no readable workbook.
    static std::unique_ptr<XlsxWorkbook> Open(std::unique_ptr<XlsxPackage> package, QString* error);

    const std::vector<XlsxSheetEntry>& Sheets() const { return sheets_; }
    bool Date1904() const { return date1904_; }

    // Reads one worksheet's cells as text. On a failure part way `out` keeps what was read.
    // More than `maxCells` cells (counting the empty ones inside rows) is such a failure.
    bool ReadRows(size_t sheetIndex, SheetRows& out, QString* error, qint64 maxCells = kMaxSheetCells);

private:
    explicit XlsxWorkbook(std::unique_ptr<XlsxPackage> package) : package_(std::move(package)) {}
    bool LoadWorkbook(QString* error);
    bool LoadSharedStrings(QString* error);
    bool LoadStyles(QString* error);

    std::unique_ptr<XlsxPackage> package_;
    std::vector<XlsxSheetEntry> sheets_;
    bool date1904_ = false;
    std::string sharedStringsPart_;
    std::string stylesPart_;
    bool stringsAndStylesLoaded_ = false;
    std::vector<QString> sharedStrings_;
    std::vector<FormatKind> cellFormats_; // by cell style index (the s attribute)
};

// Decodes the _xHHHH_ escapes the format uses for characters XML cannot carry.
QString DecodeXmlEscapes(const QString& text);

} // namespace platform::sheet
