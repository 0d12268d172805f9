#pragma once
// Province and city of a Chinese area description as the phone-number geocoding data write it:
// "江苏省常州市", "内蒙古呼和浩特市", "北京市", "天津".
#include <QString>

#include <vector>

namespace segments {

struct AreaParts {
    QString province;
    QString city;
    bool operator==(const AreaParts&) const = default;
};

// The province runs through "省", or is one of the autonomous regions named without their
// suffix (内蒙古, 广西, 西藏, 宁夏, 新疆); the city is the rest. The four municipalities, with or
// without "市", are province and city both, written with "市". Anything else is kept whole as the
// province.
AreaParts SplitAreaDescription(const QString& description);

// A description that names several cities of one province, as fixed-line codes shared by
// neighbouring cities have them ("四川省成都市、资阳市、眉山市"): one place per city.
std::vector<AreaParts> SplitAreaDescriptionList(const QString& description);

} // namespace segments
