/*
 * Writes a version-3 compound document in one pass. First every sector receives a number and a
 * role through SectorAllocator. The FAT and mini FAT are then built from the chains that were
 * assigned. Finally the header and all sectors are emitted in number order. Small streams are
 * packed into a single mini-stream container held by the root entry, while larger ones get their
 * own sector chains. FAT and DIFAT sectors are reserved the moment numbering reaches them, so
 * their count is fixed only once allocation ends; this is why header and tables are built last.
 */
#include "workbook/CompoundLayout.h"

#include "workbook/ByteWriter.h"

#include <algorithm>

namespace workbook {
namespace {

constexpr quint32 kEntriesPerFatSector = kSectorSize / 4;        // 128
constexpr quint32 kFatSlotsPerDifatSector = kEntriesPerFatSector - 1; // 127, the last slot links on
constexpr int kDirEntrySize = 128;
constexpr int kEntriesPerDirSector = kSectorSize / kDirEntrySize;  // 4

enum class SectorKind : quint8 { kUnset, kFat, kDifat, kDirectory, kMiniFat, kContainer, kStream };

// A sector's role, recorded at allocation, lets the write loop regenerate the sector's bytes later
// without storing them.
struct SectorContent {
    SectorKind kind = SectorKind::kUnset;
    quint32 entry = 0; // directory index, for stream sectors
    quint32 piece = 0; // which 512-byte piece of its table or stream
};

// Hands out sector numbers from 0 upwards. Reaching 128 * k makes that sector FAT sector k
// (and, past the header's 109 slots, the next one a DIFAT sector) before any data gets it.
class SectorAllocator {
public:
    // The first call finds no sectors yet, so it reserves sector 0 as FAT sector 0 and returns 1.
    // This is why the header names sector 1 as the first directory sector.
    quint32 Allocate(SectorKind kind, quint32 entry, quint32 piece)
    {
        for (;;) {
            const quint32 sector = quint32(contents.size());
            if (sector % kEntriesPerFatSector == 0) {
                const quint32 k = sector / kEntriesPerFatSector;
                fatSectors.push_back(sector);
                contents.push_back({SectorKind::kFat, 0, k});
                // Example: k = 109 is the first FAT sector the header slots cannot name. Sector
                // 13952 therefore becomes FAT 109 and sector 13953 becomes DIFAT 0. The next DIFAT
                // sector comes with k = 236.
                if (k >= kHeaderDifatSlots && (k - kHeaderDifatSlots) % kFatSlotsPerDifatSector == 0) {
                    difatSectors.push_back(quint32(contents.size()));
                    contents.push_back({SectorKind::kDifat, 0, quint32(difatSectors.size() - 1)});
                }
                // Checks the next number again; it follows a reserved sector and so is no multiple
                // of 128, and the caller's data takes it.
                continue;
            }
            contents.push_back({kind, entry, piece});
            return sector;
        }
    }

    std::vector<SectorContent> contents;
    std::vector<quint32> fatSectors;
    std::vector<quint32> difatSectors;
};

// Each sector in the chain points to the next, and the last to kEndOfChain. An empty chain writes
// nothing. The table must already cover every number in the chain.
void LinkChain(std::vector<qint32>& table, const std::vector<quint32>& chain)
{
    for (size_t i = 0; i < chain.size(); ++i)
        table[chain[i]] = i + 1 < chain.size() ? qint32(chain[i + 1]) : kEndOfChain;
}

// Rounds up: CeilDiv(4097, 512) is 9, and a zero length gives 0 pieces.
quint32 CeilDiv(quint64 a, quint64 b) { return quint32((a + b - 1) / b); }

// A zero-length stream is neither mini nor regular. It keeps start kEndOfChain and size 0 and
// takes no sector.
bool IsMiniStream(const DirEntry& e) { return e.type == DirEntryType::kStream && e.size > 0 && e.size < kMiniStreamCutoff; }
bool IsRegularStream(const DirEntry& e) { return e.type == DirEntryType::kStream && e.size >= kMiniStreamCutoff; }

// Writes the 128 four-byte entries of one table sector; entries past the table's end are written
// as free.
void AppendTableSector(QByteArray& out, const std::vector<qint32>& table, quint32 piece)
{
    for (quint32 i = 0; i < kEntriesPerFatSector; ++i) {
        const size_t at = size_t(piece) * kEntriesPerFatSector + i;
        AppendI32(out, at < table.size() ? table[at] : kFreeSector);
    }
}

void AppendDirEntry(QByteArray& out, const DirEntry* e)
{
    const qsizetype at = out.size();
    out.append(kDirEntrySize, '\0');
    char* p = out.data() + at;
    if (!e) { // an unused slot: all zero but the three links
        PutU32(p + 68, quint32(kNoEntry));
        PutU32(p + 72, quint32(kNoEntry));
        PutU32(p + 76, quint32(kNoEntry));
        return;
    }
    for (int i = 0; i < e->name.size() && i < 31; ++i)
        PutU16(p + 2 * i, e->name.at(i).unicode());
    // Byte count of the name plus its terminating zero unit; a 10-unit name gives 22, and names
    // are cut to 31 units so the field stays within 64.
    PutU16(p + 64, quint16((std::min<qsizetype>(e->name.size(), 31) + 1) * 2));
    p[66] = char(e->type);
    p[67] = 1; // black
    PutU32(p + 68, quint32(e->left));
    PutU32(p + 72, quint32(e->right));
    PutU32(p + 76, quint32(e->child));
    PutU32(p + 116, quint32(e->startSector));
    PutU32(p + 120, e->size);
}

// The FAT sector count, the mini FAT start and count, the first DIFAT sector and count, and the
// first 109 FAT sector numbers are all known only after allocation, which is why the header is
// built afterwards.
QByteArray BuildHeader(const SectorAllocator& alloc, qint32 firstMiniFat, quint32 miniFatCount)
{
    QByteArray h;
    h.reserve(kSectorSize);
    h.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.append(16, '\0');                 // class id
    AppendU16(h, 0x003B);               // minor version
    AppendU16(h, 3);                    // major version
    AppendU16(h, 0xFFFE);               // byte order
    AppendU16(h, 9);                    // sector shift
    AppendU32(h, 6);                    // mini sector shift (and the first reserved bytes)
    AppendU32(h, 0);                    // reserved
    AppendU32(h, 0);                    // directory sectors (always 0 in version 3)
    AppendU32(h, quint32(alloc.fatSectors.size()));
    AppendU32(h, 1);                    // first directory sector
    AppendU32(h, 0);                    // transaction signature
    AppendU32(h, kMiniStreamCutoff);
    AppendI32(h, firstMiniFat);
    AppendU32(h, miniFatCount);
    AppendI32(h, alloc.difatSectors.empty() ? kEndOfChain : qint32(alloc.difatSectors.front()));
    AppendU32(h, quint32(alloc.difatSectors.size()));
    for (int i = 0; i < kHeaderDifatSlots; ++i)
        AppendI32(h, size_t(i) < alloc.fatSectors.size() ? qint32(alloc.fatSectors[i]) : kFreeSector);
    return h;
}

// DIFAT sector j lists FAT sectors 109 + 127j through 109 + 127j + 126, padded with free entries.
// Its last slot holds the number of DIFAT sector j + 1, or end of chain.
void AppendDifatSector(QByteArray& out, const SectorAllocator& alloc, quint32 j)
{
    const size_t first = kHeaderDifatSlots + size_t(j) * kFatSlotsPerDifatSector;
    for (size_t i = 0; i < kFatSlotsPerDifatSector; ++i) {
        const size_t k = first + i;
        AppendI32(out, k < alloc.fatSectors.size() ? qint32(alloc.fatSectors[k]) : kFreeSector);
    }
    AppendI32(out, j + 1 < alloc.difatSectors.size() ? qint32(alloc.difatSectors[j + 1]) : kEndOfChain);
}

// Example: a 700-byte stream gives piece 1 as its last 188 bytes followed by 324 zero bytes, so
// every sector is exactly 512 bytes.
void AppendDataPiece(QByteArray& out, const QByteArray& data, quint32 piece)
{
    const qsizetype from = qsizetype(piece) * kSectorSize;
    const qsizetype n = std::min<qsizetype>(kSectorSize, data.size() - from);
    out.append(data.constData() + from, n);
    out.append(kSectorSize - n, '\0');
}

} // namespace

bool WriteCompoundDocument(QIODevice& out, std::vector<DirEntry>& entries,
                           const std::vector<QByteArray>& streamData)
{
    // Sizes are taken from streamData, overwriting whatever the caller set. streamData needs an
    // element for every entry index.
    for (size_t i = 0; i < entries.size(); ++i) {
        DirEntry& e = entries[i];
        e.startSector = kEndOfChain;
        e.size = e.type == DirEntryType::kStream ? quint32(streamData[i].size()) : 0;
    }

    // Mini streams: consecutive mini sectors in directory order, one container for all.
    std::vector<qint32> miniFat;
    QByteArray container;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!IsMiniStream(entries[i]))
            continue;
        // The container always grows in whole 64-byte mini sectors, so its size divided by 64 is
        // the next free mini sector.
        const quint32 first = quint32(container.size() / kMiniSectorSize);
        const quint32 count = CeilDiv(entries[i].size, kMiniSectorSize);
        entries[i].startSector = qint32(first);
        std::vector<quint32> chain(count);
        for (quint32 k = 0; k < count; ++k)
            chain[k] = first + k;
        // Example: a first stream of 100 bytes takes mini sectors 0 and 1, the mini FAT grows to 2
        // entries, and the container to 128 bytes.
        miniFat.resize(size_t(first + count), kFreeSector);
        LinkChain(miniFat, chain);
        container.append(streamData[i]);
        container.append(int(count) * kMiniSectorSize - streamData[i].size(), '\0');
    }
    // The mini FAT is padded to whole sectors of 128 entries, and every unused entry is free.
    const quint32 miniFatSectorCount = CeilDiv(miniFat.size(), kEntriesPerFatSector);
    miniFat.resize(size_t(miniFatSectorCount) * kEntriesPerFatSector, kFreeSector);

    SectorAllocator alloc;
    std::vector<std::vector<quint32>> chains;
    // The first directory sector is allocated before anything else, so it always gets sector 1.
    std::vector<quint32> dirChain{alloc.Allocate(SectorKind::kDirectory, 0, 0)};

    std::vector<quint32> containerChain;
    std::vector<quint32> miniFatChain;
    // Only the container's first sector comes before the mini FAT sectors; the rest of the
    // container follows them.
    if (!container.isEmpty()) {
        const quint32 containerSectors = CeilDiv(container.size(), kSectorSize);
        containerChain.push_back(alloc.Allocate(SectorKind::kContainer, 0, 0));
        for (quint32 k = 0; k < miniFatSectorCount; ++k)
            miniFatChain.push_back(alloc.Allocate(SectorKind::kMiniFat, 0, k));
        for (quint32 k = 1; k < containerSectors; ++k)
            containerChain.push_back(alloc.Allocate(SectorKind::kContainer, 0, k));
        // The root entry, index 0, owns the container as its stream data.
        entries[0].startSector = qint32(containerChain.front());
        entries[0].size = quint32(container.size());
    }

    // Each regular stream gets consecutive numbers, broken only where a FAT or DIFAT sector is
    // reserved in between.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!IsRegularStream(entries[i]))
            continue;
        std::vector<quint32> chain;
        const quint32 count = CeilDiv(entries[i].size, kSectorSize);
        chain.reserve(count);
        for (quint32 k = 0; k < count; ++k)
            chain.push_back(alloc.Allocate(SectorKind::kStream, quint32(i), k));
        entries[i].startSector = qint32(chain.front());
        chains.push_back(std::move(chain));
    }

    // Example: 6 entries need 2 directory sectors; the second is allocated last, after all stream
    // data.
    const quint32 dirSectors = CeilDiv(entries.size(), kEntriesPerDirSector);
    for (quint32 k = 1; k < dirSectors; ++k)
        dirChain.push_back(alloc.Allocate(SectorKind::kDirectory, 0, k));

    // Covers every allocated number, because a new FAT sector is reserved whenever numbering
    // reaches a multiple of 128.
    std::vector<qint32> fat(alloc.fatSectors.size() * kEntriesPerFatSector, kFreeSector);
    for (quint32 s : alloc.fatSectors)
        fat[s] = kFatSectorMark;
    for (quint32 s : alloc.difatSectors)
        fat[s] = kDifatSectorMark;
    LinkChain(fat, dirChain);
    LinkChain(fat, containerChain);
    LinkChain(fat, miniFatChain);
    for (const auto& chain : chains)
        LinkChain(fat, chain);

    QByteArray buffer = BuildHeader(alloc, miniFatChain.empty() ? kEndOfChain : qint32(miniFatChain.front()),
                                    miniFatSectorCount);
    // Output is written in chunks of at least 128 KiB, so the buffer stays bounded however large
    // the streams are.
    constexpr qsizetype kFlushAt = 256 * kSectorSize;
    buffer.reserve(kFlushAt + kSectorSize);
    for (const SectorContent& c : alloc.contents) {
        switch (c.kind) {
        case SectorKind::kFat:
            AppendTableSector(buffer, fat, c.piece);
            break;
        case SectorKind::kDifat:
            AppendDifatSector(buffer, alloc, c.piece);
            break;
        case SectorKind::kMiniFat:
            AppendTableSector(buffer, miniFat, c.piece);
            break;
        case SectorKind::kDirectory:
            for (quint32 k = 0; k < kEntriesPerDirSector; ++k) {
                const size_t at = size_t(c.piece) * kEntriesPerDirSector + k;
                AppendDirEntry(buffer, at < entries.size() ? &entries[at] : nullptr);
            }
            break;
        case SectorKind::kContainer:
            AppendDataPiece(buffer, container, c.piece);
            break;
        case SectorKind::kStream:
            AppendDataPiece(buffer, streamData[c.entry], c.piece);
            break;
        // The allocator never records kUnset; if one were met, writing stops and false is
        // returned.
        case SectorKind::kUnset:
            return false;
        }
        if (buffer.size() >= kFlushAt) {
            if (out.write(buffer) != buffer.size())
                return false;
            buffer.resize(0);
        }
    }
    // Writes whatever remains after the last full chunk.
    return buffer.isEmpty() || out.write(buffer) == buffer.size();
}

} // namespace workbook
