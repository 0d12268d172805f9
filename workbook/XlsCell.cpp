/*
 * Each setter first resets the whole cell to a default XlsCell, so no value of an earlier kind
 * lingers, and then sets the kind and value. A null cell is ignored.
 */
#include "workbook/XlsCell.h"

namespace workbook {

void ClearCell(XlsCell* cell)
{
    if (!cell)
        return;
    *cell = XlsCell();
}

void SetCellWideString(XlsCell* cell, const QString& text)
{
    if (!cell)
        return;
    if (text.isEmpty()) {
        ClearCell(cell);
        return;
    }
    *cell = XlsCell();
    cell->type = XlsCellType::kWideString;
    cell->text = text;
}

void SetCellString(XlsCell* cell, const QByteArray& text)
{
    if (!cell)
        return;
    if (text.isEmpty()) {
        ClearCell(cell);
        return;
    }
    *cell = XlsCell();
    cell->type = XlsCellType::kString;
    // Each byte becomes one UTF-16 unit below 256, so Text8's toLatin1 gives the same bytes back.
    cell->text = QString::fromLatin1(text);
}

void SetCellInteger(XlsCell* cell, qint32 value)
{
    if (!cell)
        return;
    *cell = XlsCell();
    cell->type = XlsCellType::kInteger;
    cell->integerValue = value;
}

void SetCellDouble(XlsCell* cell, double value)
{
    if (!cell)
        return;
    *cell = XlsCell();
    cell->type = XlsCellType::kDouble;
    cell->doubleValue = value;
}

} // namespace workbook
