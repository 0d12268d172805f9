// Parses a generated service reply of 20,000 records (about 5 MB as UTF-8) into a tree and walks
// it, with our parser and, on the same document, with pugixml. Throughput counts the UTF-8 size.
#include "core/xml/XmlNode.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

namespace {

constexpr int kRecords = 20000;

// Builds the reply once. QString::arg fills every occurrence of the lowest placeholder left, so
// the first arg(i) sets both the id attribute and the Id element; for i = 5 the mobile is
// "13800000005", the status is 2 and the hex suffix is "0005". The content carries entity
// references and Chinese text, so each parser must decode entities, and the UTF-8 form is longer
// than the character count.
QString MakeReply()
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Response><Code>0</Code>"
                                 "<errorDesc></errorDesc><TotalCount>20000</TotalCount><Records>");
    for (int i = 0; i < kRecords; ++i) {
        xml += QStringLiteral("<Record id=\"%1\" desc=\"sms\"><Id>%1</Id><Mobile>138%2</Mobile>"
                              "<Content>尊敬的客户，您的订单 %1 已发货 &amp; 请注意查收。Reply TD to stop &lt;%1&gt;"
                              "</Content><SendTime>2024-01-%3 12:%4:00</SendTime><Status>%5</Status>"
                              "<BatchNo>6F9619FF-8B86-D011-B42D-00C04FC9%6</BatchNo><Fee>1</Fee></Record>")
                   .arg(i)
                   .arg(i, 8, 10, QLatin1Char('0'))
                   .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 3)
                   .arg(i, 4, 16, QLatin1Char('0'));
    }
    xml += QStringLiteral("</Records></Response>");
    return xml;
}

const QString& Reply()
{
    // Built on the first call, which every benchmark makes before its timed loop, so building the
    // reply is never timed.
    static const QString reply = MakeReply();
    return reply;
}

// Its size is the bytes-processed figure for all three parsers, including those that read UTF-16,
// so their throughputs compare directly.
const QByteArray& ReplyUtf8()
{
    static const QByteArray bytes = Reply().toUtf8();
    return bytes;
}

void BM_QuilletXml(benchmark::State& state)
{
    const QString& text = Reply();
    for (auto _ : state) {
        // A fresh root each iteration, so every pass parses from nothing.
        core::XmlNode root;
        if (!root.Load(text))
            state.SkipWithError("parse failed");
        qsizetype chars = 0;
        int records = 0;
        for (const core::XmlNode* record : root.GetChild(u"Records")->Children()) {
            ++records;
            for (const core::XmlNode* field : record->Children())
                chars += field->Value().size();
        }
        // The count catches a parse that loses or merges records without reporting failure.
        if (records != kRecords)
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(state.iterations() * ReplyUtf8().size());
}

void WalkPugi(benchmark::State& state, const pugi::xml_document& doc)
{
    size_t chars = 0;
    int records = 0;
    // The document node's child is the Response element; child_value gives a field's first text,
    // and strlen counts its bytes, so this sum differs from the UTF-16 count in BM_QuilletXml and
    // only serves to force the reads.
    for (const pugi::xml_node record : doc.child("Response").child("Records").children()) {
        ++records;
        for (const pugi::xml_node field : record.children())
            chars += std::strlen(field.child_value());
    }
    if (records != kRecords)
        state.SkipWithError("wrong record count");
    benchmark::DoNotOptimize(chars);
}

// The same UTF-16 bytes our parser reads.
void BM_PugixmlUtf16(benchmark::State& state)
{
    const QString& text = Reply();
    for (auto _ : state) {
        pugi::xml_document doc;
        // QString size counts UTF-16 units of two bytes each; the encoding is named explicitly so
        // pugixml does not detect it, and its conversion is part of the time.
        if (!doc.load_buffer(text.utf16(), static_cast<size_t>(text.size()) * 2, pugi::parse_default,
                             pugi::encoding_utf16_le))
            state.SkipWithError("parse failed");
        WalkPugi(state, doc);
    }
    state.SetBytesProcessed(state.iterations() * ReplyUtf8().size());
}

// The document as UTF-8, pugixml's own encoding (for reference).
void BM_PugixmlUtf8(benchmark::State& state)
{
    const QByteArray& bytes = ReplyUtf8();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default,
                             pugi::encoding_utf8))
            state.SkipWithError("parse failed");
        WalkPugi(state, doc);
    }
    state.SetBytesProcessed(state.iterations() * ReplyUtf8().size());
}

// A list of N empty children with spaces between them (the value of spaces grows after each
// child): the parse must stay linear in N.
QString SpacedChildren(int children)
{
    // For two children this gives "<Response><List> <Item/>   <Item/>   </List></Response>"; each
    // item adds exactly the 10 characters reserved for it.
    QString xml = QStringLiteral("<Response><List> ");
    xml.reserve(xml.size() + children * 10 + 20);
    for (int i = 0; i < children; ++i)
        xml += QStringLiteral("<Item/>   ");
    return xml + QStringLiteral("</List></Response>");
}

void BM_QuilletXmlSpacedChildren(benchmark::State& state)
{
    // Built outside the timed loop, so only the parse is measured.
    const QString text = SpacedChildren(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        core::XmlNode root;
        // The count check also fails a parse that turns the whitespace between items into
        // children.
        if (!root.Load(text) || root.GetChild(u"List")->Children().size() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("parse failed");
    }
    // With Complexity(oN), the benchmark library fits the times against this N and reports the
    // linear coefficient; the runs take 5000, the powers of 4 between the bounds and 320000.
    state.SetComplexityN(state.range(0));
}

void BM_PugixmlSpacedChildren(benchmark::State& state)
{
    const QString text = SpacedChildren(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(text.utf16(), static_cast<size_t>(text.size()) * 2, pugi::parse_default,
                             pugi::encoding_utf16_le))
            state.SkipWithError("parse failed");
        // Keeps the parse from being optimised away; no walk is timed here.
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_QuilletXmlSpacedChildren)->RangeMultiplier(4)->Range(5000, 320000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlSpacedChildren)->RangeMultiplier(4)->Range(5000, 320000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_QuilletXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlUtf8)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
