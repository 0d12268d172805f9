/*
 * Drives XmlNode::Load over text in memory and checks the tree, the returned position and the
 * error record. Load returns the position just past the element it read, or null on failure. An
 * XmlParseInfo passed in receives the code, text and offset of the first error, and
 * core::XmlLastError mirrors the code. Later tests cover the depth limit, the partial tree a
 * failure leaves, the child and attribute queries, SetChildValue, and entity tables, both the
 * default one and custom ones passed through the record.
 */
#include "core/xml/XmlNode.h"

#include "XmlTestDump.h"

#include <gtest/gtest.h>

namespace {

using core::XmlNode;
using core::XmlParseInfo;

// Where a returned position stands in `text`.
qsizetype Offset(const char16_t* pos, const QString& text) { return pos - QStringView(text).utf16(); }

// One table row: a label for the trace, the input, and either the expected Dump or the expected
// failure code.
struct ParseCase {
    const char* label;
    const char16_t* input;
    const char16_t* tree; // expected Dump on success; null when Load must fail
    int errorCode = 0;    // expected code on failure (0: a failure without a code)
};

// Rows with a null tree must fail. Codes 1 to 4 are a slash inside a start tag, a close tag
// without '>', a close tag naming another element, and an attribute name followed by nothing. Code
// 0 is a failure that sets no code, such as an unterminated quoted value. Rows on blank text show
// that leading blank text keeps collecting text found after children, while non-blank text keeps
// only its first run. "close tag first" succeeds with an empty tree.
const ParseCase kCases[] = {
    {"reply", u"<Response><Code>0</Code></Response>", u"Response{Code=\"0\"}"},
    {"text, declaration and comment before the root", u"junk \r\n<?xml version=\"1.0\"?>\r\n<!-- c -->\r\n<r/>", u"r"},
    {"processing instruction anywhere", u"<a><?pi x?><b/></a>", u"a{b}"},
    {"element open at the end", u"<a><b>x</b>", u"a{b=\"x\"}"},
    {"close tag of another element", u"<a><b>x</c></a>", nullptr, 3},
    {"slash in a start tag", u"<a/x>", nullptr, 1},
    {"close tag without end", u"<a></a", nullptr, 2},
    {"attributes of every kind", u"<a x=\"1\" y='2' z w=\"\" u=3>t</a>", u"a[x=1,y=2,z=,w=,u=3]=\"t\""},
    {"attribute blanks around =", u"<a x = \"1\"/>", u"a[x=1]"},
    {"attribute name runs past '>'", u"<a b>x</a> c=\"1\">v</a>", u"a[b>x</a>=,c=1]=\"v\""},
    {"attribute name with nothing after it", u"<a b>text", nullptr, 4},
    {"quoted value to the end", u"<a x=\"1>", nullptr, 0},
    {"entities", u"<a q=\"&quot;&apos;&gt;\">&amp;&lt;&#65;&amp</a>", u"a[q=\"'>]=\"&<&#65;&amp\""},
    {"entity decoded once", u"<a>&amp;lt;</a>", u"a=\"&lt;\""},
    {"comment and CDATA in document order", u"<a><b/><!--c1--><![CDATA[x<y&amp;]]><d/></a>",
     u"a{b #COMMENT=\"c1\" #CDATA=\"x<y&amp;\" d}"},
    {"comment overlapping its opener", u"<a><!--></a>", u"a{#COMMENT}"},
    {"unterminated comment", u"<a><!-- x</a>", nullptr},
    {"unterminated CDATA", u"<a><![CDATA[ x</a>", nullptr},
    {"unterminated processing instruction", u"<?xml <a/>", nullptr},
    {"blank text extended after a child", u"<a> <b/>tail</a>", u"a=\" tail\"{b}"},
    {"blank text extended over several children", u"<a> <b/> <c/>&amp;x<d/>y</a>", u"a=\"  &x\"{b c d}"},
    {"non-blank text keeps only its start", u"<a>t<b/>tail<c/></a>", u"a=\"t\"{b c}"},
    {"line break is not blank", u"<a>\n<b/>tail</a>", u"a=\"\n\"{b}"},
    {"spaces between children all kept", u"<a> <b/>  <c/> </a>", u"a=\"    \"{b c}"},
    {"spaces before text after a child", u"<a><b/>  <c/>  x <d/> </a>", u"a=\"    x \"{b c d}"},
    {"spaces at the end of an open element", u"<r><a> <b/>  ", u"r{a=\"   \"{b}}"},
    {"close tag with a blank", u"<r><a>x</a >y</r>", u"r=\">y\"{a=\"x\"}"},
    {"close tag first", u"</a><b/>", u""},
    {"no '<' at all", u"plain text", nullptr},
    {"empty text", u"", nullptr},
    {"names are delimited by TAB and line breaks", u"<a\tx=\"1\"><b\r\n/></a>", u"a[x=1]{b}"},
    {"a zero character ends the text", u"<a>x\0</a>", u"a=\"x\""},
    {"ends inside a start tag", u"<a x=\"1\"", nullptr},
    {"ends inside a name", u"<abc", nullptr},
};

TEST(XmlParserTest, TableOfInputs)
{
    for (const ParseCase& c : kCases) {
        // Each failure message names the row's label, so a broken row can be found in the table.
        SCOPED_TRACE(c.label);
        // Inputs may hold a zero character on purpose: take the literal's full length.
        QStringView text(c.input);
        // Built from a bare char16_t pointer, QStringView stops at the first zero. The zero row is
        // therefore rebuilt with its full length of 9: "<a>x", the zero, then "</a>".
        if (std::u16string_view(c.input) == u"<a>x")
            text = QStringView(u"<a>x\0</a>", 9);
        XmlNode node;
        XmlParseInfo info;
        const char16_t* end = node.Load(text, &info);
        if (c.tree) {
            ASSERT_NE(end, nullptr) << info.errorText.toStdString();
            EXPECT_EQ(xmltest::Dump(node), QString::fromUtf16(c.tree));
            // A successful Load must leave the record's error flag unset.
            EXPECT_FALSE(info.error);
        } else {
            EXPECT_EQ(end, nullptr) << xmltest::Dump(node).toStdString();
            EXPECT_EQ(info.errorCode, c.errorCode);
            // The flag is set only for failures with a non-zero code, so a code-0 failure leaves
            // it false.
            EXPECT_EQ(info.error, c.errorCode != 0);
            // The global last error must match the record, including 0 for failures without a
            // code.
            EXPECT_EQ(core::XmlLastError(), c.errorCode);
        }
    }
}

TEST(XmlParserTest, ReturnsThePositionAfterTheElement)
{
    const QString text = QStringLiteral("  <a x=\"1\"/>rest");
    XmlNode node;
    // In "  <a x=\"1\"/>rest", the element's final '>' is at index 11, so the returned position is
    // 12, where "rest" begins.
    EXPECT_EQ(Offset(node.Load(text), text), 12);
    const QString closed = QStringLiteral("<a><b/></a>tail");
    EXPECT_EQ(Offset(node.Load(closed), closed), 11);
    const QString open = QStringLiteral("<a><b/>");
    // An element still open at the end of the text consumes everything, so the position equals the
    // size.
    EXPECT_EQ(Offset(node.Load(open), open), open.size());
    const QString closeFirst = QStringLiteral("x </a>");
    // Text before a stray close tag is skipped, and the position returned is 2, the '<' of "</a>",
    // with no element named.
    EXPECT_EQ(Offset(node.Load(closeFirst), closeFirst), 2);
    EXPECT_TRUE(node.Name().isEmpty());
}

TEST(XmlParserTest, ErrorTextsAndTheFirstErrorOfARecord)
{
    XmlNode node;
    XmlParseInfo info;
    EXPECT_EQ(node.Load(u"<Response><Code>0</Cod></Response>", &info), nullptr);
    EXPECT_EQ(info.errorCode, 3);
    EXPECT_EQ(info.errorText, QStringLiteral("'<Code> ... </Cod>' is not wel-formed."));
    // Offset 17 is the '<' of "</Cod>": "<Response>" covers 0 to 9, "<Code>" covers 10 to 15, and
    // "0" is at 16.
    EXPECT_EQ(info.errorOffset, 17);
    // The record keeps its first error; a fresh record reports the new one.
    EXPECT_EQ(node.Load(u"<a/x>", &info), nullptr);
    // The code stays 3 from the first call, even though the new input fails for another reason.
    EXPECT_EQ(info.errorCode, 3);
    XmlParseInfo other;
    EXPECT_EQ(node.Load(u"<a/x>", &other), nullptr);
    EXPECT_EQ(other.errorText, QStringLiteral("Element must be closed."));
    // Calls without a record of their own do not see earlier errors.
    EXPECT_NE(node.Load(u"<a/>"), nullptr);
    // A long name is cut so the text stays within 99 characters.
    XmlParseInfo longName;
    EXPECT_EQ(node.Load(QStringLiteral("<") + QString(200, QLatin1Char('n')) + QStringLiteral("></a>"), &longName), nullptr);
    // A 200-character name would overflow the message, so the name is shortened until the text is
    // 99 characters.
    EXPECT_EQ(longName.errorText.size(), 99);
    XmlParseInfo attr;
    EXPECT_EQ(node.Load(u"<Item b>", &attr), nullptr);
    // An attribute name with nothing after it, at the end of the text, gives the attribute
    // message.
    EXPECT_EQ(attr.errorText, QStringLiteral("<Item> attribute has error "));
    XmlParseInfo open;
    EXPECT_EQ(node.Load(u"<Item></Item", &open), nullptr);
    // A close tag missing its '>' gives the message naming the element.
    EXPECT_EQ(open.errorText, QStringLiteral("it must be closed with </Item>"));
}

TEST(XmlParserTest, DeepNestingFailsCleanly)
{
    // 100000 open elements exceed core::kXmlMaxDepth, so Load must stop with the depth code rather
    // than keep descending.
    const int depth = 100000;
    QString deep;
    deep.reserve(depth * 3);
    for (int i = 0; i < depth; ++i)
        deep += QStringLiteral("<a>");
    XmlNode node;
    XmlParseInfo info;
    EXPECT_EQ(node.Load(deep, &info), nullptr);
    EXPECT_EQ(info.errorCode, core::kXmlErrorTooDeep);

    // The deepest document allowed still parses, open and closed.
    QString allowed;
    for (int i = 0; i < core::kXmlMaxDepth; ++i)
        allowed += QStringLiteral("<a>");
    // Exactly kXmlMaxDepth levels are still accepted when left open.
    EXPECT_NE(node.Load(allowed), nullptr);
    for (int i = 0; i < core::kXmlMaxDepth; ++i)
        allowed += QStringLiteral("</a>");
    // With the close tags added, the whole text is consumed.
    EXPECT_EQ(Offset(node.Load(allowed), allowed), allowed.size());
}

TEST(XmlParserTest, PartialTreeStaysAfterAFailure)
{
    XmlNode node;
    // The mismatched "</c>" fails the load, but the children read before it stay in the tree.
    EXPECT_EQ(node.Load(u"<r><a>1</a><b>2</c></r>"), nullptr);
    EXPECT_EQ(xmltest::Dump(node), QStringLiteral("r{a=\"1\" b=\"2\"}"));
    node.Clear();
    // Clear removes the name and children, so the picture is empty.
    EXPECT_EQ(xmltest::Dump(node), QString());
}

TEST(XmlNodeTest, Queries)
{
    XmlNode reply;
    ASSERT_NE(reply.Load(u"<Response desc=\"d1\" desc=\"d2\"><Code>0</Code><Code>1</Code><!--n--><Empty/>"
                         u"<Item desc=\"first\" /></Response>"),
              nullptr);
    ASSERT_NE(reply.GetChild(u"Code"), nullptr);
    EXPECT_EQ(reply.GetChild(u"Code")->Value(), QStringLiteral("0"));
    // Lookup by name is exact: a different letter case or a prefix finds nothing.
    EXPECT_EQ(reply.GetChild(u"code"), nullptr);
    EXPECT_EQ(reply.GetChild(u"Cod"), nullptr);
    // Comments are children too, found by the name "#COMMENT".
    EXPECT_EQ(reply.GetChild(u"#COMMENT")->Value(), QStringLiteral("n"));
    EXPECT_EQ(reply.GetChild(u"#COMMENT")->Type(), XmlNode::Comment);
    EXPECT_EQ(*reply.GetChildValue(u"Code"), QStringLiteral("0"));
    EXPECT_EQ(reply.GetChildValue(u"Missing"), nullptr);
    // An empty element gives a non-null, empty value, while a missing one gives null.
    ASSERT_NE(reply.GetChildValue(u"Empty"), nullptr);
    EXPECT_TRUE(reply.GetChildValue(u"Empty")->isEmpty());
    EXPECT_EQ(reply.GetChildText(u"Missing"), QString());
    // Index 1 is the second Code element, whose value is "1".
    EXPECT_EQ(reply.GetChildAt(1)->Value(), QStringLiteral("1"));
    EXPECT_EQ(reply.GetChildAt(-1), nullptr);
    // Indexes below 0 or at ChildCount and beyond give null.
    EXPECT_EQ(reply.GetChildAt(reply.ChildCount()), nullptr);
    EXPECT_EQ(reply.GetChildAt(0)->Parent(), &reply);
    // With the attribute repeated, the first one, "d1", is returned.
    EXPECT_EQ(reply.GetAttrDesc()->Value(), QStringLiteral("d1"));
    EXPECT_EQ(reply.GetAttrDesc()->Owner(), &reply);
    EXPECT_EQ(reply.GetChild(u"Item")->GetAttrDesc()->Value(), QStringLiteral("first"));
    EXPECT_EQ(reply.GetChild(u"Empty")->GetAttrDesc(), nullptr);
}

TEST(XmlNodeTest, SetChildValueComparesExactly)
{
    XmlNode config;
    ASSERT_NE(config.Load(u"<c><UserPwd>YWJj</UserPwd><Name>x</Name></c>"), nullptr);
    // A base64 value that changes only in letter case is a different value.
    EXPECT_EQ(config.SetChildValue(u"UserPwd", QStringLiteral("YWJJ")), config.GetChild(u"UserPwd"));
    EXPECT_EQ(*config.GetChildValue(u"UserPwd"), QStringLiteral("YWJJ"));
    EXPECT_EQ(config.SetChildValue(u"Missing", QStringLiteral("v")), nullptr);
    // A missing name returns null and adds no child, so the count stays 2.
    EXPECT_EQ(config.ChildCount(), 2);
    EXPECT_NE(config.SetChildValue(u"Name", QString()), nullptr);
    EXPECT_TRUE(config.GetChildValue(u"Name")->isEmpty());
}

TEST(XmlNodeTest, ChildrenTakeTheParentsType)
{
    XmlNode node;
    // The type is set before Load, and Load keeps it on the node.
    node.SetType(XmlNode::CData);
    ASSERT_NE(node.Load(u"<a><b/></a>"), nullptr);
    EXPECT_EQ(node.Type(), XmlNode::CData); // Clear keeps the type
    // Each child made while loading takes its parent's type, here CData.
    EXPECT_EQ(node.GetChild(u"b")->Type(), XmlNode::CData);
}

} // namespace

namespace {

TEST(XmlEntitiesTest, DefaultTableAndOtherTables)
{
    const core::XmlEntityTable& table = core::DefaultXmlEntities();
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(QString::fromUtf16(table[1].reference), QStringLiteral("&quot;"));
    EXPECT_EQ(table[1].length, 6);
    // The five characters needing encoding in "a&b<c>\"'" are &, <, >, " and '.
    EXPECT_EQ(core::CountEntityChars(table, u"a&b<c>\"'"), 5);
    EXPECT_EQ(core::EncodeEntities(table, QStringLiteral("a&b<'")), QStringLiteral("a&amp;b&lt;&apos;"));
    EXPECT_EQ(core::EncodeEntities(table, QStringLiteral("plain")), QStringLiteral("plain"));
    // Each reference is decoded once and only as written in the table. "&amp;amp;" becomes
    // "&amp;", while "&lt" without ';' and the numeric "&#60;" stay as they are.
    EXPECT_EQ(core::DecodeEntities(table, u"&amp;amp; &lt &#60; &gt;&apos;"), QStringLiteral("&amp; &lt &#60; >'"));

    // A table whose references do not start with '&' is honoured too, first row first.
    const core::XmlEntityTable custom = {{u'€', u"EUR;", 4}, {u'$', u"EUR;x", 5}};
    // Rows are tried in order, so "EUR;" matches before "EUR;x", giving € followed by x. A bare
    // "EUR" matches no row.
    EXPECT_EQ(core::DecodeEntities(custom, u"5 EUR;x EUR"), QStringLiteral("5 €x EUR"));
    XmlNode node;
    XmlParseInfo info;
    info.entities = &custom;
    ASSERT_NE(node.Load(u"<a>1 EUR; &amp;</a>", &info), nullptr);
    // Only the custom table is used, so "&amp;" stays undecoded.
    EXPECT_EQ(node.Value(), QStringLiteral("1 € &amp;"));
    info.decodeEntities = false;
    ASSERT_NE(node.Load(u"<a x='&lt;'>&amp;</a>", &info), nullptr);
    // With decoding off, both the attribute and the text keep their references.
    EXPECT_EQ(xmltest::Dump(node), QStringLiteral("a[x=&lt;]=\"&amp;\""));
}

} // namespace
