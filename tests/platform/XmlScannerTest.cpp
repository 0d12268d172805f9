// The UTF-8 scanner against expat: every document below is read by both, whole and cut into
// pieces of every small size, and must give the same elements, attributes and text, or fail in
// both. Documents in other encodings go to expat.
#include "tests/platform/XmlEvents.h"

#include <gtest/gtest.h>

using platform::sheet::XmlEngine;

namespace {

// One case: `what` is the label SCOPED_TRACE prints when a check fails, and `text` holds the bytes
// fed to both readers.
struct Document {
    const char* what;
    std::string text;
};

// Built once on first call and returned by reference; every entry must be accepted by expat, or
// the first test stops at its ASSERT.
const std::vector<Document>& WellFormed()
{
    static const std::vector<Document> documents = {
        {"sheet cells with a prefix",
         R"(<x:worksheet xmlns:x="urn:s"><x:sheetData><x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c>)"
         R"(<x:c r="B1"><x:v>13912345678</x:v></x:c></x:row></x:sheetData></x:worksheet>)"},
        {"byte order mark, declaration, spaces around the element",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a/>\r\n  "},
        {"declaration naming utf-8 in lower case", "<?xml version='1.0' encoding='utf-8'?><a>x</a>"},
        {"declaration with spaces around '=' and standalone", "<?xml  version = '1.0'\tstandalone=\"no\" ?><a/>"},
        {"references in text and values",
         "<a b=\"x &amp; &lt;y&gt; &#65;&#x42; &quot;q&quot; &apos;\" c='&#10;&#13;&#9;'>1 &amp; 2 &#x4E2D;&#25991; "
         "&#13;&#128512;</a>"},
        {"line ends and tabs in values", "<a b=\"l1\r\nl2\tl3\nl4\rl5\" c='\"' d=\"'\"/>"},
        {"line ends in text", "<a>x\r\ny\rz\n\r\r\n</a>"},
        {"character data sections", "<a><![CDATA[ <b>&amp; ]] ]> \r\n ]]>tail<![CDATA[]]></a>"},
        {"comments and instructions everywhere",
         "<!-- c --><?pi data?><a><!-- in --><?p?>t<!----></a><!-- after --><?end?>  \n"},
        {"names and text past ASCII", "<数据 名=\"值\" é='ü'>中文 😀 ñ</数据>"},
        {"spaces inside tags", "<a  b = 'v'\n\tc=\"w\" ></a >"},
        {"'>' and the other quote inside values", R"(<a b="x>y'z" c='"'/>)"},
        {"a lone ']' and ']]' in text", "<a>]x]]y] ]</a>"},
        {"nested elements of the same name", "<a><a><a/></a><b>1</b><a></a></a>"},
        {"names with digits, dots and dashes", "<a-b.c_1 x.y-z='1' _q='2'><a-b.c_1/></a-b.c_1>"},
        {"empty attribute values", "<a b='' c=\"\"/>"},
        {"a shared string table with phonetic runs",
         "<sst><si><t xml:space=\"preserve\"> 张三 </t></si><si><r><t>a</t></r><rPh sb=\"0\"><t>x</t></rPh></si></sst>"},
    };
    return documents;
}

// Each entry must be refused by expat; the scanner is then held only to refusing too, with some
// error text, not to expat's wording.
const std::vector<Document>& Broken()
{
    static const std::vector<Document> documents = {
        {"nothing", ""},
        {"only spaces", "  \n"},
        {"unclosed element", "<a>"},
        {"unclosed nested element", "<a><b></b>"},
        {"mismatched end", "<a></b>"},
        {"crossed elements", "<a><b></a></b>"},
        {"two document elements", "<a/><b/>"},
        {"text before the element", "text<a/>"},
        {"text after the element", "<a/>junk"},
        {"end tag only", "</a>"},
        {"duplicate attribute", "<a b='1' b='2'/>"},
        {"unquoted value", "<a b=1/>"},
        {"'<' in a value", "<a b='<'/>"},
        {"attributes without a space between", "<a b='1'c='2'/>"},
        {"attribute without a value", "<a b/>"},
        {"name starting with a digit", "<1a/>"},
        {"space before '>' of an empty element", "<a/ >"},
        {"undefined entity", "<a>&nbsp;</a>"},
        {"reference without ';'", "<a>&amp</a>"},
        {"undefined entity in a value", "<a b='&x;'/>"},
        {"character reference to NUL", "<a>&#0;</a>"},
        {"character reference to a surrogate", "<a>&#xD800;</a>"},
        {"character reference past Unicode", "<a>&#x110000;</a>"},
        {"empty character reference", "<a>&#;</a>"},
        {"control character", "<a>\x01</a>"},
        {"control character in a value", "<a b='\x1F'/>"},
        {"cut UTF-8", "<a>\xC3</a>"},
        {"overlong UTF-8", "<a>\xC0\x80</a>"},
        {"UTF-8 surrogate", "<a>\xED\xA0\x80</a>"},
        {"U+FFFE", "<a>\xEF\xBF\xBE</a>"},
        {"stray continuation byte", "<a>\x80</a>"},
        {"']]>' in text", "<a>x]]>y</a>"},
        {"'--' inside a comment", "<a><!-- a -- b --></a>"},
        {"declaration after a space", " <?xml version='1.0'?><a/>"},
        {"declaration inside the element", "<a><?xml version='1.0'?></a>"},
        {"reserved instruction name", "<?XML version='1.0'?><a/>"},
        {"declaration without a version", "<?xml encoding='UTF-8'?><a/>"},
        {"declaration with only a name", "<?xml version?><a/>"},
        {"declaration value with a space", "<?xml version=\"1. \"?><a/>"},
        {"declaration parts run together", "<?xml version='1.0'encoding='UTF-8'?><a/>"},
        {"declaration parts out of order", "<?xml version='1.0' standalone='yes' encoding='UTF-8'?><a/>"},
        {"declaration with another name", "<?xml version='1.0' versions='1'?><a/>"},
        {"standalone neither yes nor no", "<?xml version='1.0' standalone='maybe'?><a/>"},
        {"document type declaration", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>"},
        {"character data outside the element", "<![CDATA[x]]><a/>"},
        {"unknown markup declaration", "<a><!ELEMENT a ANY></a>"},
        {"cut start tag", "<a"},
        {"cut value", "<a b='x"},
        {"cut comment", "<a/><!-- x"},
        {"cut character data", "<a><![CDATA[x</a>"},
        {"'<' inside a tag", "<a <b/>"},
    };
    return documents;
}

// Renders a reading for failure messages: "ok" or "failed: " with the error, then one indented
// line per event, so an accepted <a/> shows as "ok", "  <a" and "  </a" on three lines.
std::string Show(const xmltest::Reading& reading)
{
    std::string shown = reading.ok ? "ok" : "failed: " + reading.error.toStdString();
    for (const std::string& event : reading.events)
        shown += "\n  " + event;
    return shown;
}

} // namespace

// Expat's reading of the whole text is the reference; ByEncoding is then read at each piece size
// and must match it event for event.
TEST(Utf8XmlScanner, ReadsWellFormedDocumentsAsExpatDoesInAnyPieces)
{
    for (const Document& document : WellFormed()) {
        SCOPED_TRACE(document.what);
        const xmltest::Reading expat = xmltest::Read(document.text, XmlEngine::Expat);
        // ASSERT leaves the whole test at the first document expat refuses, since nothing could be
        // compared against a failed reading.
        ASSERT_TRUE(expat.ok) << Show(expat);
        // Size 1 puts a cut between every two bytes, so each name, reference and multi-byte
        // character is split at every possible point; the other sizes move the cuts against longer
        // tokens.
        for (size_t piece : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(5), size_t(8)}) {
            SCOPED_TRACE(piece);
            const xmltest::Reading ours = xmltest::Read(document.text, XmlEngine::ByEncoding, piece);
            // Every document here is UTF-8, so the scanner must have taken it; otherwise
            // ByEncoding would be comparing expat with itself.
            EXPECT_TRUE(ours.scanner);
            EXPECT_TRUE(ours.ok) << Show(ours);
            // Vector equality asks for the same events in the same order, with text runs split the
            // same way, whatever size the pieces were.
            EXPECT_EQ(ours.events, expat.events) << "ours: " << Show(ours) << "\nexpat: " << Show(expat);
        }
    }
}

// Only refusal is compared: the events seen before the failure and the wording of the error may
// differ from expat's.
TEST(Utf8XmlScanner, RefusesWhatExpatRefusesInAnyPieces)
{
    for (const Document& document : Broken()) {
        SCOPED_TRACE(document.what);
        const xmltest::Reading expat = xmltest::Read(document.text, XmlEngine::Expat);
        // Guards the list itself: a case expat accepted would not test refusal at all.
        ASSERT_FALSE(expat.ok) << Show(expat);
        for (size_t piece : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(5)}) {
            SCOPED_TRACE(piece);
            const xmltest::Reading ours = xmltest::Read(document.text, XmlEngine::ByEncoding, piece);
            EXPECT_FALSE(ours.ok) << Show(ours);
            EXPECT_FALSE(ours.error.isEmpty());
        }
    }
}

TEST(Utf8XmlScanner, ErrorsNameTheLineAndDoctypesTheirOwnReason)
{
    const xmltest::Reading broken = xmltest::Read("<a>\n<b>\n</a>", XmlEngine::ByEncoding);
    EXPECT_EQ(broken.error, "XML error at line 3: mismatched tag");
    const xmltest::Reading doctype = xmltest::Read("<!DOCTYPE a><a/>", XmlEngine::ByEncoding);
    EXPECT_EQ(doctype.error, "document type declarations are not accepted");
}

// Documents that are not UTF-8 are handed to expat: `scanner` comes back false, and the events
// still come out in UTF-8.
TEST(Utf8XmlScanner, OtherEncodingsGoToExpat)
{
    // ISO-8859-1 by its declaration and UTF-16 by its byte order mark.
    const xmltest::Reading latin1 =
        xmltest::Read("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>", XmlEngine::ByEncoding, 4);
    EXPECT_TRUE(latin1.ok) << Show(latin1);
    EXPECT_FALSE(latin1.scanner);
    // The one Latin-1 byte of text comes out as two bytes of UTF-8; a text event starts with a
    // double quote, a start with "<" and an end with "</".
    EXPECT_EQ(latin1.events, std::vector<std::string>({"<a", "\"\xC3\xA9", "</a"}));

    // The length is given because the text holds NUL bytes, where a C-string constructor would
    // stop: two bytes of byte order mark and four two-byte units.
    const std::string utf16("\xFF\xFE<\0a\0/\0>\0", 10);
    // Pieces of one byte split the byte order mark itself over two Feed calls, and it must still
    // be recognised.
    const xmltest::Reading wide = xmltest::Read(utf16, XmlEngine::ByEncoding, 1);
    EXPECT_TRUE(wide.ok) << Show(wide);
    EXPECT_FALSE(wide.scanner);
    // An empty element gives both a start and an end event.
    EXPECT_EQ(wide.events, std::vector<std::string>({"<a", "</a"}));
}

TEST(Utf8XmlScanner, HandlerFailureStopsTheReading)
{
    // Logs each start as EventLog does, then sets `failure` once the element is "b"; the base call
    // comes first so "<b" is in the log.
    struct StopAtB : xmltest::EventLog {
        void StartElement(std::string_view name, const char** attributes) override
        {
            EventLog::StartElement(name, attributes);
            if (name == "b")
                failure = QStringLiteral("enough");
        }
    };
    // Both engines must stop the same way when a handler fails.
    for (XmlEngine engine : {XmlEngine::ByEncoding, XmlEngine::Expat}) {
        StopAtB handler;
        platform::sheet::XmlStream stream(handler, engine);
        const std::string document = "<a><b/><c/></a>";
        // The whole document goes in one Feed, so the stop has to come from inside that call; &&
        // leaves Finish uncalled once Feed has failed.
        EXPECT_FALSE(stream.Feed(document.data(), document.size()) && stream.Finish());
        // The error is the handler's own text, not a parser message.
        EXPECT_EQ(stream.Error(), "enough");
        // The empty element's end comes with its start, as expat tells it.
        EXPECT_EQ(handler.events, std::vector<std::string>({"<a", "<b", "</b"}));
    }
}
