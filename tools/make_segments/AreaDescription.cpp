/*
 * Splits area descriptions into province and city. SplitAreaDescription tries three rules in turn:
 * text up to "省", then a name prefix from the list of autonomous regions, then one of the four
 * municipalities. Anything left over is kept whole as the province. SplitAreaDescriptionList
 * splits fully only its first part; the later parts reuse that part's province.
 */
#include "AreaDescription.h"

#include <QStringList>

namespace segments {

AreaParts SplitAreaDescription(const QString& description)
{
    const QString text = description.trimmed();
    const qsizetype province = text.indexOf(QStringLiteral("省"));
    // A "省" at index 0 does not count, so such text falls through to the later rules. For example,
    // "江苏省常州市" finds "省" at 2 and gives {"江苏省", "常州市"}.
    if (province > 0)
        return {text.left(province + 1), text.mid(province + 1)};
    static const QStringList regions = {QStringLiteral("内蒙古"), QStringLiteral("广西"), QStringLiteral("西藏"),
                                        QStringLiteral("宁夏"), QStringLiteral("新疆")};
    for (const QString& region : regions) {
        if (text.startsWith(region))
            return {region, text.mid(region.size())};
    }
    static const QStringList municipalities = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("天津"),
                                               QStringLiteral("重庆")};
    for (const QString& name : municipalities) {
        // Only an exact match counts: "北京" and "北京市" both give {"北京市", "北京市"}, but "北京市朝阳区" falls
        // through and is kept whole as the province.
        if (text == name || text == name + QStringLiteral("市")) {
            const QString full = name + QStringLiteral("市");
            return {full, full};
        }
    }
    return {text, QString()};
}

std::vector<AreaParts> SplitAreaDescriptionList(const QString& description)
{
    const QStringList parts = description.split(QStringLiteral("、"), Qt::SkipEmptyParts);
    std::vector<AreaParts> places;
    for (const QString& part : parts) {
        // For "四川省成都市、资阳市" this gives {四川省, 成都市} and then {四川省, 资阳市}. An empty or all-separator
        // description gives an empty vector.
        if (places.empty())
            places.push_back(SplitAreaDescription(part));
        else
            places.push_back({places.front().province, part.trimmed()});
    }
    return places;
}

} // namespace segments
