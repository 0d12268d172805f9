#pragma once
// The rows of table mobileSegment, read from the phone-number geocoding data of libphonenumber
// (Apache-2.0): for every segment 1300000-1999999 the Chinese description of a valid number in
// it, split into province and city, with the telephone area code whose fixed-line numbers carry
// the same place.
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace segments {

struct SegmentRow {
    QString segment;   // the first seven digits
    QString areacode;  // "0" + the area code, or empty
    QString province;
    QString city;
    bool operator==(const SegmentRow&) const = default;
};

inline constexpr int kFirstSegment = 1300000;
inline constexpr int kLastSegment = 1999999;

// The Chinese description of the first valid number among a few endings of the segment; empty
// when none is valid or the data only say the country.
QString DescribeSegment(int segment);

// Area code by place: each code 10, 20-29 and 310-999 with a valid 7- or 8-digit subscriber
// number, keyed by the province and city of its description (each city where it names several);
// the lowest code wins a place that several codes name. Then the places the data give a code
// only under a neighbour's name; `notes` gets a line for each such neighbour the data no longer
// give that code.
std::map<std::pair<QString, QString>, QString> AreaCodesByPlace(QStringList* notes = nullptr);

// One line per place whose segments have no area code, with their count.
QStringList SegmentsWithoutAreaCode(const std::vector<SegmentRow>& rows);

// Every described segment of first..last in ascending order, worked out on `threads` threads.
// `notes` gets what the build should report: the lines of AreaCodesByPlace and
// SegmentsWithoutAreaCode.
std::vector<SegmentRow> BuildSegmentRows(int threads, int first = kFirstSegment, int last = kLastSegment,
                                         QStringList* notes = nullptr);

} // namespace segments
