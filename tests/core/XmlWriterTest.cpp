/*
 * Checks the text core::GetXML builds from a tree under core::XmlDispOpt and the file
 * core::SaveXmlFile writes from it. The saved file is compared byte for byte with a golden
 * fixture, read back with core::Read, and checked by xmllint, whose XPath answers show what a
 * conforming reader gets from entities and CDATA. The last test shows the layout options: no line
 * breaks, a value next to children, raw text and another quote character.
 */
#include "core/xml/XmlFile.h"
#include "core/xml/XmlNode.h"
#include "core/xml/XmlWriter.h"

#include "XmlTestDump.h"
#include "XmlFixtures.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using core::XmlNode;

using xmltest::Fixture;

// What a real XML reader finds at `xpath` in the file (UTF-8 text).
QString XmllintString(const QString& path, const QString& xpath)
{
    // string() returns the text value at the XPath: the attribute's value, or all text inside the
    // element.
    const auto r = testsupport::RunProcess(QStringLiteral("xmllint"),
                                           {QStringLiteral("--xpath"), "string(" + xpath + ")", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QString out = QString::fromUtf8(r.out);
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1); // xmllint ends its answer with a line break
    return out;
}

TEST(XmlWriterTest, SmallTreeMatchesTheGoldenFileByteForByte)
{
    XmlNode root;
    root.SetName(QStringLiteral("Config"));
    root.AppendAttr(QStringLiteral("version"), QStringLiteral("1"));
    root.AppendAttr(QStringLiteral("desc"), QStringLiteral("a&b"));
    root.AppendChild(QStringLiteral("#COMMENT"), QStringLiteral(" saved "), XmlNode::Comment);
    root.AppendChild(QStringLiteral("Name"), QStringLiteral("x<y"));
    root.AppendChild(QStringLiteral("#CDATA"), QStringLiteral("a<b"), XmlNode::CData);
    root.AppendChild(QStringLiteral("Empty"));
    root.AppendChild(QStringLiteral("Group"))
        ->AppendChild(QStringLiteral("Item"), QStringLiteral("v"))
        ->AppendAttr(QStringLiteral("id"), QStringLiteral("7"));

    core::XmlDispOpt options;
    const QString text = core::GetXML(root, options);
    // GetXML is expected to leave the depth option at 0 when it returns.
    EXPECT_EQ(options.depth, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(core::SaveXmlFile(text, path));
    EXPECT_EQ(testsupport::ReadAll(path), testsupport::ReadAll(Fixture("golden_small.xml")));

    // Read back, the tree is the same (the empty key included).
    XmlNode back;
    ASSERT_TRUE(core::Read(path, back));
    // Children are kept in append order: comment 0, Name 1, CDATA 2, Empty 3, Group 4. Index 4 is
    // therefore Group, and its first child is Item.
    EXPECT_EQ(back.GetChildAt(4)->GetChildAt(0)->GetAttr(u"id")->Value(), QStringLiteral("7"));
    EXPECT_EQ(*back.GetChildValue(u"Name"), QStringLiteral("x<y"));
    EXPECT_TRUE(back.GetChildValue(u"Empty")->isEmpty());
    EXPECT_EQ(back.GetChild(u"#CDATA")->Value(), QStringLiteral("a<b"));
    EXPECT_EQ(back.GetAttrDesc()->Value(), QStringLiteral("a&b"));
}

TEST(XmlWriterTest, SpecialCharactersRoundTrip)
{
    const QString special = QStringLiteral("& < > \" ' &amp; ]]>");
    XmlNode root;
    root.SetName(QStringLiteral("r"));
    root.AppendAttr(QStringLiteral("a"), special);
    root.AppendChild(QStringLiteral("k"), special);
    const QString text = core::GetXML(root);
    // Every special character is encoded, the '&' of "&amp;" included, and the '>' of "]]>"
    // becomes "&gt;".
    EXPECT_TRUE(text.contains(QStringLiteral("&amp; &lt; &gt; &quot; &apos; &amp;amp; ]]&gt;"))) << text.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("special.xml"));
    ASSERT_TRUE(core::SaveXmlFile(text, path));
    XmlNode back;
    ASSERT_TRUE(core::Read(path, back));
    EXPECT_EQ(*back.GetChildValue(u"k"), special);
    EXPECT_EQ(back.GetAttr(u"a")->Value(), special);
    // xmllint must decode the text to the same string as the reader here, for both the element and
    // the attribute.
    EXPECT_EQ(XmllintString(path, QStringLiteral("/r/k")), special);
    EXPECT_EQ(XmllintString(path, QStringLiteral("/r/@a")), special);
}

TEST(XmlWriterTest, CDataHoldingItsEndMarkerStaysWellFormed)
{
    XmlNode root;
    root.SetName(QStringLiteral("r"));
    root.AppendChild(QStringLiteral("#CDATA"), QStringLiteral("raw ]]> text <b>"), XmlNode::CData);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cdata.xml"));
    ASSERT_TRUE(core::SaveXmlFile(core::GetXML(root), path));
    // A CDATA value holding "]]>" must still give a file xmllint accepts.
    EXPECT_EQ(testsupport::RunProcess(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}).exitCode, 0);
    // The element's text is the line break and TAB before the sections, then the sections.
    EXPECT_EQ(XmllintString(path, QStringLiteral("/r")), QStringLiteral("\n\traw ]]> text <b>\n"));
}

TEST(XmlWriterTest, LayoutWithoutNewlinesAndWithValueAndChildren)
{
    XmlNode root;
    ASSERT_NE(root.Load(u"<a x='1'><b/><c>t</c></a>"), nullptr);
    core::XmlDispOpt flat;
    flat.newline = false;
    // Without line breaks, nothing is indented, and the start tag keeps a space before '>' after
    // its attributes.
    EXPECT_EQ(core::GetXML(root, flat), QStringLiteral("<a x=\"1\" ><b/><c>t</c></a>"));

    XmlNode mixed;
    ASSERT_NE(mixed.Load(u"<a>v<b/></a>"), nullptr);
    // When an element has both a value and children, the children are written first and the value
    // follows on its own indented line.
    EXPECT_EQ(core::GetXML(mixed), QStringLiteral("\r\n<a>\r\n\t<b/>\r\n\tv\r\n</a>"));
    core::XmlDispOpt raw;
    raw.encodeEntities = false;
    raw.quote = u'\'';
    XmlNode attr;
    ASSERT_NE(attr.Load(u"<a x=\"&lt;\">&amp;</a>"), nullptr);
    // Load decoded "&lt;" and "&amp;", and with encoding off they are written back as plain '<'
    // and '&', inside single quotes.
    EXPECT_EQ(core::GetXML(attr, raw), QStringLiteral("\r\n<a x='<' >&</a>"));
}

} // namespace
