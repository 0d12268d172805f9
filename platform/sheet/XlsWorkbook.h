#pragma once
// An Excel 97-2003 (.xls, BIFF) workbook read through FreeXL.
#include "platform/sheet/SheetRows.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace platform::sheet {

class XlsWorkbook {
public:
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    // Null (with `error`) for a damaged, unsupported or password-protected file.
    static std::unique_ptr<XlsWorkbook> Open(const QString& path, QString* error);

    // The worksheets in the workbook's order, hidden ones too.
    const QStringList& SheetNames() const { return names_; }

    // One worksheet's cells as text:
    // - integers "%d", other numbers the shortest text that reads back exactly;
    // - dates, date-times and times as FreeXL gives them: "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss";
    // - FreeXL keeps a boolean cell as the integer 0 or 1 and an error cell as its BIFF error
    //   code (7 for #DIV/0!, 42 for #N/A ...), so they read "0"/"1" and the code's digits.
    bool ReadRows(unsigned sheetIndex, SheetRows& out, QString* error);

private:
    explicit XlsWorkbook(const void* handle) : handle_(handle) {}
    const void* handle_;
    QStringList names_;
};

} // namespace platform::sheet
