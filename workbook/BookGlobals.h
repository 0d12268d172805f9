#pragma once
// The workbook globals at the start of the "Workbook" stream: BOF, WINDOW1, 4 FONT, 21 XF,
// 6 STYLE, one BOUNDSHEET per sheet, SST, EOF.
#include "workbook/BiffRecord.h"
#include "workbook/SharedStringTable.h"

#include <QString>
#include <vector>

namespace workbook {

inline constexpr int kDefaultFontCount = 4;
inline constexpr int kDefaultXfCount = 21;
inline constexpr int kDefaultStyleCount = 6;

// A sheet name as BOUNDSHEET stores it: 8-bit when every unit is below 256, else UTF-16.
bool IsEightBitText(const QString& text);

class BookGlobals {
public:
    // The BOUNDSHEET names in sheet order; the SST is filled while sheets are converted.
    std::vector<QString> sheetNames;
    SharedStringTable sst;

    // Freezes the SST into its record; call after every sheet was converted, before Size/Write.
    void FinishStrings();
    int Size() const;
    // Appends the globals; `sheetPositions[k]` is the stream position of sheet k's BOF.
    void Write(QByteArray& out, const std::vector<quint32>& sheetPositions) const;

private:
    BiffRecord m_sstRecord;
};

// Record builders shared with the sheets.
BiffRecord MakeBof(quint16 type);
BiffRecord MakeEof();

} // namespace workbook
