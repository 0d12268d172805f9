/*
 * Holds a fully read query result as one flat list of cells and looks up fields by row and column
 * name. A bad row, column or name gives an invalid value. Integer reads go through ToInt32, which
 * holds every numeric or textual value inside the 32-bit range.
 */
#include "platform/db/RowSet.h"

#include <cmath>
#include <limits>

namespace platform::db {

namespace {

qint32 Clamp(qint64 v)
{
    if (v > std::numeric_limits<qint32>::max()) {
        return std::numeric_limits<qint32>::max();
    }
    if (v < std::numeric_limits<qint32>::min()) {
        return std::numeric_limits<qint32>::min();
    }
    return static_cast<qint32>(v);
}

qint32 FromDouble(double d)
{
    if (std::isnan(d)) {
        return 0;
    }
    if (d >= static_cast<double>(std::numeric_limits<qint32>::max())) {
        return std::numeric_limits<qint32>::max();
    }
    if (d <= static_cast<double>(std::numeric_limits<qint32>::min())) {
        return std::numeric_limits<qint32>::min();
    }
    return static_cast<qint32>(d);
}

} // namespace

qint32 ToInt32(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::LongLong:
    case QMetaType::Int:
        return Clamp(value.toLongLong());
    case QMetaType::Double:
        return FromDouble(value.toDouble());
    // Text is tried as an integer first, then as a double. For example, " 42 " gives 42. "1e10"
    // fails as an integer, is read as 1e10 and is held at 2147483647. "abc" gives 0.
    default: {
        const QString s = value.toString().trimmed();
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (ok) {
            return Clamp(v);
        }
        const double d = s.toDouble(&ok);
        return ok ? FromDouble(d) : 0;
    }
    }
}

RowSet::RowSet(QStringList columns, QVariantList cells) : m_columns(std::move(columns)), m_cells(std::move(cells))
{
}

int RowSet::column(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (QStringView(m_columns[i]).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QVariant RowSet::value(int row, int col) const
{
    if (row < 0 || row >= size() || col < 0 || col >= m_columns.size()) {
        return {};
    }
    // Cells run row after row. With 3 columns, row 2, column 1 is cell 2*3+1 = 7.
    return m_cells[qsizetype(row) * m_columns.size() + col];
}

bool RowSet::isNull(int row, QStringView name) const
{
    // An unknown column also reads as NULL.
    return !value(row, name).isValid();
}

QString RowSet::text(int row, QStringView name) const
{
    const QVariant v = value(row, name);
    return v.isValid() ? v.toString() : QString();
}

qint32 RowSet::integer(int row, QStringView name) const
{
    return ToInt32(value(row, name));
}

} // namespace platform::db
