/*
 * Tests the RAR extractor against archives made by a helper script, using the lsar and unar tools
 * as the reference. Listing and extraction must match what those tools report and write. Archives
 * with unsafe entries, links in the destination, cut data, no archive at all or sizes past the
 * limits must fail with an error text starting "Open Error", "Read Error" or "Extract Error", and
 * nothing may stay in the destination. The extraction limits are set for the whole process, so the
 * limit tests reset them to the defaults once they finish. A stop callback must end an extraction
 * partway through an entry.
 */
#include "core/archive/UnrarArchive.h"

#include "ArchiveFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace archivefixtures;

namespace {

// A non-ASCII path, used to check that names survive both listing and extraction unchanged.
const QString kChinese = QStringLiteral("skin/blue/Image/登录图片.bmp");

QJsonArray PackageEntries()
{
    // Covers folders listed before and after their files, a folder whose parents are not listed,
    // an empty file and a file four levels deep.
    return {Folder("lib"),
            File("lib/Quillet", "client program"),
            File("lib/SmsLocalConfig.xml", "<Config/>"),
            Folder("skin/blue/Image"),
            File("skin/blue/config.xml", "<skin/>"),
            File(kChinese, "BM 中文"),
            File("UpDate", ""),
            File("a/b/c/d/deep.txt", "deep")};
}

class UnrarArchiveTest : public ::testing::Test {
protected:
    // Each test works in its own temporary folder, which is removed along with the fixture.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(UnrarArchiveTest, WriterOutputPassesLsarCheck)
{
    const QString rar = Path("package.rar");
    // Checks the helper's output with lsar first, so a failure in the later tests points at the
    // extractor rather than at the writer.
    ASSERT_TRUE(WriteRar(rar, PackageEntries()));
    const auto tested = testsupport::RunProcess("lsar", {"-t", rar});
    EXPECT_EQ(tested.exitCode, 0) << tested.out.constData();
    const QList<LsarEntry> entries = LsarList(rar);
    ASSERT_EQ(entries.size(), PackageEntries().size());
    // Index 5 is kChinese in the order PackageEntries gives, and lsar lists the entries in that
    // order.
    EXPECT_EQ(entries[5].name, kChinese);
    EXPECT_EQ(entries[5].size, QStringLiteral("BM 中文").toUtf8().size());
    EXPECT_TRUE(entries[0].folder);
}

TEST_F(UnrarArchiveTest, ListsAndExtractsAsLsarAndUnarSeeIt)
{
    const QString rar = Path("package.rar");
    ASSERT_TRUE(WriteRar(rar, PackageEntries()));

    // Entry names must not depend on the process locale: read them under "C".
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The locale is restored before the assertion, so a failed listing cannot leave "C" set for
    // later tests.
    std::setlocale(LC_ALL, "C");
    core::UnrarArchive archive;
    const bool listed = archive.ListArchiveEntries(rar);
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(listed) << archive.ErrorText().toStdString();
    EXPECT_TRUE(archive.ErrorText().isEmpty());

    const QList<LsarEntry> lsar = LsarList(rar);
    // Entries are compared by position, so the listing order must match lsar's.
    ASSERT_EQ(archive.Entries().size(), static_cast<size_t>(lsar.size()));
    for (int i = 0; i < lsar.size(); ++i) {
        EXPECT_EQ(archive.Entries()[i].name, lsar[i].name);
        EXPECT_EQ(archive.Entries()[i].unpackedSize, static_cast<uint64_t>(lsar[i].size));
    }

    archive.SetArchivePath(rar);
    archive.SetDestFolder(Path("smsdownloads"));
    ASSERT_TRUE(archive.ExtractArchive()) << archive.ErrorText().toStdString();
    EXPECT_TRUE(archive.ErrorText().isEmpty());

    // -D keeps unar from wrapping its output in an extra folder, so both trees have the same
    // relative paths.
    const auto unar = testsupport::RunProcess("unar", {"-q", "-D", "-o", Path("by-unar"), rar});
    ASSERT_EQ(unar.exitCode, 0) << unar.err.constData();
    const auto ours = TreeOf(Path("smsdownloads"));
    // TreeOf marks folders as "<dir>" and links as "<link>", so the whole tree, contents included,
    // must be equal.
    EXPECT_EQ(ours, TreeOf(Path("by-unar")));
    EXPECT_EQ(ours.value(kChinese), QStringLiteral("BM 中文").toUtf8());
    EXPECT_EQ(ours.value("a/b/c/d/deep.txt"), "deep");
    EXPECT_EQ(ours.value("lib"), "<dir>");
}

struct UnsafeCase {
    const char* what;
    QJsonObject entry;
};

TEST_F(UnrarArchiveTest, UnsafeEntriesFailAndNothingStays)
{
    const std::vector<UnsafeCase> cases = {
        {"dot-dot", File("../evil", "bad")},
        {"dot-dot inside", File("lib/../../evil", "bad")},
        {"absolute", File(Path("evil"), "bad")},
        {"symbolic link", Symlink("lib/link", Path("target"))},
        {"device", CharDevice("lib/dev")},
    };
    for (const UnsafeCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const QString rar = work.filePath("bad.rar");
        // Good entries before and after the bad one: the ones before must be taken away again.
        ASSERT_TRUE(WriteRar(rar, {File("lib/Quillet", "client"), c.entry, File("UpDate", "updater")}));
        // The destination's parent does not exist yet, so the checks also show that no "out/evil"
        // escapes next to it.
        const QString dest = work.filePath("out/smsdownloads");

        core::UnrarArchive archive;
        archive.SetArchivePath(rar);
        archive.SetDestFolder(dest);
        EXPECT_FALSE(archive.ExtractArchive());
        // Only the prefix is fixed. The rest of the text depends on the case.
        EXPECT_TRUE(archive.ErrorText().startsWith("Extract Error: ")) << archive.ErrorText().toStdString();
        EXPECT_TRUE(TreeOf(dest).isEmpty()) << TreeOf(dest).keys().join(' ').toStdString();
        // The whole work folder is scanned to catch an entry written beside the destination
        // instead of inside it.
        const auto everything = TreeOf(work.path());
        EXPECT_FALSE(everything.contains("evil"));
        EXPECT_FALSE(everything.contains("out/evil"));
        // The absolute-path case points into the fixture's folder, so that folder is checked as
        // well.
        EXPECT_FALSE(QFileInfo::exists(Path("evil")));
    }
}

TEST_F(UnrarArchiveTest, DoesNotWriteThroughALinkInTheDestination)
{
    const QString rar = Path("package.rar");
    ASSERT_TRUE(WriteRar(rar, {File("lib/Quillet", "new client")}));
    const QString dest = Path("smsdownloads");
    const QString outside = Path("outside");
    ASSERT_TRUE(QDir().mkpath(dest));
    ASSERT_TRUE(QDir().mkpath(outside));
    // lib inside the destination is a link to a folder outside. Writing lib/Quillet through it
    // would land the file there.
    ASSERT_TRUE(QFile::link(outside, dest + "/lib"));

    core::UnrarArchive archive;
    archive.SetArchivePath(rar);
    archive.SetDestFolder(dest);
    EXPECT_FALSE(archive.ExtractArchive());
    // The extraction fails, and the folder behind the link stays empty.
    EXPECT_TRUE(TreeOf(outside).isEmpty());
}

TEST_F(UnrarArchiveTest, TruncatedArchiveFailsAndLeavesNoFiles)
{
    const QString whole = Path("whole.rar");
    // Two entries of 4000 bytes each, so the cut at 2000 falls in the first entry's data and size
    // − 1000 falls in the second's.
    const QJsonArray entries{File("lib/Quillet", QString(4000, 'q')), File("UpDate", QString(4000, 'u'))};
    ASSERT_TRUE(WriteRar(whole, entries));
    const qint64 size = QFileInfo(whole).size();
    // Cut inside the second entry's data, and inside the first one's.
    for (const qint64 cut : {size - 1000, qint64(2000)}) {
        SCOPED_TRACE(cut);
        const QString rar = Path(QStringLiteral("cut%1.rar").arg(cut));
        ASSERT_TRUE(WriteRar(rar, entries, static_cast<int>(cut)));
        EXPECT_NE(testsupport::RunProcess("lsar", {"-t", rar}).exitCode, 0); // lsar agrees it is broken

        core::UnrarArchive archive;
        // A cut archive fails at listing with a read error as well as at extraction.
        EXPECT_FALSE(archive.ListArchiveEntries(rar));
        EXPECT_TRUE(archive.ErrorText().startsWith("Read Error: ")) << archive.ErrorText().toStdString();

        const QString dest = Path(QStringLiteral("dest%1").arg(cut));
        archive.SetArchivePath(rar);
        archive.SetDestFolder(dest);
        EXPECT_FALSE(archive.ExtractArchive());
        EXPECT_TRUE(archive.ErrorText().startsWith("Extract Error: ")) << archive.ErrorText().toStdString();
        // Neither entry stays, not even the first one when only the second is cut.
        EXPECT_TRUE(TreeOf(dest).isEmpty()) << TreeOf(dest).keys().join(' ').toStdString();
    }
}

TEST_F(UnrarArchiveTest, NoArchiveGivesTheOpenError)
{
    const QString page = Path("smsdownloads.rar");
    // A text page saved under a .rar name. It, a missing path and an empty path must all give the
    // same open error.
    ASSERT_TRUE(testsupport::WriteAll(page, "<html><body>404 Not Found</body></html>"));
    for (const QString& path : {page, Path("missing.rar"), QString()}) {
        core::UnrarArchive archive;
        EXPECT_FALSE(archive.ListArchiveEntries(path));
        EXPECT_EQ(archive.ErrorText(), "Open Error: Failed to open RAR file");
        archive.SetArchivePath(path);
        archive.SetDestFolder(Path("dest"));
        EXPECT_FALSE(archive.ExtractArchive());
        EXPECT_EQ(archive.ErrorText(), "Open Error: Failed to open RAR file");
        // The destination folder is not created when the archive cannot be opened.
        EXPECT_FALSE(QFileInfo::exists(Path("dest")));
    }
}

TEST_F(UnrarArchiveTest, FailedOpenForgetsTheEarlierList)
{
    const QString rar = Path("good.rar");
    ASSERT_TRUE(WriteRar(rar, QJsonArray{File("lib/Quillet", "x")}));
    core::UnrarArchive archive;
    ASSERT_TRUE(archive.ListArchiveEntries(rar));
    ASSERT_EQ(archive.Entries().size(), 1u);
    // The failed open clears the list from the earlier successful call.
    EXPECT_FALSE(archive.ListArchiveEntries(Path("missing.rar")));
    EXPECT_TRUE(archive.Entries().empty());
}

TEST_F(UnrarArchiveTest, ExistingFilesAreReplacedAndExecutableBitsKept)
{
    const QString rar = Path("package.rar");
    QJsonObject program = File("lib/Mendrel", "#!/bin/sh\n");
    // The mode goes to the writer. Only this entry should come out executable.
    program.insert("mode", "755");
    ASSERT_TRUE(WriteRar(rar, {File("lib/Quillet", "new"), program}));
    const QString dest = Path("smsdownloads");
    ASSERT_TRUE(QDir().mkpath(dest + "/lib"));
    // The older file is longer than the new data. Reading back exactly "new" shows the file was
    // replaced, with none of the old tail left behind.
    ASSERT_TRUE(testsupport::WriteAll(dest + "/lib/Quillet", "an older and longer client"));
    core::UnrarArchive archive;
    archive.SetArchivePath(rar);
    archive.SetDestFolder(dest);
    ASSERT_TRUE(archive.ExtractArchive()) << archive.ErrorText().toStdString();
    EXPECT_EQ(testsupport::ReadAll(dest + "/lib/Quillet"), "new");
    EXPECT_FALSE(QFileInfo(dest + "/lib/Quillet").isExecutable());
    EXPECT_TRUE(QFileInfo(dest + "/lib/Mendrel").isExecutable());
}

} // namespace

namespace {

// Archives past the extraction limits: refused by their headers before anything is written, or
// stopped once what is written passes the limit; the error names the limit, nothing stays.
TEST_F(UnrarArchiveTest, ExtractionLimits)
{
    // Writes dataBytes of data but puts `announced` in the entry's header as its unpacked size.
    auto Sized = [](const QString& name, int dataBytes, qint64 announced) {
        QJsonObject entry = File(name, QString(dataBytes, 'x'));
        entry.insert("unpacked_size", announced);
        return entry;
    };
    struct Case {
        const char* name;
        QJsonArray entries;
        bool shippedLimits;
        const char* error;
        bool createsFolder; // stopped while writing: the folder was made, and is emptied again
    };
    QJsonArray manyEntries;
    for (int i = 0; i < 6; ++i)
        manyEntries.append(File(QStringLiteral("f%1").arg(i), "x"));
    // The cases compare against the limits: 3 GiB announced exceeds the shipped 2147483648 bytes;
    // two entries announcing 20 KiB each (40960) exceed 32768; 256 KiB written behind a 10-byte
    // header is caught only while writing; six entries exceed the limit of 5.
    const Case cases[] = {
        {"announces 3 GiB", {File("a", "ok"), Sized("big", 10, qint64(3) << 30)}, true,
         "Extract Error: archive too large: more than 2147483648 bytes", false},
        {"announces past a lowered limit", {Sized("a", 10, 20 * 1024), Sized("b", 10, 20 * 1024)}, false,
         "Extract Error: archive too large: more than 32768 bytes", false},
        {"understates", {File("first", "kept?"), Sized("liar", 256 * 1024, 10)}, false,
         "Extract Error: archive too large: more than 32768 bytes", true},
        {"too many entries", manyEntries, false, "Extract Error: archive too large: more than 5 entries", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ExtractionLimits limits;
        // Every case but the first lowers the limits to 32 KiB and 5 entries.
        if (!c.shippedLimits) {
            limits.bytes = 32 * 1024;
            limits.entries = 5;
        }
        core::SetExtractionLimits(limits);
        // The hash of the case name gives each case its own archive and destination names.
        const QString rar = Path(QStringLiteral("%1.rar").arg(qHash(QLatin1String(c.name))));
        ASSERT_TRUE(WriteRar(rar, c.entries));
        const QString dest = Path(QStringLiteral("dest-%1").arg(qHash(QLatin1String(c.name))));
        core::UnrarArchive archive;
        archive.SetArchivePath(rar);
        archive.SetDestFolder(dest);
        EXPECT_FALSE(archive.ExtractArchive());
        EXPECT_EQ(archive.ErrorText().toStdString(), c.error);
        EXPECT_EQ(QFileInfo::exists(dest), c.createsFolder);
        EXPECT_TRUE(TreeOf(dest).isEmpty()) << TreeOf(dest).keys().join(' ').toStdString();
    }
    // Back to the defaults, so the exact-fit check and later tests start from the shipped limits.
    core::SetExtractionLimits({});

    // At the limits exactly, the archive is extracted.
    core::SetExtractionLimits({1024, 2});
    const QString rar = Path("fits.rar");
    ASSERT_TRUE(WriteRar(rar, {File("a", QString(512, 'a')), File("b", QString(512, 'b'))}));
    core::UnrarArchive archive;
    archive.SetArchivePath(rar);
    archive.SetDestFolder(Path("fits"));
    EXPECT_TRUE(archive.ExtractArchive()) << archive.ErrorText().toStdString();
    EXPECT_EQ(TreeOf(Path("fits")).size(), 2);
    // Reset again, so tests after this one see the shipped limits.
    core::SetExtractionLimits({});
}

} // namespace

namespace {

// A stop asked for while one large entry is written: the extraction stops at its next block of
// data, inside the entry, and takes away what it wrote; a stop asked for before the first header
// writes nothing at all.
TEST_F(UnrarArchiveTest, AStopRequestEndsTheExtractionInsideAnEntry)
{
    // 8 MiB, large enough that the entry is written in more than one block, so a stop can land
    // inside it.
    constexpr qint64 kEntryBytes = qint64(8) << 20;
    const QString source = Path("big.bin");
    {
        QFile big(source);
        // The file is resized without being written, giving 8 MiB of zero bytes for the entry's
        // data.
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kEntryBytes));
    }
    const QString rar = Path("big.rar");
    ASSERT_TRUE(WriteRar(rar, {File("lib/Quillet", "client program"),
                               QJsonObject{{"name", "lib/big.bin"}, {"type", "file"}, {"path", source}}}));
    const QString dest = Path("dest");
    const QString unpacked = dest + "/lib/big.bin";

    core::UnrarArchive archive;
    archive.SetArchivePath(rar);
    archive.SetDestFolder(dest);
    qint64 writtenAtStop = -1;
    // The callback says no until some of big.bin is on disk, then records that size and asks to
    // stop. The recorded size shows where the stop took effect.
    archive.SetStopRequest([&] {
        const qint64 written = QFileInfo(unpacked).size();
        if (written == 0)
            return false;
        writtenAtStop = written;
        return true;
    });
    EXPECT_FALSE(archive.ExtractArchive());
    EXPECT_EQ(archive.ErrorText().toStdString(), core::kUnrarStoppedError);
    EXPECT_GT(writtenAtStop, 0);
    // A size below the full 8 MiB shows the stop was honoured partway through the entry.
    EXPECT_LT(writtenAtStop, kEntryBytes) << "asked only once the entry was whole";
    EXPECT_TRUE(TreeOf(dest).isEmpty()) << TreeOf(dest).keys().join(' ').toStdString();

    // This callback asks to stop at once, so nothing is written and the new destination is never
    // created.
    archive.SetStopRequest([] { return true; });
    archive.SetDestFolder(Path("never"));
    EXPECT_FALSE(archive.ExtractArchive());
    EXPECT_EQ(archive.ErrorText().toStdString(), core::kUnrarStoppedError);
    EXPECT_FALSE(QFileInfo::exists(Path("never")));
}

} // namespace
