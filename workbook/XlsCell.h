#pragma once
// One cell of a worksheet's table, and the setters that fill it.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace workbook {

enum class XlsCellType : qint32 {
    kEmpty = 0,
    kInteger = 1,    // integerValue
    kDouble = 2,     // doubleValue
    kString = 3,     // 8-bit text in `text`, one unit per byte (all below 256)
    kWideString = 4, // UTF-16 text in `text`
};

struct XlsCell {
    XlsCellType type = XlsCellType::kEmpty;
    qint32 integerValue = 0;
    double doubleValue = 0.0;
    QString text;

    bool IsEmpty() const { return type == XlsCellType::kEmpty; }
    // The 8-bit text of a kString cell (empty for other kinds).
    QByteArray Text8() const { return type == XlsCellType::kString ? text.toLatin1() : QByteArray(); }
};

// A non-empty text makes the cell a UTF-16 text cell; an empty text makes the cell empty.
// Texts longer than 32,767 UTF-16 units are cut to that length when the book is saved.
void SetCellWideString(XlsCell* cell, const QString& text);
// The 8-bit counterpart: each byte is one character (ISO 8859-1).
void SetCellString(XlsCell* cell, const QByteArray& text);
// Numbers: written as compact RK values when those hold them exactly, else as 8-byte doubles.
void SetCellInteger(XlsCell* cell, qint32 value);
void SetCellDouble(XlsCell* cell, double value);
// Makes the cell empty.
void ClearCell(XlsCell* cell);

} // namespace workbook
