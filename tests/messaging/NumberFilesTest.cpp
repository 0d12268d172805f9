// Number lists saved to and imported from text files.
#include "SendPagesTestSupport.h"

#include "messaging/NumberText.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QStringEncoder>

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
    const platform::ui::FileChooserSpec& chooser = m_script.Shown().back().file;
    EXPECT_FALSE(chooser.save);
    EXPECT_EQ(chooser.defaultSuffix, "txt");
    EXPECT_EQ(chooser.filter, "文本文档(*.txt)");
}

TEST_F(NumberFiles, TheCheckBoxSaysAddOrReplace)
{
    const QString path = m_files.filePath("two.txt");
    ASSERT_TRUE(testsupport::WriteAll(path, "13900000001\n13900000002\n"));
    uitest::Control(Hwnd(), "checkbox_AddToNumber")->SetChecked(true);
    Import(path);
    Import(path);
    EXPECT_EQ(Numbers().size(), 4);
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
    Import(m_files.path());
    EXPECT_EQ(Numbers().size(), 5);
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("文件［%1］无法打开，请重新选择！").arg(m_files.path()));
    const QString missing = m_files.filePath("gone.txt");
    Import(missing);
    EXPECT_EQ(Numbers().size(), 5);
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("文件［%1］不存在，请重新选择！").arg(missing));
    // An empty file changes nothing and says nothing.
    const QString empty = m_files.filePath("empty.txt");
    ASSERT_TRUE(testsupport::WriteAll(empty, ""));
    const int boxes = BoxTexts().size();
    Import(empty);
    EXPECT_EQ(Numbers().size(), 5);
    EXPECT_EQ(BoxTexts().size(), boxes);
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

TEST(NumberText, LinesAndMarks)
{
    const QString text = QString::fromUtf16(u"\uFEFF13900000001\r\n\uFFFE13900000002\n13900000003\r\r\n1390000000");
    EXPECT_EQ(messaging::MobileNumbersFromText(text), std::vector<QString>({"13900000001", "13900000002", "13900000003"}));
    EXPECT_EQ(messaging::DecodeNumberFile(QByteArray("\xFF\xFE" "1\x00" "2\x00", 6)), "12");
    EXPECT_EQ(messaging::DecodeNumberFile(Gbk(QString::fromUtf8("号码"))), QString::fromUtf8("号码"));
}

} // namespace
} // namespace sendtest
