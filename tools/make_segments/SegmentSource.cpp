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

} // namespace

QString DescribeSegment(int segment)
{
    const PhoneNumberOfflineGeocoder geocoder;
    return DescribeSegmentWith(geocoder, segment);
}

std::map<std::pair<QString, QString>, QString> AreaCodesByPlace()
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
    return byPlace;
}

std::vector<SegmentRow> BuildSegmentRows(int threads, int first, int last)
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

    const auto areaCodes = AreaCodesByPlace();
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
    return rows;
}

} // namespace segments
