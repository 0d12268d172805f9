#pragma once
// Lays out and writes a compound document (Compound File Binary format, version 3: 512-byte
// sectors, 64-byte mini sectors) from a finished directory and the bytes of its streams.
//
// Layout, sector by sector in order of allocation (every sector number is handed out once,
// from 0 upwards, so the file has no free sectors):
//   - sector 128 * k is FAT sector k (k = 0, 1, ...), created as soon as allocation reaches it;
//   - FAT sector 109 + 127 * j, the first one the header's 109 DIFAT slots cannot name, is
//     followed directly by DIFAT sector j, which names FAT sectors 109 + 127 * j onwards;
//   - sector 1 is the first directory sector;
//   - when any stream is shorter than the mini-stream cutoff (4096 bytes): the mini-stream
//     container's first sector, then the mini FAT sectors, then the rest of the container;
//   - every regular stream in directory order, each in consecutive sectors (FAT and DIFAT
//     sectors excepted);
//   - further directory sectors when the directory has more than 4 entries.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <vector>

namespace workbook {

inline constexpr int kSectorSize = 512;
inline constexpr int kMiniSectorSize = 64;
inline constexpr quint32 kMiniStreamCutoff = 4096;
inline constexpr int kHeaderDifatSlots = 109;
inline constexpr qint32 kFreeSector = -1;
inline constexpr qint32 kEndOfChain = -2;
inline constexpr qint32 kFatSectorMark = -3;
inline constexpr qint32 kDifatSectorMark = -4;
inline constexpr qint32 kNoEntry = -1;

enum class DirEntryType : quint8 { kStorage = 1, kStream = 2, kRoot = 5 };

// One 128-byte directory entry. Start sector and size are filled in by the layout.
struct DirEntry {
    QString name; // at most 31 UTF-16 units
    DirEntryType type = DirEntryType::kStorage;
    qint32 left = kNoEntry;
    qint32 right = kNoEntry;
    qint32 child = kNoEntry;
    qint32 startSector = kEndOfChain;
    quint32 size = 0;
};

// Writes header, tables, directory and streams to `out` in one pass. `entries` is the directory
// in directory order (entry 0 the root) with its tree links set; `streamData[i]` holds the
// bytes of entry i (ignored for storages and the root). Start sectors and sizes of `entries`
// are updated. Returns false when a write to `out` fails.
bool WriteCompoundDocument(QIODevice& out, std::vector<DirEntry>& entries,
                           const std::vector<QByteArray>& streamData);

} // namespace workbook
