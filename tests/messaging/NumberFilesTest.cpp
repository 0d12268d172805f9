// Number lists saved to and imported from text files.
#include "SendPagesTestSupport.h"

#include "core/util/TextRules.h"
#include "messaging/NumberText.h"
#include "shell/dialogs/FreeOffThread.h"
#include "shell/dialogs/GivenUpReads.h"
#include "shell/dialogs/ImportFileReads.h"
#include "support/FileSizeLimit.h"
#include "support/FileWatch.h"
#include "support/NoPlainFile.h"
#include "support/StalledFolder.h"
#include "uisupport/BusyReads.h"
#include "uisupport/ImportSheetPicks.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringEncoder>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace sendtest {
namespace {

class NumberFiles : public SendPagesTest {
protected:
    // The next file chooser gets `path`; the next box is noted.
    void Choose(const QString& path)
    {
        m_script.Then([path](uitest::ModalContext& m) { m.ChoosePath(path); });
    }
    void Import(const QString& path, bool color = false)
    {
        Choose(path);
        m_frame->OnCommand(color ? messaging::ID_IMPORT_TEXT_COLOR : messaging::ID_IMPORT_TEXT);
    }
    // As the user imports on the page shown: its import button, the text item, `path` in the
    // chooser; `busy` answers the busy dialog of the read.
    void ImportByMouse(const QString& path, bool color, const std::function<void(uitest::ModalContext&)>& busy)
    {
        m_script.Then([](uitest::ModalContext& m) { m.PickText(QStringLiteral("文本文件导入(&Z)")); });
        Choose(path);
        m_script.Then(busy);
        Click(color ? "btn_OutNumberImport_Color" : "btn_OutNumberImport");
    }
    const platform::ui::FileChooserSpec& LastChooser() const
    {
        const auto& shown = m_script.Shown();
        const auto chooser = std::find_if(shown.rbegin(), shown.rend(), [](const uitest::ShownModal& modal) {
            return modal.kind == uitest::ModalKind::FileChooser;
        });
        return chooser->file;
    }
    QString FilesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files | QDir::Hidden).join(','); }

    QTemporaryDir m_files;
};

TEST_F(NumberFiles, SavedListsAreUtf16WithAMarkAndImportAgain)
{
    SetNumbers({"13900000001", "13900000002", "13900000003"});
    const QString path = m_files.filePath("numbers.txt");
    Choose(path);
    Click("btn_SaveNumber");
    const QByteArray bytes = testsupport::ReadAll(path);
    ASSERT_EQ(bytes.size(), 2 + 26 * 3);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), 39),
              "13900000001\r\n13900000002\r\n13900000003\r\n");
    EXPECT_EQ(BoxTexts(), QStringList({"号码导出完毕！"}));
    const platform::ui::FileChooserSpec& chooser = m_script.Shown().at(m_script.Shown().size() - 2).file;
    EXPECT_TRUE(chooser.save);
    EXPECT_EQ(chooser.defaultSuffix, "txt");
    EXPECT_EQ(chooser.folder, QDir::currentPath());
    EXPECT_EQ(chooser.filter, "文本文档(*.txt)");
    EXPECT_NE(Log().indexOf("strFilePath = " + path), -1);

    // The colour page writes the same file.
    Tab("SendColorSms_btn");
    SetNumbers({"13900000001", "13900000002", "13900000003"});
    const QString colorPath = m_files.filePath("color.txt");
    Choose(colorPath);
    Click("btn_SaveNumber_Color");
    EXPECT_EQ(testsupport::ReadAll(colorPath), bytes);

    // Back in.
    Tab("SendBusiSms_btn");
    Import(path);
    EXPECT_EQ(Numbers(), QStringList({"13900000001", "13900000002", "13900000003"}));
}

TEST_F(NumberFiles, PathsOf200CharactersAreRefused)
{
    SetNumbers({"13900000001"});
    const QString folder = m_files.path() + '/';
    const QString ok = folder + QString(199 - folder.size() - 4, 'a') + ".txt";
    const QString tooLong = folder + QString(200 - folder.size() - 4, 'b') + ".txt";
    ASSERT_EQ(ok.size(), 199);
    Choose(tooLong);
    Click("btn_SaveNumber");
    EXPECT_FALSE(QFile::exists(tooLong));
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("文件［%1］的路径长度超出有效路径长度200，请重新选择！").arg(tooLong));
    Choose(ok);
    Click("btn_SaveNumber");
    EXPECT_TRUE(QFile::exists(ok));
    // Nothing to save: no chooser at all.
    const size_t shown = m_script.Shown().size();
    Click("btn_ClearList");
    Click("btn_SaveNumber");
    EXPECT_EQ(m_script.Shown().size(), shown);
}

TEST_F(NumberFiles, FailedSavesSayHowAndLeaveTheOldFile)
{
    SetNumbers({"13900000001", "13900000002"});
    // A folder that is a file.
    const QString blocker = m_files.filePath("plain");
    ASSERT_TRUE(testsupport::WriteAll(blocker, "x"));
    Choose(blocker + "/numbers.txt");
    Click("btn_SaveNumber");
    EXPECT_EQ(BoxTexts().last(), "号码导出失败！");
    EXPECT_NE(Log().indexOf("Export Phone Number CreateFile Failed."), -1);

    // A write cut short by the file-size limit (above the log's size, below the list's).
    Fill(60000);
    const QString path = m_files.filePath("old.txt");
    ASSERT_TRUE(testsupport::WriteAll(path, "old contents"));
    {
        testsupport::ScopedFileSizeLimit limit(1 << 20);
        ASSERT_TRUE(limit.Ok());
        Choose(path);
        Click("btn_SaveNumber");
    }
    EXPECT_EQ(BoxTexts().last(), "号码导出失败！");
    EXPECT_NE(Log().indexOf("Export Phone Number Failed."), -1);
    EXPECT_EQ(testsupport::ReadAll(path), "old contents");
    EXPECT_EQ(FilesIn(m_files.path()), "old.txt,plain");
    EXPECT_FALSE(BoxTexts().contains("号码导出完毕！"));
}

QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return bytes;
}

QByteArray Gbk(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

TEST_F(NumberFiles, TextFilesImportTheirWholeLineNumbers)
{
    const QString body = QString::fromUtf8("13900000001\r\n 13900000002 \r\n\r\n１３９０００００００３\r\n"
                                           "13900000004,张三\r\n姓名\r\n13900000005");
    const QStringList expected = {"13900000001", "13900000002", "13900000003", "13900000005"};
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"UTF-16LE", Utf16(body, false)},
        {"UTF-16BE", Utf16(body, true)},
        {"GBK", Gbk(body)},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + body.toUtf8()},
        {"UTF-8", body.toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = m_files.filePath(QString::fromLatin1(c.what) + ".txt");
        ASSERT_TRUE(testsupport::WriteAll(path, c.bytes));
        Import(path);
        EXPECT_EQ(Numbers(), expected);
        EXPECT_EQ(SmsList().GetItemText(3, 1), "临时用户");
    }
    EXPECT_TRUE(BoxTexts().isEmpty());
    const platform::ui::FileChooserSpec& chooser = LastChooser();
    EXPECT_FALSE(chooser.save);
    EXPECT_EQ(chooser.defaultSuffix, "txt");
    EXPECT_EQ(chooser.filter, "文本文档(*.txt)");
}

TEST_F(NumberFiles, TheCheckBoxSaysAddOrReplace)
{
    const QString path = m_files.filePath("two.txt");
    ASSERT_TRUE(testsupport::WriteAll(path, "13900000001\n13900000002\n"));
    const QString third = m_files.filePath("third.txt");
    ASSERT_TRUE(testsupport::WriteAll(third, "13900000003\n"));
    uitest::Control(Hwnd(), "checkbox_AddToNumber")->SetChecked(true);
    Import(path);
    Import(third);
    Import(path);
    EXPECT_EQ(Numbers(), QStringList({"13900000001", "13900000002", "13900000003", "13900000001", "13900000002"}));
    EXPECT_EQ(SmsList().GetItemText(4, 1), "临时用户");
    uitest::Control(Hwnd(), "checkbox_AddToNumber")->SetChecked(false);
    Import(path);
    EXPECT_EQ(Numbers().size(), 2);
    // The colour page follows its own box.
    Tab("SendColorSms_btn");
    uitest::Control(Hwnd(), "checkbox_AddToNumber_Color")->SetChecked(true);
    Import(path, true);
    Import(path, true);
    EXPECT_EQ(ColorList().GetItemCount(), 4);
}

TEST_F(NumberFiles, FilesWithoutNumbersLeaveTheListWithAMessage)
{
    Fill(5);
    const QString words = m_files.filePath("words.txt");
    ASSERT_TRUE(testsupport::WriteAll(words, "no numbers here\n12345\n"));
    Import(words);
    EXPECT_EQ(Numbers().size(), 5);
    EXPECT_EQ(BoxTexts().last(), "文件中没有有效的手机号码！");
    // An empty file changes nothing and says nothing.
    const QString empty = m_files.filePath("empty.txt");
    ASSERT_TRUE(testsupport::WriteAll(empty, ""));
    const int boxes = BoxTexts().size();
    Import(empty);
    EXPECT_EQ(Numbers().size(), 5);
    EXPECT_EQ(BoxTexts().size(), boxes);
}

// A file of the largest size read is read whole: a number on its last line is imported.
TEST_F(NumberFiles, AFileOfTheLargestSizeReadIsReadWhole)
{
    const QString path = m_files.filePath("largest.txt");
    const QByteArray last = "\n13900000001\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(shell::kMaxImportTextBytes - last.size()) && file.seek(file.size()));
        ASSERT_EQ(file.write(last), last.size());
    }
    ASSERT_EQ(QFileInfo(path).size(), shell::kMaxImportTextBytes);
    Import(path);
    EXPECT_EQ(Numbers(), QStringList({"13900000001"}));
    EXPECT_TRUE(BoxTexts().isEmpty());
}

// What is no number list, on either page: a file gone since it was chosen, a FIFO, a device, a
// folder and a file far larger than any list. The chooser takes each; the read under the busy
// dialog refuses it (the dialog closes by itself) and its message follows: nothing waits on the
// FIFO, a FIFO or a device is never opened and the large file is never read.
TEST_F(NumberFiles, WhatIsNoNumberListIsRefusedUnderTheBusyDialogUnread)
{
    using testsupport::NoPlainFile;
    // No kind: a plain file one byte larger than the text import reads.
    struct Case {
        const char* name;
        std::optional<NoPlainFile> kind;
    };
    const Case cases[] = {{"gone.txt", NoPlainFile::Nothing},
                          {"pipe.txt", NoPlainFile::Fifo},
                          {"zero.txt", NoPlainFile::Device},
                          {"folder.txt", NoPlainFile::Folder},
                          {"huge.txt", std::nullopt}};
    for (const bool color : {false, true}) {
        Tab(color ? "SendColorSms_btn" : "SendBusiSms_btn");
        Fill(5);
        const QStringList listed = Numbers();
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 on the %2 page").arg(c.name, color ? "colour" : "SMS").toStdString());
            const QString path = m_files.filePath(QString::fromLatin1(c.name));
            std::optional<testsupport::NoPlainFileAt> noPlainFile;
            // The large file must not be read.
            std::optional<testsupport::FileWatch> readWatch;
            if (c.kind) {
                noPlainFile.emplace(path, *c.kind);
                if (!noPlainFile->Made() && c.kind == NoPlainFile::Device)
                    continue; // no right to make a device node here
                ASSERT_TRUE(noPlainFile->Made());
            } else {
                QFile huge(path);
                ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(shell::kMaxImportTextBytes + 1));
                readWatch.emplace(path, IN_ACCESS);
                ASSERT_TRUE(readWatch->Watching());
            }
            const size_t before = m_script.Shown().size();
            bool busyClosedByItself = false;
            ImportByMouse(path, color, [&](uitest::ModalContext& busy) {
                if (busy.Request().className == "CProgressGifDlg")
                    busyClosedByItself = uitest::BusyClosedByItself(busy);
            });
            EXPECT_EQ(m_script.Pending(), 0) << "a queued answer was not used";
            EXPECT_TRUE(busyClosedByItself);
            EXPECT_EQ(Numbers(), listed);
            // The menu, the chooser, the busy dialog, then the message.
            const auto& shown = m_script.Shown();
            EXPECT_EQ(shown.size(), before + 4);
            EXPECT_EQ(shown[shown.size() - 2].className, "CProgressGifDlg");
            EXPECT_EQ(shown.back().className, "CShowMsgDlg");
            EXPECT_EQ(LastBox(), noPlainFile ? noPlainFile->Refusal()
                                             : QStringLiteral("文件［%1］太大，不是号码文件，请重新选择！").arg(path));
            EXPECT_FALSE(noPlainFile ? noPlainFile->Opened() : readWatch->Seen()) << "opened or read";
        }
    }
}

// A number list on a network folder that stopped answering before it was chosen, on either page:
// the busy dialog shows at once (nothing of the file is looked at on the window's thread, not
// even whether it is there), the window's timer ticks while the read waits, and 取消 gives the
// read up and returns to a live window, whose next import reads. In a process of its own, which an
// alarm ends should the window's thread wait on the file.
TEST_F(NumberFiles, AListOnAFolderThatStoppedAnsweringIsReadOnlyUnderTheBusyDialog)
{
    const QString stalled = m_files.filePath("network");
    ASSERT_TRUE(QDir().mkpath(stalled));
    const QString local = m_files.filePath("local.txt");
    ASSERT_TRUE(testsupport::WriteAll(local, "13900000001\n"));
    if (!testsupport::CanMountStalledFolder(stalled))
        GTEST_SKIP() << "no FUSE mount can be made on this machine";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(testsupport::kTestTimeoutSeconds);
            if (!testsupport::MountStalledFolder(stalled))
                std::_Exit(2);
            QStringList faults;
            for (const bool color : {false, true}) {
                Tab(color ? "SendColorSms_btn" : "SendBusiSms_btn");
                Fill(5);
                const QStringList listed = Numbers();
                uitest::CancelledRead read;
                ImportByMouse(stalled + "/numbers.txt", color,
                              [&read](uitest::ModalContext& busy) { read = uitest::CancelSlowRead(busy); });
                if (read.ticksWhileReading < 3 || !read.closed)
                    faults << QStringLiteral("the read was not given up under the busy dialog");
                if (Numbers() != listed || !BoxTexts().isEmpty())
                    faults << QStringLiteral("the given-up read changed the list or said something");
                ImportByMouse(local, color, [](uitest::ModalContext& busy) { uitest::BusyClosedByItself(busy); });
                if (Numbers() != QStringList({"13900000001"}))
                    faults << QStringLiteral("the window did not import after 取消");
            }
            uitest::ExitWithFaults(faults);
        },
        ::testing::ExitedWithCode(0), "every read was given up");
}

// CPU time used so far by the calling thread, or by the whole process, in milliseconds.
double CpuMs(clockid_t clock)
{
    timespec used{};
    ::clock_gettime(clock, &used);
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

// A list of a million numbers, on either page: its numbers are decoded, picked and made into rows
// under the busy dialog, not on the window's thread, which does less than half the import's work
// however busy the machine (the work is told apart by the threads' CPU time); and 取消 clicked once
// the file is read, while the numbers are picked, adds nothing and says nothing.
TEST_F(NumberFiles, TheNumbersOfALargeListArePickedUnderTheBusyDialog)
{
    constexpr int kNumbers = 1000000;
    const QString path = m_files.filePath("million.txt");
    {
        QByteArray bytes;
        bytes.reserve(kNumbers * 13);
        for (int i = 0; i < kNumbers; ++i)
            bytes += Number(i).toLatin1() + "\r\n";
        ASSERT_TRUE(testsupport::WriteAll(path, bytes));
    }
    for (const bool color : {false, true}) {
        SCOPED_TRACE(color ? "colour page" : "SMS page");
        Tab(color ? "SendColorSms_btn" : "SendBusiSms_btn");
        Fill(5);
        const QStringList listed = Numbers();

        // 取消 once the whole file is read: the busy dialog cannot close meanwhile, as the window's
        // thread waits here for the file to be closed.
        testsupport::FileWatch closed(path, IN_CLOSE_NOWRITE);
        ASSERT_TRUE(closed.Watching());
        bool cancelledAfterTheRead = false;
        ImportByMouse(path, color, [&](uitest::ModalContext& busy) {
            if (busy.Request().className != "CProgressGifDlg")
                return;
            while (!(cancelledAfterTheRead = closed.Seen()))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            uitest::CancelBusy(busy.Window(), uitest::CancelBy::Button);
        });
        EXPECT_TRUE(cancelledAfterTheRead) << "the file was not read whole";
        EXPECT_EQ(Numbers(), listed);
        EXPECT_TRUE(BoxTexts().isEmpty());

        // Imported: the window's thread's share of the work.
        const double windowBefore = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double processBefore = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        bool busyClosedByItself = false;
        ImportByMouse(path, color,
                      [&](uitest::ModalContext& busy) { busyClosedByItself = uitest::BusyClosedByItself(busy); });
        const double window = CpuMs(CLOCK_THREAD_CPUTIME_ID) - windowBefore;
        const double process = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        EXPECT_TRUE(busyClosedByItself);
        const auto& rows = Pages().m_vecRecipients;
        ASSERT_EQ(rows.size(), size_t(kNumbers)); // replacing the list, as its check box says
        EXPECT_EQ(rows.front().strMobile, Number(0));
        EXPECT_EQ(rows.back().strMobile, Number(kNumbers - 1));
        EXPECT_EQ(rows.back().strName, "临时用户");
        EXPECT_LT(window, process / 2) << "the window's thread used " << window << " ms of the import's " << process
                                       << " ms of CPU time";
        EXPECT_TRUE(BoxTexts().isEmpty());
    }
}

// The largest list the text import reads, 64 MiB of numbers of 11 digits a line, in one of the
// encodings it reads: UTF-8; UTF-16 little-endian after its mark; the Chinese code page, whose
// first line is a name. Returns how many numbers it holds.
enum class ListEncoding { Utf8, Utf16, Gb18030 };

qint64 WriteLargestList(const QString& path, ListEncoding encoding)
{
    const QByteArray head = encoding == ListEncoding::Utf16     ? QByteArray("\xFF\xFE")
                            : encoding == ListEncoding::Gb18030 ? QByteArray("\xD5\xC5\xC8\xFD\n") // 张三
                                                                : QByteArray();
    const qint64 lineBytes = encoding == ListEncoding::Utf16 ? 26 : 12;
    const qint64 numbers = (shell::kMaxImportTextBytes - head.size()) / lineBytes;
    QByteArray bytes = head;
    bytes.reserve(shell::kMaxImportTextBytes);
    for (qint64 i = 0; i < numbers; ++i) {
        const QByteArray line = QByteArray::number(13900000000LL + i) + '\n';
        if (encoding != ListEncoding::Utf16) {
            bytes += line;
            continue;
        }
        for (const char c : line + '\r')
            bytes.append(c).append('\0');
    }
    if (encoding == ListEncoding::Utf16) // "\n\r" as written: the "\r" goes with the next line's trim
        bytes.append('\r').append('\0');
    return testsupport::WriteAll(path, bytes) ? numbers : -1;
}

// The CPU time of every thread of the process but the calling one (the window's), in ms.
double OtherThreadsCpuMs()
{
    return CpuMs(CLOCK_PROCESS_CPUTIME_ID) - CpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// 取消 during the picking of the largest list, in each encoding and at each step of the pick (the
// file read whole, then once the pick has done some work): the pick's threads end within 0.2 s of
// their own CPU time after it, however busy the machine (the threads' CPU clocks tell the work
// apart), and nothing is added or said. A file found not to be UTF-8 is decoded once, a step at a
// time; the rows are made a step at a time; a piece of few lines looks at 取消 too.
TEST_F(NumberFiles, CancelEndsThePickWithinAFifthOfASecondOfItsWork)
{
    struct Kind {
        const char* name;
        ListEncoding encoding;
    };
    const Kind kinds[] = {{"utf8.txt", ListEncoding::Utf8},
                          {"utf16.txt", ListEncoding::Utf16},
                          {"gb18030.txt", ListEncoding::Gb18030}};
    Fill(5);
    const QStringList listed = Numbers();
    for (const Kind& kind : kinds) {
        const QString path = m_files.filePath(QString::fromLatin1(kind.name));
        ASSERT_GT(WriteLargestList(path, kind.encoding), 0);
        for (const double pickedMs : {0.0, 40.0, 120.0}) {
            SCOPED_TRACE(QStringLiteral("%1, 取消 after %2 ms of picking").arg(kind.name).arg(pickedMs).toStdString());
            testsupport::FileWatch closed(path, IN_CLOSE_NOWRITE);
            ASSERT_TRUE(closed.Watching());
            double atCancel = -1;
            ImportByMouse(path, false, [&](uitest::ModalContext& busy) {
                if (busy.Request().className != "CProgressGifDlg")
                    return;
                // The window's thread waits here without running its loop, so the busy dialog
                // cannot close by itself meanwhile; a pick that ended leaves the clocks still.
                while (!closed.Seen())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const double readMs = OtherThreadsCpuMs();
                double last = readMs;
                for (int still = 0; last - readMs < pickedMs && still < 200;) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    const double now = OtherThreadsCpuMs();
                    still = now == last ? still + 1 : 0;
                    last = now;
                }
                atCancel = OtherThreadsCpuMs();
                uitest::CancelBusy(busy.Window(), uitest::CancelBy::Button);
            });
            ASSERT_GE(atCancel, 0);
            // The given-up read is let go once it ended.
            ASSERT_TRUE(uitest::WaitUntil([] { return shell::GivenUpReadCount() == 0; }));
            const double afterCancel = OtherThreadsCpuMs() - atCancel;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
            constexpr double kBoundMs = 3000; // the sanitizer's checks slow every step several times
#else
            constexpr double kBoundMs = 200;
#endif
            EXPECT_LT(afterCancel, kBoundMs) << "the pick's threads went on for " << afterCancel << " ms of CPU time";
            EXPECT_EQ(Numbers(), listed);
            EXPECT_TRUE(BoxTexts().isEmpty());
        }
    }
}

// This process's line `field` of /proc/self/status ("VmRSS", "VmHWM", "VmSize"), in MiB.
double StatusMiB(const char* field)
{
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : testsupport::ReadAll(QStringLiteral("/proc/self/status")).split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// The largest list imported and let go five times over in three ways, on either page: joined
// with itself (追加导入), then cleared; replaced by itself, then by a short list; cleared once the
// blacklist filter took 1,000 of its numbers from all over it, which the filter keeps until its
// next run. The memory the list took is given back each time (the process comes back to within
// 100 MiB of its size before the first import), and no round takes more at its peak than the
// first of its kind, but for what the process kept after that one (16 MiB to spare).
TEST_F(NumberFiles, AListLetGoGivesItsMemoryBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory for its own checks";
#endif
    const QString largest = m_files.filePath("largest.txt");
    const qint64 numbers = WriteLargestList(largest, ListEncoding::Utf8);
    ASSERT_GT(numbers, 0);
    const size_t rows = size_t(numbers);
    const QString shortList = m_files.filePath("short.txt");
    {
        QByteArray bytes;
        for (int i = 0; i < 15; ++i)
            bytes += Number(i).toLatin1() + '\n';
        ASSERT_TRUE(testsupport::WriteAll(shortList, bytes));
    }
    QStringList blacklisted;
    for (int i = 0; i < 1000; ++i)
        blacklisted << Number(int(numbers / 1000 * i));
    AddBlacklist(blacklisted);
    const auto import = [this](const QString& path, bool color, size_t listed) {
        bool closedByItself = false;
        ImportByMouse(path, color, [&](uitest::ModalContext& busy) { closedByItself = uitest::BusyClosedByItself(busy); });
        ASSERT_TRUE(closedByItself);
        ASSERT_EQ(Pages().m_vecRecipients.size(), listed);
    };
    const auto addToList = [this](const char* box, bool add) {
        if (uitest::Control(Hwnd(), box)->IsChecked() != add)
            Click(box);
        ASSERT_EQ(uitest::Control(Hwnd(), box)->IsChecked(), add);
    };
    const auto clear = [this](const char* button) {
        Click(button);
        ASSERT_TRUE(Pages().m_vecRecipients.empty());
    };
    struct Flow {
        const char* what;
        bool color;
        std::function<void()> steps; // the largest list imported and let go
    };
    const Flow flows[] = {
        {"joined with itself, then cleared", true,
         [&] {
             import(largest, true, rows);
             addToList("checkbox_AddToNumber_Color", true);
             import(largest, true, 2 * rows);
             addToList("checkbox_AddToNumber_Color", false);
             clear("btn_ClearList_Color");
         }},
        {"replaced by itself, then by a short list", false,
         [&] {
             import(largest, false, rows);
             import(largest, false, rows);
             import(shortList, false, 15);
         }},
        {"cleared after the blacklist filter took 1,000 of its numbers", false,
         [&] {
             import(largest, false, rows);
             Click("btn_FilterBlackList");
             ASSERT_EQ(Pages().m_vecRecipients.size(), rows - 1000);
             ASSERT_EQ(Pages().m_vecBlackFilteredNumbers.size(), 1000u);
             clear("btn_ClearList");
         }},
    };
    const double before = StatusMiB("VmRSS");
    for (const Flow& flow : flows) {
        Tab(flow.color ? "SendColorSms_btn" : "SendBusiSms_btn");
        const double beforeFlow = StatusMiB("VmRSS");
        double firstPeak = 0;
        double keptByFirst = 0;
        for (int round = 1; round <= 5; ++round) {
            SCOPED_TRACE(QStringLiteral("%1 on the %2 page, round %3")
                             .arg(QString::fromUtf8(flow.what), flow.color ? "colour" : "SMS")
                             .arg(round)
                             .toStdString());
            ASSERT_TRUE(testsupport::WriteAll(QStringLiteral("/proc/self/clear_refs"), "5")); // the peak starts anew
            flow.steps();
            ASSERT_FALSE(HasFatalFailure());
            const double peak = StatusMiB("VmHWM");
            shell::JoinFreeingThreads();
            const double after = StatusMiB("VmRSS");
            EXPECT_LT(after, before + 100) << "resident " << after << " MiB after the list was let go, " << before
                                           << " MiB before the first import";
            if (round == 1) {
                firstPeak = peak;
                keptByFirst = std::max(0.0, after - beforeFlow);
            } else {
                EXPECT_LT(peak, firstPeak + keptByFirst + 16)
                    << "peak " << peak << " MiB, the first round's " << firstPeak << " MiB, " << keptByFirst
                    << " MiB kept after it";
            }
        }
    }
}

// The threads of this process that have no name of their own (the main thread's), as the
// program's std::threads have; Qt names its own ("QThread", "Thread (pooled)").
int UnnamedThreads()
{
    const QByteArray name = testsupport::ReadAll(QStringLiteral("/proc/self/comm"));
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return int(std::count_if(ids.begin(), ids.end(),
                             [&](const QString& id) { return testsupport::ReadAll(tasks.filePath(id + "/comm")) == name; }));
}

// Has all of Qt's painting threads (a pool of its own, which blends large areas in parallel)
// started and waiting: Qt waits for ever on a blend whose thread cannot be started, as none can be
// once the address space is short. They wait 30 s before they end.
void StartQtPaintingThreads()
{
    QImage canvas(4096, 4096, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.fillRect(canvas.rect(), QColor(255, 0, 0, 128));
}

// The address space limited, for the life of the object, to what the process holds now and
// `headroomMiB` more.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(double headroomMiB)
    {
        m_ok = ::getrlimit(RLIMIT_AS, &m_saved) == 0;
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t((StatusMiB("VmSize") + headroomMiB) * 1024 * 1024);
        m_ok = m_ok && ::setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &m_saved); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    bool Ok() const { return m_ok; }

private:
    rlimit m_saved{};
    bool m_ok = false;
};

// The largest list imported where memory runs short (the address space limited at several sizes,
// in a process of its own), on a list of five rows: the import either takes the list whole or
// ends with a message that the file is too large for the memory there is, the list as it was and
// every thread of the import ended; the program itself never ends for it. The tightest limit
// fails the import.
TEST_F(NumberFiles, AListThatDoesNotFitInMemoryIsRefusedWithAMessage)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
#endif
    const QString path = m_files.filePath("largest.txt");
    const qint64 numbers = WriteLargestList(path, ListEncoding::Utf8);
    ASSERT_GT(numbers, 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QStringList faults;
            const QString refused = QStringLiteral("文件［%1］太大，内存不足，无法导入！").arg(path);
            for (const int headroomMiB : {128, 384, 512, 640, 768}) {
                Fill(5);
                const QStringList listed = Numbers();
                const int boxes = BoxTexts().size();
                const int threads = UnnamedThreads();
                StartQtPaintingThreads();
                bool closedByItself = false;
                {
                    const AddressSpaceLimit limit(headroomMiB);
                    if (!limit.Ok())
                        std::_Exit(2);
                    ImportByMouse(path, false,
                                  [&](uitest::ModalContext& busy) { closedByItself = uitest::BusyClosedByItself(busy); });
                }
                const QString at = QStringLiteral("with %1 MiB to spare: ").arg(headroomMiB);
                const bool whole = Pages().m_vecRecipients.size() == size_t(numbers);
                const bool refusedHere = BoxTexts().size() == boxes + 1 && BoxTexts().back() == refused;
                if (!closedByItself)
                    faults << at + QStringLiteral("the busy dialog did not close by itself");
                if (!whole && !(refusedHere && Numbers() == listed))
                    faults << at + QStringLiteral("neither imported nor refused with the list as it was: %1 rows, boxes %2")
                                       .arg(Pages().m_vecRecipients.size())
                                       .arg(BoxTexts().join('|'));
                // The rows the import replaced are freed on a thread that ends by itself.
                shell::JoinFreeingThreads();
                if (UnnamedThreads() > threads)
                    faults << at + QStringLiteral("a thread of the import is left");
                if (headroomMiB == 128 && !refusedHere)
                    faults << at + QStringLiteral("the import was not refused");
                Pages().OnClearList();
                shell::JoinFreeingThreads();
            }
            for (const QString& fault : faults)
                std::fprintf(stderr, "%s\n", qUtf8Printable(fault));
            std::_Exit(faults.isEmpty() && !::testing::Test::HasFailure() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// The steps a user takes on a list of the largest list's size, each clicked where memory runs
// short (the address space limited, in a process of its own): 去重复 and 去黑名单, whose memory
// cannot be had, end with a message and the list as it was; 保存号码, made a piece at a time,
// saves the list whole or says it failed with the old file as it was; 清空, which lets the list
// go, empties it even where no thread can be had. The program never ends for it and every
// thread a step started ends.
TEST_F(NumberFiles, StepsOnALargeListWhereMemoryRunsShortEndWithTheListWholeOrAMessage)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
#endif
    // 16 numbers over and over, every other one blacklisted: each step's memory grows with the
    // list, and the rows the blacklist keeps move as others go.
    constexpr size_t kRows = 5592405;
    QStringList distinct;
    QStringList black;
    for (int i = 0; i < 16; ++i) {
        distinct << Number(i);
        if (i % 2)
            black << Number(i);
    }
    AddBlacklist(black);
    const auto makeList = [&] {
        std::vector<RecipientRow> rows;
        rows.reserve(kRows);
        for (size_t i = 0; i < kRows; ++i)
            rows.emplace_back(QString(), distinct[int(i % 16)], -1);
        Pages().m_vecRecipients = std::move(rows);
        Pages().RefreshRecipientPage(*Pages().CurrentList());
    };
    const auto listAsMade = [&] {
        const auto& rows = Pages().m_vecRecipients;
        if (rows.size() != kRows)
            return false;
        for (size_t i = 0; i < kRows; ++i)
            if (rows[i].strMobile != distinct[int(i % 16)])
                return false;
        return true;
    };
    const QString saved = m_files.filePath("saved.txt");
    ASSERT_TRUE(testsupport::WriteAll(saved, "old contents"));
    // The whole list as saved: FF FE, then each number and "\r\n" in UTF-16 little-endian.
    const auto savedWhole = [&] {
        QFile file(saved);
        if (!file.open(QIODevice::ReadOnly) || file.size() != 2 + 26 * qint64(kRows) || file.read(2) != "\xFF\xFE")
            return false;
        const QByteArray cycle = QByteArray(reinterpret_cast<const char*>((distinct.join("\r\n") + "\r\n").utf16()), 16 * 26);
        for (qint64 left = kRows / 16; left > 0; --left)
            if (file.read(cycle.size()) != cycle)
                return false;
        return file.read(26 * (kRows % 16)) == cycle.first(26 * (kRows % 16));
    };
    enum class Outcome { Refused, SavedOrRefused, Emptied };
    struct Step {
        const char* name;
        double headroomMiB;
        std::function<void()> click;
        Outcome outcome;
        QString message;
    };
    const Step steps[] = {
        {"保存号码", 32, [&] { Choose(saved); Click("btn_SaveNumber"); }, Outcome::SavedOrRefused,
         QStringLiteral("号码导出失败，内存不足！")},
        {"去重复", 32, [&] { Click("btn_FilterRepeat"); }, Outcome::Refused, QStringLiteral("去除重复号码失败，内存不足！")},
        {"去黑名单", 32, [&] { Click("btn_FilterBlackList"); }, Outcome::Refused,
         QStringLiteral("过滤黑名单失败，内存不足！")},
        {"清空", 0, [&] { Click("btn_ClearList"); }, Outcome::Emptied, {}},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QStringList faults;
            // Made once: each step but the last leaves it as it was.
            makeList();
            for (const Step& step : steps) {
                const QString at = QStringLiteral("%1 with %2 MiB to spare: ").arg(QString::fromUtf8(step.name)).arg(step.headroomMiB);
                if (!listAsMade())
                    break; // the step before has said so
                const int boxes = BoxTexts().size();
                const int threads = UnnamedThreads();
                StartQtPaintingThreads();
                {
                    const AddressSpaceLimit limit(step.headroomMiB);
                    if (!limit.Ok())
                        std::_Exit(2);
                    step.click();
                }
                shell::JoinFreeingThreads();
                const QStringList said = BoxTexts().mid(boxes);
                const bool refused = said == QStringList{step.message} && listAsMade();
                switch (step.outcome) {
                case Outcome::Refused:
                    if (!refused)
                        faults << at + QStringLiteral("not refused with the list as it was: %1 rows, said %2")
                                           .arg(Pages().m_vecRecipients.size())
                                           .arg(said.join('|'));
                    break;
                case Outcome::SavedOrRefused:
                    if (!(refused && testsupport::ReadAll(saved) == "old contents") &&
                        !(said == QStringList{QStringLiteral("号码导出完毕！")} && listAsMade() && savedWhole()))
                        faults << at + QStringLiteral("neither saved whole nor refused with the old file: said %1, %2 bytes")
                                           .arg(said.join('|'))
                                           .arg(QFileInfo(saved).size());
                    if (FilesIn(m_files.path()) != "saved.txt")
                        faults << at + QStringLiteral("files left beside it: %1").arg(FilesIn(m_files.path()));
                    break;
                case Outcome::Emptied:
                    if (!Pages().m_vecRecipients.empty() || !said.isEmpty())
                        faults << at + QStringLiteral("not emptied: %1 rows, said %2")
                                           .arg(Pages().m_vecRecipients.size())
                                           .arg(said.join('|'));
                    break;
                }
                if (UnnamedThreads() > threads)
                    faults << at + QStringLiteral("a thread of the step is left");
            }
            for (const QString& fault : faults)
                std::fprintf(stderr, "%s\n", qUtf8Printable(fault));
            std::_Exit(faults.isEmpty() && !::testing::Test::HasFailure() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NumberFiles, ImportMenusOfferTheirItemsAndReachTheirCommands)
{
    struct Case {
        const char* tab;
        const char* button;
        QStringList items;
    };
    const Case cases[] = {
        {"SendBusiSms_btn", "btn_OutNumberImport", {"文本文件导入(&Z)", "Excel导入(&E)"}},
        {"SendMarketSms_btn", "btn_OutNumberImport", {"文本文件导入(&Z)", "Excel导入(&E)"}},
        {"SendPerSms_btn", "btn_OutNumberImport", {"Excel(带内容)导入(&T)", "Excel导入(&E)"}},
        {"SendColorSms_btn", "btn_OutNumberImport_Color", {"文本文件导入(&Z)", "Excel导入(&E)"}},
    };
    int reached = 0;
    for (int id : {messaging::ID_IMPORT_EXCEL, messaging::ID_IMPORT_EXCEL_WITH_CONTENT, messaging::ID_IMPORT_EXCEL_COLOR})
        shell::SetFrameCommand(id, [&reached](shell::CMainFrame&, int) { ++reached; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Tab(c.tab);
        m_script.Then([](uitest::ModalContext& m) { m.PickText(m.Request().items.first()); });
        Click(c.button);
        QStringList shown;
        for (const uitest::ShownModal& modal : m_script.Shown())
            if (modal.kind == uitest::ModalKind::Menu)
                shown = modal.items;
        EXPECT_EQ(shown, c.items);
    }
    // The first items: three text imports (a cancelled chooser each) and the personalised page's
    // spreadsheet import, which reached its command.
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(m_script.Count(uitest::ModalKind::FileChooser), 3);
}

// The rule as the picker first read it, a line at a time in a string of its own: every faster
// picker picks exactly these numbers.
std::vector<QString> NumbersByTheRule(QStringView text)
{
    std::vector<QString> numbers;
    QString line;
    const auto take = [&] {
        const QString number = core::ToHalfWidth(line.trimmed()).trimmed();
        if (core::IsMobileNumber(number))
            numbers.push_back(number);
        line.clear();
    };
    for (const QChar c : text) {
        if (c == QChar(0xFEFF) || c == QChar(0xFFFE))
            continue;
        line.append(c);
        if (c == u'\n')
            take();
    }
    if (!line.isEmpty())
        take();
    return numbers;
}

// Lines made to come near the rule: numbers of 10 to 15 characters, "+861" or not, each digit
// half- or full-width, byte-order characters, white space of every kind and other characters
// strewn in and around them, ended by "\n", "\r\n", "\r" or nothing.
QString OddLines(std::mt19937& random, int lines)
{
    const auto pick = [&random](std::initializer_list<char16_t> from) {
        return *(from.begin() + random() % from.size());
    };
    const auto digit = [&](bool first) {
        const char16_t d = first ? u'1' : char16_t(u'0' + random() % 10);
        return random() % 4 == 0 ? char16_t(d - u'0' + 0xFF10) : d;
    };
    const std::initializer_list<char16_t> around = {u' ', u'\t', u'\v', u'\f', 0x3000, 0x00A0, 0x2003, 0x0085,
                                                    0xFEFF, 0xFFFE, u'a', u'号', 0xFF0B, u'\r'};
    QString text;
    for (int i = 0; i < lines; ++i) {
        while (random() % 3 == 0)
            text += pick(around);
        if (random() % 5 == 0)
            text += random() % 2 ? u"+86" : u"\uFF0B８６";
        const int length = random() % 3 ? 11 : 9 + int(random() % 6);
        for (int d = 0; d < length; ++d) {
            if (random() % 40 == 0)
                text += pick(around);
            text += digit(d == 0);
        }
        while (random() % 3 == 0)
            text += pick(around);
        text += pick({u'\n', u'\n', u'\n', u'\r'});
        if (random() % 4 == 0)
            text += u'\n';
    }
    return text;
}

// Twenty small files, and one of several mebibytes in every encoding, which is picked in pieces
// (a thread each, as many as the machine has cores).
TEST(NumberText, PicksWhatTheRulePicksFromOddLinesInEveryEncoding)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 21; ++round) {
        const QString text = OddLines(random, round < 20 ? 500 : 250000);
        SCOPED_TRACE(round);
        const std::vector<QString> expected = NumbersByTheRule(text);
        ASSERT_GT(expected.size(), 100u) << "the lines come too seldom near the rule to tell anything";
        EXPECT_EQ(messaging::MobileNumbersFromText(text), expected);
        // The whole way from a file's bytes, in each of its encodings.
        const std::pair<const char*, QByteArray> files[] = {
            {"UTF-16LE", Utf16(text, false)},
            {"UTF-16BE", Utf16(text, true)},
            {"GB18030", Gbk(text)},
            {"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8()},
            {"UTF-8", text.toUtf8()},
            // Odd files: a UTF-8 mark before what is not UTF-8, a last character cut short, a
            // UTF-16 file of an odd size.
            {"UTF-8 mark before GB18030", "\xEF\xBB\xBF" + Gbk(text)},
            {"GB18030 cut in a character", Gbk(text) + "13900000009\n\xD5"},
            {"UTF-16LE of an odd size", Utf16(text, false) + '1'},
        };
        for (const auto& [encoding, bytes] : files) {
            SCOPED_TRACE(encoding);
            const std::vector<QString> fromBytes = NumbersByTheRule(messaging::DecodeNumberFile(bytes));
            const std::vector<messaging::RecipientRow> rows = messaging::NumberRowsFromFile(bytes);
            std::vector<QString> picked;
            for (const messaging::RecipientRow& row : rows) {
                picked.push_back(row.strMobile);
                EXPECT_EQ(row.strName, "临时用户");
                EXPECT_EQ(row.nItemData, -1);
            }
            EXPECT_EQ(picked, fromBytes);
        }
    }
}

TEST(NumberText, LinesAndMarks)
{
    const QString text = QString::fromUtf16(u"\uFEFF13900000001\r\n\uFFFE13900000002\n13900000003\r\r\n1390000000");
    EXPECT_EQ(messaging::MobileNumbersFromText(text), std::vector<QString>({"13900000001", "13900000002", "13900000003"}));
    EXPECT_EQ(messaging::DecodeNumberFile(QByteArray("\xFF\xFE" "1\x00" "2\x00", 6)), "12");
    EXPECT_EQ(messaging::DecodeNumberFile(Gbk(QString::fromUtf8("号码"))), QString::fromUtf8("号码"));
}

} // namespace
} // namespace sendtest
