// make_segments <path of sms.dll> [<first segment> <last segment>]: fills table mobileSegment of a
// client database file from the phone-number geocoding data (libphonenumber, Apache-2.0), with every
// segment 1300000-1999999 or those of the range given (the tests' short run). A build step only: the
// client never links the geocoder.
#include "SegmentSource.h"
#include "SegmentWriter.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    int first = segments::kFirstSegment;
    int last = segments::kLastSegment;
    bool rangeOk = true;
    if (argc == 4) {
        bool firstOk = false;
        bool lastOk = false;
        first = QString::fromLocal8Bit(argv[2]).toInt(&firstOk);
        last = QString::fromLocal8Bit(argv[3]).toInt(&lastOk);
        rangeOk = firstOk && lastOk && segments::kFirstSegment <= first && first <= last
                  && last <= segments::kLastSegment;
    }
    if ((argc != 2 && argc != 4) || !rangeOk) {
        std::fprintf(stderr, "usage: make_segments <path of sms.dll> [<first segment> <last segment>]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // The file first: a wrong path fails before the long part.
    platform::db::Connection db;
    platform::db::Status st = db.Open(path);
    if (st) {
        const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1U, 4U));
        QStringList notes;
        const std::vector<segments::SegmentRow> rows = segments::BuildSegmentRows(threads, first, last, &notes);
        for (const QString& note : notes)
            std::fprintf(stderr, "make_segments: %s\n", qUtf8Printable(note));
        st = segments::WriteSegmentRows(db, rows);
        db.Close();
        if (st)
            std::printf("make_segments: %zu segments written\n", rows.size());
    }
    if (!st) {
        std::fprintf(stderr, "make_segments: %s\n", qUtf8Printable(st.message));
        return 1;
    }
    return 0;
}
