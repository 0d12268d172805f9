/*
 * Builds the workbook globals: a fixed head computed once, then one BOUNDSHEET per sheet name, the
 * stored SST record and EOF. Size measures the same records Write appends, so a caller can learn
 * where the sheets begin before it knows their positions. FinishStrings must run before either,
 * since both read the stored SST record, and the SST must be complete by then.
 */
#include "workbook/BookGlobals.h"

#include "workbook/ByteWriter.h"

#include <algorithm>

namespace workbook {
namespace {

BiffRecord MakeWindow1()
{
    QByteArray d;
    for (quint16 v : {quint16(120), quint16(120), quint16(0x3B1F), quint16(0x2454), quint16(0x0038),
                      quint16(0), quint16(0), quint16(1), quint16(600)})
        AppendU16(d, v);
    return BiffRecord(biff::kWindow1, d);
}

BiffRecord MakeFont()
{
    QByteArray d;
    AppendU16(d, 200);    // height in 1/20 point
    AppendU16(d, 0);      // options
    AppendU16(d, 0x7FFF); // colour: window text
    AppendU16(d, 400);    // weight: normal
    AppendU16(d, 0);      // escapement
    AppendU8(d, 0);       // underline
    AppendU8(d, 0);       // family
    AppendU8(d, 0);       // character set
    AppendU8(d, 0);       // reserved
    const QString name = QStringLiteral("Arial");
    // The length byte counts characters, not bytes; the 0x01 option byte after it marks the name
    // as UTF-16, matching the AppendUtf16 that follows.
    AppendU8(d, quint8(name.size()));
    AppendU8(d, 0x01);
    AppendUtf16(d, name);
    return BiffRecord(biff::kFont, d);
}

BiffRecord MakeXf()
{
    QByteArray d;
    AppendU16(d, 0);      // font
    AppendU16(d, 0);      // number format
    AppendU16(d, 0xFFF5); // type and protection
    AppendU8(d, 0x20);    // alignment
    AppendU8(d, 0);       // rotation
    AppendU8(d, 0);       // indent
    AppendU8(d, 0);       // used attributes
    AppendU32(d, 0);      // border lines
    AppendU32(d, 0);      // border colours
    AppendU16(d, 0x20C0); // fill
    return BiffRecord(biff::kXf, d);
}

BiffRecord MakeStyle()
{
    QByteArray d;
    AppendU16(d, 0x8000); // built-in, XF 0
    AppendU8(d, 0);       // style identifier
    AppendU8(d, 0xFF);    // outline level
    return BiffRecord(biff::kStyle, d);
}

BiffRecord MakeBoundSheet(quint32 position, const QString& name)
{
    QByteArray d;
    AppendU32(d, position);
    AppendU8(d, 0); // visible
    AppendU8(d, 0); // worksheet
    // The count is in characters, so a UTF-16 name takes twice as many bytes as this value.
    AppendU8(d, quint8(name.size()));
    // A name whose units are all below 256 is stored one byte per unit with option 0x00; any other
    // name is stored two bytes per unit with option 0x01.
    const bool narrow = IsEightBitText(name);
    AppendU8(d, narrow ? 0x00 : 0x01);
    if (narrow)
        AppendLatin1(d, name);
    else
        AppendUtf16(d, name);
    return BiffRecord(biff::kBoundSheet, d);
}

// The records before the BOUNDSHEETs never change.
const QByteArray& FixedHead()
{
    // Built on first use and reused by every Size and Write call, so the head bytes measured and
    // the head bytes written are the same.
    static const QByteArray head = [] {
        QByteArray out;
        MakeBof(biff::kBofGlobals).Write(out);
        MakeWindow1().Write(out);
        for (int i = 0; i < kDefaultFontCount; ++i)
            MakeFont().Write(out);
        for (int i = 0; i < kDefaultXfCount; ++i)
            MakeXf().Write(out);
        for (int i = 0; i < kDefaultStyleCount; ++i)
            MakeStyle().Write(out);
        return out;
    }();
    return head;
}

} // namespace

bool IsEightBitText(const QString& text)
{
    // Empty text counts as eight-bit, because all_of holds over an empty range.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
}

BiffRecord MakeBof(quint16 type)
{
    QByteArray d;
    AppendU16(d, 0x0600); // BIFF8
    AppendU16(d, type);
    AppendU16(d, 0x19A0); // build
    AppendU16(d, 0x07CD); // year
    AppendU32(d, 0xC0C9); // file history flags
    AppendU32(d, 0x0306); // lowest BIFF version
    return BiffRecord(biff::kBof, d);
}

BiffRecord MakeEof() { return BiffRecord(biff::kEof, QByteArray()); }

void BookGlobals::FinishStrings() { m_sstRecord = sst.ToRecord(); }

int BookGlobals::Size() const
{
    // Head, SST and EOF have fixed sizes here; only the BOUNDSHEETs depend on the sheet names.
    int size = int(FixedHead().size()) + m_sstRecord.RecordSize() + MakeEof().RecordSize();
    for (const QString& name : sheetNames)
        size += MakeBoundSheet(0, name).RecordSize();
    return size;
}

void BookGlobals::Write(QByteArray& out, const std::vector<quint32>& sheetPositions) const
{
    out.append(FixedHead());
    for (size_t k = 0; k < sheetNames.size(); ++k)
        MakeBoundSheet(sheetPositions[k], sheetNames[k]).Write(out);
    // The SST follows every BOUNDSHEET and is written as the last FinishStrings call left it.
    m_sstRecord.Write(out);
    MakeEof().Write(out);
}

} // namespace workbook
