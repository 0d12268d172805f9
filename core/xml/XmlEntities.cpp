/*
 * Holds the default five-row entity table and the decode, count and encode helpers that walk any
 * table. Decoding matches whole references at text positions, while counting and encoding look
 * characters up row by row, so the earlier row wins on any overlap.
 */
#include "core/xml/XmlEntities.h"

#include <algorithm>

namespace core {
namespace {

XmlEntityTable MakeDefaultTable()
{
    // Each length counts the whole reference, '&' and ';' included, so "&amp;" is 5; decoding
    // compares exactly that many units.
    static const XmlEntity rows[] = {
        {u'&', u"&amp;", 5}, {u'"', u"&quot;", 6}, {u'\'', u"&apos;", 6}, {u'<', u"&lt;", 4}, {u'>', u"&gt;", 4},
    };
    return XmlEntityTable(std::begin(rows), std::end(rows));
}

const XmlEntity* FindByCharacter(const XmlEntityTable& table, char16_t c)
{
    for (const XmlEntity& row : table)
        if (row.character == c)
            return &row;
    return nullptr;
}

// The row whose whole reference stands at `pos`, or null.
const XmlEntity* MatchReference(const XmlEntityTable& table, const char16_t* pos, const char16_t* end)
{
    for (const XmlEntity& row : table) {
        // Rows whose reference would run past `end` are skipped, so std::equal never reads beyond
        // the text; e.g. "&lt" at the very end leaves 3 units, fewer than the 4 needed.
        if (row.length <= 0 || end - pos < row.length)
            continue;
        if (std::equal(row.reference, row.reference + row.length, pos))
            return &row;
    }
    return nullptr;
}

} // namespace

const XmlEntityTable& DefaultXmlEntities()
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& table = *new XmlEntityTable(MakeDefaultTable());
    return table;
}

QString DecodeEntities(const XmlEntityTable& table, QStringView text)
{
    // Every reference of the usual tables starts with '&': then only those spots need a look.
    const bool ampersandOnly = std::all_of(table.begin(), table.end(), [](const XmlEntity& row) {
        return row.length > 0 && row.reference[0] == u'&';
    });
    if (ampersandOnly && !text.contains(QChar(u'&')))
        return text.toString();

    QString out;
    out.reserve(text.size());
    const char16_t* pos = text.utf16();
    const char16_t* const end = pos + text.size();
    while (pos < end) {
        // With an all-'&' table only '&' positions are tried: for "a&lt;b" the first pass copies
        // "a", the next matches "&lt;" (length 4), appends '<' and moves 4 on.
        if (!ampersandOnly || *pos == u'&') {
            if (const XmlEntity* row = MatchReference(table, pos, end)) {
                out.append(QChar(row->character));
                pos += row->length;
                continue;
            }
        }
        if (ampersandOnly) {
            // Copy the run up to the next '&' in one go.
            const char16_t* next = std::find(pos + 1, end, u'&');
            out.append(QStringView(pos, next - pos));
            pos = next;
        } else {
            out.append(QChar(*pos++));
        }
    }
    return out;
}

int CountEntityChars(const XmlEntityTable& table, QStringView text)
{
    int count = 0;
    for (QChar c : text)
        if (FindByCharacter(table, c.unicode()))
            ++count;
    return count;
}

QString EncodeEntities(const XmlEntityTable& table, const QString& text)
{
    // Counting first lets a text with nothing to encode come back unchanged.
    if (CountEntityChars(table, text) == 0)
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (const XmlEntity* row = FindByCharacter(table, c.unicode()))
            out.append(QStringView(row->reference, row->length));
        else
            out.append(c);
    }
    return out;
}

} // namespace core
