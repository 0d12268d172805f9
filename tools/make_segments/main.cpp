// make_segments <path of sms.dll>: fills table mobileSegment of a client database file from the
// phone-number geocoding data (libphonenumber, Apache-2.0). A build step only: the client never
// links the geocoder.
#include "SegmentSource.h"
#include "SegmentWriter.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_segments <path of sms.dll>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1U, 4U));
    const std::vector<segments::SegmentRow> rows = segments::BuildSegmentRows(threads);
    const platform::db::Status st = segments::WriteSegmentRows(path, rows);
    if (!st) {
        std::fprintf(stderr, "make_segments: %s\n", qUtf8Printable(st.message));
        return 1;
    }
    std::printf("make_segments: %zu segments written\n", rows.size());
    return 0;
}
