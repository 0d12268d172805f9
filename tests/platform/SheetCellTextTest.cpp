// Cell values as text: numbers, date serials and the number formats that make a date.
#include "platform/sheet/CellText.h"

#include <gtest/gtest.h>

using namespace platform::sheet;

namespace {

// Whole values print without a decimal point, and -0.0 prints as "0". 1/3 keeps 16 significant
// digits, 999999999999999 stays plain, and 1e20 and 1.5e-7 take exponent form.
TEST(SheetCellText, NumberText)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {13812345678.0, "13812345678"}, {100000000.0, "100000000"}, {-42.0, "-42"}, {-0.0, "0"},
        {0.1, "0.1"}, {3.25, "3.25"}, {1.0 / 3, "0.3333333333333333"}, {1e20, "1e+20"},
        {999999999999999.0, "999999999999999"}, {1.5e-7, "1.5e-07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), QString::fromLatin1(c.text)) << c.text;
}

// The whole part counts days and the fraction is the time of day: 0.573263888889 × 86400 ≈ 49530
// s, which is 13:45:30. Serials below 0, or past 9999-12-31 after rounding, come back as number
// text. In timeOnly mode the date is dropped only when the whole part is 0.
TEST(SheetCellText, SerialDateText)
{
    const struct {
        double serial;
        bool date1904;
        bool timeOnly;
        const char* text;
    } cases[] = {
        {1, false, false, "1900-01-01"},
        {59, false, false, "1900-02-28"},
        {60, false, false, "1900-02-29"}, // the day the 1900 system counts but the calendar has not
        {61, false, false, "1900-03-01"},
        {45356, false, false, "2024-03-05"},
        {45356.573263888889, false, false, "2024-03-05 13:45:30"},
        {45356.99999999, false, false, "2024-03-06"}, // rounds to the next midnight
        {0, true, false, "1904-01-01"},
        {0.75, false, true, "18:00:00"},
        {1.75, false, true, "1900-01-01 18:00:00"},
        {-1, false, false, "-1"},
        {2958466, false, false, "2958466"}, // past 9999-12-31
        {2958465.9999999995, false, false, "2958465.9999999995"}, // rounds up past it
        {2957003, true, false, "9999-12-31"},
        {2957004, true, false, "2957004"}, // past 9999-12-31 in the 1904 system
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialDateText(c.serial, c.date1904, c.timeOnly), QString::fromLatin1(c.text)) << c.serial;
}

// Only the first section is classified, and quoted or escaped letters and bracketed prefixes such
// as [$-804] are skipped. Any y or d makes a Date even when h, m or s also appear; h, m or s alone
// make a Time.
TEST(SheetCellText, FormatCodes)
{
    const struct {
        const char16_t* code;
        FormatKind kind;
    } cases[] = {
        {u"General", FormatKind::Number},
        {u"0.00E+00", FormatKind::Number},
        {u"#,##0.00_);[Red](#,##0.00)", FormatKind::Number},
        {u"\"day\"0", FormatKind::Number},              // letters in quotes are text
        {u"\\d0", FormatKind::Number},                  // an escaped letter too
        {u"yyyy\"年\"m\"月\"d\"日\"", FormatKind::Date},
        {u"[$-804]yyyy/m/d", FormatKind::Date},
        {u"[DBNum1][$-804]m\"月\"d\"日\"", FormatKind::Date},
        {u"mmm-yy", FormatKind::Date},
        {u"yyyy-mm-dd hh:mm:ss", FormatKind::Date},
        {u"h:mm AM/PM", FormatKind::Time},
        {u"mm:ss", FormatKind::Time},
        {u"[h]:mm:ss", FormatKind::Time},
        {u"0;\"yyyy\";d", FormatKind::Number},          // only the first section counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyFormatCode(c.code), c.kind) << QString::fromUtf16(c.code).toStdString();

    // ClassifyBuiltinFormat takes a built-in format index rather than a code; index 49 is the text
    // format and counts as Number.
    EXPECT_EQ(ClassifyBuiltinFormat(0), FormatKind::Number);
    EXPECT_EQ(ClassifyBuiltinFormat(14), FormatKind::Date);
    EXPECT_EQ(ClassifyBuiltinFormat(22), FormatKind::Date);
    EXPECT_EQ(ClassifyBuiltinFormat(31), FormatKind::Date);  // yyyy年m月d日
    EXPECT_EQ(ClassifyBuiltinFormat(58), FormatKind::Date);  // m月d日
    EXPECT_EQ(ClassifyBuiltinFormat(32), FormatKind::Time);  // h时mm分
    EXPECT_EQ(ClassifyBuiltinFormat(47), FormatKind::Time);
    EXPECT_EQ(ClassifyBuiltinFormat(49), FormatKind::Number); // @ text
}

} // namespace
