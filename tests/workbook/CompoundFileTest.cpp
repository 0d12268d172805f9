// The container: header, FAT and DIFAT, mini stream and mini FAT, directory, checked byte by
// byte with the tests' own parser and read back by olefile.
#include "WorkbookTestUtil.h"
#include "support/TestSupport.h"
#include "workbook/StorageWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace workbook;
using namespace wbtest;

namespace {

// Deterministic bytes from a 32-bit xorshift with a fixed seed, so every run writes and compares
// the same data; each byte is the low byte of the state.
QByteArray Pattern(qsizetype size)
{
    QByteArray data(size, '\0');
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) { // xorshift: no two sectors alike
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = char(x);
    }
    return data;
}

// The && chain stops at the first failing step, so false covers create, make, write or commit
// alike.
bool WriteOneStream(const QString& path, const QByteArray& data)
{
    StorageWriter w;
    return w.CreateCompoundFile(path) && w.MakeWorkbookStream() == kStorageOk &&
           w.WriteWorkbookStream(data) == kStorageOk && w.CommitCompoundFile();
}

// Sector numbers a regular stream of `count` sectors gets from sector 2 on: FAT sectors sit
// at 128 * k, and after FAT sector 109 + 127 * j comes DIFAT sector j.
std::vector<quint32> ExpectedStreamSectors(quint32 count)
{
    std::vector<quint32> out;
    // Sector 0 is the first FAT sector and sector 1 the directory, so stream sectors start at 2.
    for (quint32 s = 2; out.size() < count; ++s) {
        if (s % 128 == 0)
            continue;
        // With 109 FAT sectors in the header, FAT sector 109 lands at 13952 and DIFAT sector 0 at
        // 13953; the next DIFAT sector follows FAT sector 236 at 30209.
        if (s % 128 == 1 && s / 128 >= 109 && (s / 128 - 109) % 127 == 0)
            continue;
        out.push_back(s);
    }
    return out;
}

class CompoundSizes : public ::testing::TestWithParam<qsizetype> {};

TEST_P(CompoundSizes, LayoutIsExactAndOlefileReadsTheStream)
{
    const qsizetype n = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.xls"));
    const QByteArray data = Pattern(n);
    ASSERT_TRUE(WriteOneStream(path, data));
    const QByteArray bytes = testsupport::ReadAll(path);
    const CfbFile f = ParseCfb(bytes);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();

    // Header fields.
    EXPECT_EQ(U16(bytes, 24), 0x003B);
    EXPECT_EQ(U16(bytes, 26), 3);
    EXPECT_EQ(U16(bytes, 28), 0xFFFE);
    EXPECT_EQ(U16(bytes, 30), 9);
    EXPECT_EQ(U32(bytes, 32), 6u);
    EXPECT_EQ(U32(bytes, 40), 0u);
    EXPECT_EQ(U32(bytes, 48), 1u);
    EXPECT_EQ(U32(bytes, 56), 4096u);

    // FAT sectors: sector 128 * k; the first 109 in the header, the rest in DIFAT sectors.
    const quint32 fatCount = U32(bytes, 44);
    // The 512-byte header is not a sector: an empty stream gives a 1536-byte file of 2 sectors.
    const quint32 sectors = quint32(bytes.size() / 512 - 1);
    // Each FAT sector maps 128 sectors, so the count rounds up: 130 sectors need 2.
    EXPECT_EQ(fatCount, (sectors + 127) / 128);
    for (quint32 k = 0; k < fatCount; ++k) {
        ASSERT_EQ(f.fatSectors[k], 128 * k);
        EXPECT_EQ(f.fat[128 * k], -3);
    }
    for (int i = int(fatCount); i < 109; ++i)
        EXPECT_EQ(I32(bytes, 76 + 4 * i), -1) << "DIFAT slot " << i;
    // The header holds 109 FAT sector numbers and each DIFAT sector 127 more: 110 to 236 FAT
    // sectors need one DIFAT sector, 237 need two.
    const quint32 difatCount = fatCount > 109 ? (fatCount - 109 + 126) / 127 : 0;
    // 109 FAT sectors cover 13952 sectors, 7,143,424 bytes, so 8,000,000 bytes already exceed the
    // header's slots.
    if (n >= 8000000)
        EXPECT_GT(difatCount, 0u) << "the large cases must need DIFAT sectors";
    EXPECT_EQ(U32(bytes, 72), difatCount);
    if (difatCount == 0) {
        EXPECT_EQ(I32(bytes, 68), -2);
    } else {
        // The first DIFAT sector follows FAT sector 109 at 13953 and is marked -4 in the FAT; its
        // first slot names FAT sector 13952.
        EXPECT_EQ(U32(bytes, 68), 128u * 109 + 1);
        EXPECT_EQ(f.fat[128 * 109 + 1], -4);
        const QByteArray difat = f.Sector(128 * 109 + 1);
        EXPECT_EQ(U32(difat, 0), 128u * 109);
        // Slots up to 126 past the last FAT sector are free; bytes 508 to 511 link to the next
        // DIFAT sector.
        for (quint32 i = fatCount - 109; i < 127; ++i)
            EXPECT_EQ(I32(difat, 4 * i), -1);
    }

    // Directory: root and "Workbook".
    ASSERT_EQ(f.entries.size(), 2u);
    const CfbEntry& root = f.entries[0];
    const CfbEntry& wb = f.entries[1];
    EXPECT_EQ(root.name, QStringLiteral("Root Entry"));
    // Sizes count UTF-16 bytes with the terminating null: the 10 characters of Root Entry give 22,
    // the 8 of Workbook give 18.
    EXPECT_EQ(root.nameSize, 22);
    EXPECT_EQ(root.type, 5);
    EXPECT_EQ(root.colour, 1);
    EXPECT_EQ(root.child, 1);
    EXPECT_EQ(f.fat[1], -2); // the directory fits one sector
    EXPECT_EQ(wb.name, QStringLiteral("Workbook"));
    EXPECT_EQ(wb.nameSize, 18);
    EXPECT_EQ(wb.type, 2);
    EXPECT_EQ(wb.colour, 1);
    EXPECT_EQ(wb.left, -1);
    EXPECT_EQ(wb.right, -1);
    EXPECT_EQ(wb.child, -1);
    EXPECT_EQ(wb.size, quint32(n));

    if (n == 0) {
        // An empty stream takes no sectors, leaving only a FAT sector and the directory.
        EXPECT_EQ(wb.start, -2);
        EXPECT_EQ(root.start, -2);
        EXPECT_EQ(sectors, 2u);
    } else if (n < 4096) {
        // Sector 2 starts the mini-stream container, sector 3 is the mini FAT, 4.. the rest.
        const quint32 m = quint32((n + 63) / 64);
        const quint32 containerSectors = (m * 64 + 511) / 512;
        EXPECT_EQ(root.start, 2);
        EXPECT_EQ(root.size, m * 64);
        EXPECT_EQ(U32(bytes, 60), 3u);
        EXPECT_EQ(U32(bytes, 64), 1u);
        EXPECT_EQ(f.fat[3], -2);
        // The container skips sector 3, which the mini FAT took after the container's first
        // sector.
        std::vector<quint32> expected{2};
        for (quint32 k = 1; k < containerSectors; ++k)
            expected.push_back(3 + k);
        EXPECT_EQ(f.Chain(2, f.fat), expected);
        EXPECT_EQ(wb.start, 0);
        // Mini sectors chain 0 to m-1 in order and end with -2; the rest of the sector's 128
        // entries stay free.
        for (quint32 i = 0; i < m; ++i)
            EXPECT_EQ(f.miniFat[i], i + 1 < m ? qint32(i + 1) : -2);
        for (quint32 i = m; i < 128; ++i)
            EXPECT_EQ(f.miniFat[i], -1);
    } else {
        // From 4096 bytes up there is no mini stream; n = 4096 fills sectors 2 to 9.
        EXPECT_EQ(wb.start, 2);
        EXPECT_EQ(root.start, -2);
        EXPECT_EQ(root.size, 0u);
        EXPECT_EQ(I32(bytes, 60), -2);
        EXPECT_EQ(U32(bytes, 64), 0u);
        EXPECT_EQ(f.Chain(2, f.fat), ExpectedStreamSectors(quint32((n + 511) / 512)));
    }
    // Every sector is used: nothing in the FAT is free below the file's end.
    for (quint32 s = 0; s < sectors; ++s)
        EXPECT_NE(f.fat[s], -1) << "sector " << s;

    // The tests' parser reassembles the stream; olefile then reads the same file independently.
    EXPECT_EQ(f.StreamData(wb), data);
    const OleView ole = ReadWithOlefile(path);
    ASSERT_TRUE(ole.error.isEmpty()) << ole.error.toStdString();
    ASSERT_EQ(ole.streams.size(), 1u);
    EXPECT_EQ(ole.streams[0].first, QStringLiteral("Workbook"));
    EXPECT_EQ(ole.streams[0].second.first, n);
    EXPECT_EQ(ole.streams[0].second.second, Sha256Hex(data));
}

// Sizes sit on boundaries: empty, smallest and largest mini streams, the first regular stream, one
// crossing FAT sector 128, and two that need DIFAT sectors.
INSTANTIATE_TEST_SUITE_P(StreamSizes, CompoundSizes,
                         ::testing::Values(0, 1, 4095, 4096, 64513, 8000000, 8 * 1024 * 1024 + 300));

// 64513 bytes need 127 sectors (126 × 512 = 64512, plus one byte); sectors 2 to 127 give 126, 128
// is the second FAT sector, so the last piece lands at 129 and header slot 80 names 128.
TEST(CompoundFile, StreamOf64513BytesPutsPiece127BehindTheSecondFatSector)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.xls"));
    ASSERT_TRUE(WriteOneStream(path, Pattern(64513)));
    const CfbFile f = ParseCfb(testsupport::ReadAll(path));
    const std::vector<quint32> chain = f.Chain(2, f.fat);
    ASSERT_EQ(chain.size(), 127u);
    EXPECT_EQ(chain[125], 127u);
    EXPECT_EQ(chain[126], 129u);
    EXPECT_EQ(f.HeaderU32(44), 2u);
    EXPECT_EQ(f.HeaderU32(80), 128u);
}

TEST(CompoundFile, EntryNamesAndPaths)
{
    QTemporaryDir dir;
    StorageWriter w;
    EXPECT_EQ(w.MakeWorkbookStream(), kStorageMissing); // nothing open
    ASSERT_TRUE(w.CreateCompoundFile(dir.filePath(QStringLiteral("n.xls"))));
    EXPECT_EQ(w.MakeWorkbookStream(), kStorageOk);
    EXPECT_EQ(w.MakeWorkbookStream(), kStorageNameTaken);
    // Each entry's name field is 32 UTF-16 units including the null, so 31 characters is the
    // longest name.
    EXPECT_EQ(w.AddDirEntry(QString(32, QLatin1Char('x')), DirEntryType::kStream), kStorageNameTooLong);
    EXPECT_EQ(w.AddDirEntry(QString(31, QLatin1Char('x')), DirEntryType::kStream), kStorageOk);
    EXPECT_EQ(w.AddDirEntry(QString(), DirEntryType::kStream), kStorageEmptyName);
    EXPECT_EQ(w.AddDirEntry(QStringLiteral("A\\"), DirEntryType::kStream), kStorageEmptyName);
    EXPECT_EQ(w.ChangeStorage(QStringLiteral("Missing")), kStorageMissing);
    EXPECT_EQ(w.ChangeStorage(QStringLiteral("Workbook")), kStorageMissing); // a stream, not a storage
    EXPECT_EQ(w.WriteWorkbookStream("x"), kStorageOk);
    EXPECT_EQ(w.ChangeStorage(QStringLiteral("..")), kStorageOk); // at the root already
    EXPECT_EQ(w.WriteWorkbookStream("x"), kStorageOk);
}

// Several storages and streams: a directory over two sectors, entries in (length, code unit)
// order, each storage's children as a search tree; olefile finds every stream.
TEST(CompoundFile, StoragesAndSeveralStreamsReadBackThroughOlefile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tree.ole"));
    StorageWriter w;
    ASSERT_TRUE(w.CreateCompoundFile(path));
    ASSERT_EQ(w.MakeWorkbookStream(), kStorageOk);
    // A path from the root creates Outer and Inner on the way, as the entry list below shows.
    ASSERT_EQ(w.AddDirEntry(QStringLiteral("\\Outer\\Inner\\Workbook"), DirEntryType::kStream), kStorageOk);
    ASSERT_EQ(w.MakeStorage(QStringLiteral("Zz")), kStorageOk);
    ASSERT_EQ(w.MakeStorage(QStringLiteral("B")), kStorageOk);
    ASSERT_EQ(w.AddDirEntry(QStringLiteral("B\\Workbook"), DirEntryType::kStream), kStorageOk);
    // 5000 bytes go to regular sectors, 100 and 7 to the mini stream.
    const QByteArray big = Pattern(5000), small = Pattern(100), tiny = Pattern(7);
    ASSERT_EQ(w.WriteWorkbookStream(big), kStorageOk);
    ASSERT_EQ(w.ChangeStorage(QStringLiteral("\\Outer\\Inner")), kStorageOk);
    ASSERT_EQ(w.WriteWorkbookStream(small), kStorageOk);
    ASSERT_EQ(w.ChangeStorage(QStringLiteral("\\")), kStorageOk);
    ASSERT_EQ(w.ChangeStorage(QStringLiteral("B")), kStorageOk);
    ASSERT_EQ(w.WriteWorkbookStream(tiny), kStorageOk);
    ASSERT_TRUE(w.CommitCompoundFile());

    const CfbFile f = ParseCfb(testsupport::ReadAll(path));
    ASSERT_TRUE(f.error.isEmpty());
    QStringList names;
    for (const CfbEntry& e : f.entries)
        names << e.name;
    // The whole directory sorts by name length, then code unit, regardless of parent: Inner comes
    // before Outer at equal length, and the root's Workbook sits at index 7.
    EXPECT_EQ(names, (QStringList{"Root Entry", "B", "Zz", "Inner", "Outer", "Workbook", "Workbook", "Workbook"}));
    // The root's children (B, Zz, Outer, Workbook): the middle one hangs from the root.
    EXPECT_EQ(f.entries[0].child, 4);
    EXPECT_EQ(f.entries[4].left, 2);
    EXPECT_EQ(f.entries[2].left, 1);
    EXPECT_EQ(f.entries[4].right, 7);
    EXPECT_EQ(f.entries[7].right, -1);

    const OleView ole = ReadWithOlefile(path);
    ASSERT_TRUE(ole.error.isEmpty()) << ole.error.toStdString();
    std::map<QString, QString> hashes;
    for (const auto& s : ole.streams)
        hashes[s.first] = s.second.second;
    EXPECT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[QStringLiteral("Workbook")], Sha256Hex(big));
    EXPECT_EQ(hashes[QStringLiteral("Outer/Inner/Workbook")], Sha256Hex(small));
    EXPECT_EQ(hashes[QStringLiteral("B/Workbook")], Sha256Hex(tiny));
    EXPECT_TRUE(ole.storages.contains(QStringLiteral("Zz")));
}

} // namespace
