#include "SegmentSource.h"

#include "AreaDescription.h"

#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <string>
#include <thread>

namespace segments {
namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
using i18n::phonenumbers::PhoneNumberUtil;

constexpr int kChinaCallingCode = 86;

const icu::Locale& Chinese()
{
    static const icu::Locale zh("zh", "CN");
    return zh;
}

// The description of a Chinese national number when it is valid, else empty. The validity test
// is the slow part, so it runs only for numbers the data describe.
QString DescribeValid(const PhoneNumberOfflineGeocoder& geocoder, quint64 nationalNumber)
{
    PhoneNumber number;
    number.set_country_code(kChinaCallingCode);
    number.set_national_number(nationalNumber);
    const QString text = QString::fromStdString(geocoder.GetDescriptionForValidNumber(number, Chinese())).trimmed();
    if (text.isEmpty() || text == QStringLiteral("中国"))
        return {};
    if (!PhoneNumberUtil::GetInstance()->IsValidNumberForRegion(number, "CN"))
        return {};
    return text;
}

QString DescribeSegmentWith(const PhoneNumberOfflineGeocoder& geocoder, int segment)
{
    for (const quint64 ending : {0ULL, 1234ULL, 5678ULL, 9999ULL}) {
        const QString text = DescribeValid(geocoder, quint64(segment) * 10000 + ending);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// Places whose area code the fixed-line data give only under a neighbour that shares it, or under
// another spelling: the data write 株洲 "株州" (with 长沙 and 湘潭) and file 0558 under 阜阳 alone.
// The neighbour is checked against the data on every build.
struct SharedAreaCode {
    const char16_t* province;
    const char16_t* city;
    const char16_t* code;
    const char16_t* neighbour; // a city of the same province the data give this code
};
constexpr SharedAreaCode kSharedAreaCodes[] = {
    {u"湖南省", u"株洲市", u"0731", u"长沙市"},     {u"安徽省", u"亳州市", u"0558", u"阜阳市"},
    {u"广西", u"贵港市", u"0775", u"玉林市"},       {u"甘肃省", u"金昌市", u"0935", u"武威市"},
    {u"广西", u"来宾市", u"0772", u"柳州市"},       {u"广西", u"贺州市", u"0774", u"梧州市"},
    {u"广西", u"崇左市", u"0771", u"南宁市"},       {u"甘肃省", u"嘉峪关市", u"0937", u"酒泉市"},
    {u"湖北省", u"神农架林区", u"0719", u"十堰市"}, {u"湖北省", u"潜江市", u"0728", u"仙桃市"},
};

// Adds the shared codes the data do not give by the place's own name; `notes` gets a line for
// each whose neighbour the data give another code (or none).
void AddSharedAreaCodes(std::map<std::pair<QString, QString>, QString>& byPlace, QStringList* notes)
{
    for (const SharedAreaCode& shared : kSharedAreaCodes) {
        const QString province = QString::fromUtf16(shared.province);
        const QString code = QString::fromUtf16(shared.code);
        const auto neighbour = byPlace.find({province, QString::fromUtf16(shared.neighbour)});
        if (notes && (neighbour == byPlace.end() || neighbour->second != code))
            *notes << QStringLiteral("%1%2: the data no longer give %3 to %4")
                          .arg(province, QString::fromUtf16(shared.city), code, QString::fromUtf16(shared.neighbour));
        byPlace.emplace(std::make_pair(province, QString::fromUtf16(shared.city)), code);
    }
}

} // namespace

QString DescribeSegment(int segment)
{
    const PhoneNumberOfflineGeocoder geocoder;
    return DescribeSegmentWith(geocoder, segment);
}

std::map<std::pair<QString, QString>, QString> AreaCodesByPlace(QStringList* notes)
{
    std::vector<int> codes{10};
    for (int code = 20; code <= 29; ++code)
        codes.push_back(code);
    for (int code = 310; code <= 999; ++code)
        codes.push_back(code);
    const PhoneNumberOfflineGeocoder geocoder;
    std::map<std::pair<QString, QString>, QString> byPlace;
    for (const int code : codes) {
        for (const char* subscriber : {"22345678", "62345678", "82345678", "2345678", "6234567", "8234567"}) {
            const quint64 national = std::stoull(std::to_string(code) + subscriber);
            const QString text = DescribeValid(geocoder, national);
            if (text.isEmpty())
                continue;
            for (const AreaParts& place : SplitAreaDescriptionList(text))
                byPlace.emplace(std::make_pair(place.province, place.city), QStringLiteral("0%1").arg(code));
            break;
        }
    }
    AddSharedAreaCodes(byPlace, notes);
    return byPlace;
}

QStringList SegmentsWithoutAreaCode(const std::vector<SegmentRow>& rows)
{
    std::map<std::pair<QString, QString>, int> counts;
    for (const SegmentRow& row : rows)
        if (row.areacode.isEmpty())
            ++counts[{row.province, row.city}];
    QStringList lines;
    for (const auto& [place, count] : counts)
        lines << QStringLiteral("%1%2: %3 segments without an area code").arg(place.first, place.second).arg(count);
    return lines;
}

std::vector<SegmentRow> BuildSegmentRows(int threads, int first, int last, QStringList* notes)
{
    threads = std::max(1, threads);
    const int count = std::max(0, last - first + 1);
    std::vector<QString> descriptions(static_cast<size_t>(count));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // A geocoder per thread: its maps are loaded under a lock each look-up takes.
        workers.emplace_back([&descriptions, t, threads, count, first] {
            const PhoneNumberOfflineGeocoder geocoder;
            for (int i = t; i < count; i += threads)
                descriptions[size_t(i)] = DescribeSegmentWith(geocoder, first + i);
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    const auto areaCodes = AreaCodesByPlace(notes);
    std::vector<SegmentRow> rows;
    for (int i = 0; i < count; ++i) {
        const QString& text = descriptions[size_t(i)];
        if (text.isEmpty())
            continue;
        const AreaParts place = SplitAreaDescription(text);
        const auto code = areaCodes.find({place.province, place.city});
        rows.push_back({QString::number(first + i), code == areaCodes.end() ? QString() : code->second,
                        place.province, place.city});
    }
    if (notes)
        *notes << SegmentsWithoutAreaCode(rows);
    return rows;
}

} // namespace segments
