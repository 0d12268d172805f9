/*
 * Checks core::CsvFile, which splits comma-separated records from a QString (SetText), a QIODevice
 * (SetDevice) or a path (Open). ReadCsvLine fills either a QStringList or a vector of QStringView
 * per record and returns false at the end. One table of cases runs through the text, view and
 * device readers, which must agree. The view reader cuts a private copy of the text in place.
 * Other tests cover reuse of the caller's list, fields the caller keeps, BOM and CRLF handling in
 * files, and the independence of strings cut from one buffer.
 */
#include "core/csv/CsvFile.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Lines = std::vector<QStringList>;

// Reads every line of the source through one reused field list, as the imports do.
Lines ReadAllLines(core::CsvFile& csv)
{
    Lines lines;
    // The list starts with five stale entries, so any case that leaves one behind, or appends
    // instead of replacing, fails.
    QStringList fields{QStringLiteral("stale"), QStringLiteral("stale"), QStringLiteral("stale"),
                       QStringLiteral("stale"), QStringLiteral("stale")};
    while (csv.ReadCsvLine(fields))
        lines.push_back(fields);
    return lines;
}

// One table row: a name for SCOPED_TRACE, UTF-8 input, and one field list per record. An empty
// line is the record {}.
struct CsvCase {
    const char* name;
    const char* text; // UTF-8
    Lines expected;
};

const std::vector<CsvCase>& Cases()
{
    // Quotes open only at the start of a field. After a closing quote the next character is taken
    // as the separator. So in "\"x\"y,z", the y ends field x, and the comma then closes an empty
    // field before z.
    static const std::vector<CsvCase> cases = {
        {"plain fields", "a,b,c\n", {{"a", "b", "c"}}},
        {"quoted comma and doubled quote, then plain",
         "\"x,\"\"y\",z\n",
         {{"x,\"y", "z"}}},
        {"trailing comma adds no empty field", "a,b,\n", {{"a", "b"}}},
        {"as many fields as commas with a trailing comma", ",,,\n", {{"", "", ""}}},
        {"empty fields in the middle and at the start", ",a,,b\n", {{"", "a", "", "b"}}},
        {"empty line gives no field", "a\n\nb\n", {{"a"}, {}, {"b"}}},
        {"CRLF line ends", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"last line without a line feed", "a,b\nc", {{"a", "b"}, {"c"}}},
        {"shorter line after a longer one", "1,2,3,4\n5,6\n7\n", {{"1", "2", "3", "4"}, {"5", "6"}, {"7"}}},
        {"no trimming", " a , b \n", {{" a ", " b "}}},
        {"character after the closing quote is skipped", "\"x\"y,z\n", {{"x", "", "z"}}},
        {"quoted field at the line end", "a,\"b\"\n", {{"a", "b"}}},
        {"empty quoted field", "\"\",x\n", {{"", "x"}}},
        {"missing closing quote runs to the line end", "\"a,b\nc\n", {{"a,b"}, {"c"}}},
        {"doubled quote before a missing closing quote", "\"a\"\"\n", {{"a\""}}},
        {"Chinese text", "张三,13800138000\n", {{"张三", "13800138000"}}},
        {"lone CR inside a line stays", "a\rb,c\n", {{"a\rb", "c"}}},
        {"empty text", "", {}},
        // A quoted field runs over line breaks: they are part of its text.
        {"quoted line break stays in the field", "a,\"one\ntwo\",c\nd\n", {{"a", "one\ntwo", "c"}, {"d"}}},
        {"quoted CRLF kept, the record's CRLF dropped", "\"x\r\ny\"\r\nz\r\n", {{"x\r\ny"}, {"z"}}},
        {"empty lines and doubled quotes inside", "\"a\"\"\n\n\"\"b\",c\n", {{"a\"\n\n\"b", "c"}}},
        {"quoted break in the last field without a line feed", "1,\"2\n3\"", {{"1", "2\n3"}}},
        {"a quote inside a plain field opens nothing", "a\"b,c\nd\"\n", {{"a\"b", "c"}, {"d\""}}},
        {"an open quote closed on a later line", "\"a\nb\nc\"\nd\n", {{"a\nb\nc"}, {"d"}}},
        {"an unclosed quote after a closed multi-line field", "\"a\nb\"\n\"c\nd\n", {{"a\nb"}, {"c"}, {"d"}}},
    };
    return cases;
}

TEST(CsvFileTest, LinesSplitIntoFields)
{
    // Each case goes through three readers, and all must yield the same records.
    for (const CsvCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);

        core::CsvFile fromText;
        fromText.SetText(text);
        EXPECT_EQ(ReadAllLines(fromText), c.expected);

        core::CsvFile inPlace;
        inPlace.SetText(text);
        Lines viewed;
        // The vector starts with a stale view so the test shows it is replaced, not appended to.
        std::vector<QStringView> views{QStringView(u"stale")};
        while (inPlace.ReadCsvLine(views)) {
            QStringList line;
            for (QStringView view : views) {
                EXPECT_EQ(view.data()[view.size()], QChar(u'\0')); // ended in place
                line << view.toString();
            }
            viewed.push_back(line);
        }
        EXPECT_EQ(viewed, c.expected);
        EXPECT_EQ(text, QString::fromUtf8(c.text)); // the caller's text is not the one cut up

        // The device path reads UTF-8 bytes through QBuffer and must decode them to the same
        // fields.
        QByteArray bytes = text.toUtf8();
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        core::CsvFile fromDevice;
        fromDevice.SetDevice(&buffer);
        EXPECT_EQ(ReadAllLines(fromDevice), c.expected);
    }
}

TEST(CsvFileTest, FieldListIsReusedInPlace)
{
    core::CsvFile csv;
    csv.SetText(QStringLiteral("a,b,c\nd\n"));
    QStringList fields;
    ASSERT_TRUE(csv.ReadCsvLine(fields));
    // Comparing the storage pointer after the second line shows that the three-entry list was cut
    // to one without being reallocated.
    const QString* before = fields.constData();
    ASSERT_TRUE(csv.ReadCsvLine(fields));
    EXPECT_EQ(fields, QStringList{QStringLiteral("d")});
    EXPECT_EQ(fields.constData(), before); // shrunk in place, not rebuilt
    // At end of input ReadCsvLine returns false and leaves the list as it was.
    EXPECT_FALSE(csv.ReadCsvLine(fields));
    EXPECT_EQ(fields, QStringList{QStringLiteral("d")}); // untouched at the end
}

TEST(CsvFileTest, FieldKeptByTheCallerIsNotOverwrittenByTheNextLine)
{
    core::CsvFile csv;
    csv.SetText(QStringLiteral("long first field,b\nx,y\n"));
    QStringList fields;
    ASSERT_TRUE(csv.ReadCsvLine(fields));
    const QString kept = fields.at(0); // shares the list's string, which has room for "x"
    // The second line's "x" would fit in kept's storage. The reader must not write it there, or
    // kept would read "x".
    ASSERT_TRUE(csv.ReadCsvLine(fields));
    EXPECT_EQ(kept, QStringLiteral("long first field"));
    EXPECT_EQ(fields, QStringList({QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(CsvFileTest, OpensFileByPathWithBomAndCrlf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("联系人.csv"));
    // The file starts with a UTF-8 BOM and uses CRLF. The expected first field "姓名" shows the BOM
    // is dropped, and the quoted comma in "李,四" stays in its field.
    ASSERT_TRUE(testsupport::WriteAll(path, QByteArray("\xEF\xBB\xBF") + QStringLiteral("姓名,手机\r\n\"李,四\",139\r\n").toUtf8()));

    core::CsvFile csv;
    ASSERT_TRUE(csv.Open(path));
    EXPECT_EQ(csv.GetFilePath(), path);
    const Lines expected = {{QStringLiteral("姓名"), QStringLiteral("手机")}, {QStringLiteral("李,四"), QStringLiteral("139")}};
    EXPECT_EQ(ReadAllLines(csv), expected);
    csv.Close();
    QStringList fields;
    // After Close nothing is left to read.
    EXPECT_FALSE(csv.ReadCsvLine(fields));

    // A failed Open also leaves ReadCsvLine returning false.
    EXPECT_FALSE(csv.Open(dir.filePath(QStringLiteral("missing.csv"))));
    EXPECT_FALSE(csv.ReadCsvLine(fields));
}

// Fields from text share one buffer: each still reads as a terminated string of its own, outlives
// the reader, and a change to one copies it out without touching its neighbours.
TEST(CsvFileTest, FieldsFromTextAreIndependentStrings)
{
    // kept lives outside the inner block, so the fields outlive the CsvFile destroyed at its end.
    std::vector<QString> kept;
    {
        core::CsvFile csv;
        // The input mixes a plain field, a doubled quote, a quoted field, a CRLF record end and a
        // last line with no line feed.
        csv.SetText(QStringLiteral("ab,\"c\"\"d\",\"e\"\r\nlast"));
        QStringList fields;
        while (csv.ReadCsvLine(fields))
            kept.insert(kept.end(), fields.begin(), fields.end());
    }
    ASSERT_EQ(kept, std::vector<QString>({QStringLiteral("ab"), QStringLiteral("c\"d"), QStringLiteral("e"),
                                          QStringLiteral("last")}));
    // Each field reads as zero-terminated right after its last character, although all were cut
    // from one text.
    for (const QString& field : kept)
        EXPECT_EQ(field.utf16()[field.size()], 0u) << field.toStdString();
    // Appending more than the field's room makes kept[0] copy out, and the comparison shows its
    // neighbours unchanged.
    kept[0] += QStringLiteral("XYZ-longer-than-the-rest");
    // Writing one character into kept[1] changes only that string, not the shared text the others
    // read from.
    kept[1][0] = u'C';
    EXPECT_EQ(kept, std::vector<QString>({QStringLiteral("abXYZ-longer-than-the-rest"), QStringLiteral("C\"d"),
                                          QStringLiteral("e"), QStringLiteral("last")}));
    // The last one left of the buffer may grow inside it.
    QString last = kept[3];
    kept.clear();
    last += QStringLiteral("ing");
    EXPECT_EQ(last, QStringLiteral("lasting"));
}

} // namespace
