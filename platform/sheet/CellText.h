#pragma once
// How cell values become the text the import dialogs show.
#include <QString>
#include <string_view>

namespace platform::sheet {

// Integral values below 10^15 as plain digits (a mobile number stored as a number reads
// "13812345678"); everything else as the shortest text that reads back to the same double.
// Infinities and NaN read as nothing.
QString NumberText(double value);

// Room for any NumberText: the longest, such as "-2.2250738585072014e-308", is 24 characters.
inline constexpr int kNumberTextRoom = 32;
// NumberText's characters (all ASCII) written to `out`, which has kNumberTextRoom of room; gives
// how many. For readers that render many cells without a string for each.
int NumberChars(double value, char* out);

// A spreadsheet date serial (days since the workbook's epoch, fraction = time of day) as ISO
// text: "yyyy-MM-dd" when there is no time, "yyyy-MM-dd HH:mm:ss" when there is one, and
// "HH:mm:ss" for a time alone (serial below 1 with a format that has no date part).
// Serials outside 0 .. 9999-12-31 come back as NumberText.
QString SerialDateText(double serial, bool date1904, bool timeOnlyFormat);

enum class FormatKind { Number, Date, Time };

// What a number format code shows: a date (and maybe time), a time only, or a number.
FormatKind ClassifyFormatCode(std::u16string_view code);
// The built-in formats (numFmtId without a numFmt entry), the Chinese ones included.
FormatKind ClassifyBuiltinFormat(int numFmtId);

} // namespace platform::sheet
