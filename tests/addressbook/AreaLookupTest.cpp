// The number area look-up on a fixture table, and on the staged database whose segments the build
// filled from the geocoding data.
#include "AddressBookTestSupport.h"

#include "addressbook/area/CSearchAreaInfo.h"

#include <functional>

using addressbook::CSearchAreaInfo;
using uitest::ModalContext;
using uitest::ModalScript;

namespace {

const QString kNotFound = QStringLiteral("没有查询到此号码的归属地信息！");

class AreaLookupTest : public abtest::DialogFixture {
protected:
    void SetUp() override
    {
        abtest::DialogFixture::SetUp();
        // The rows go in through the sqlite3 shell before the dialog opens, so the dialog reads
        // data it did not write itself. The second row leaves areacode and city NULL, so a match
        // can fill only the province.
        Sql("INSERT INTO mobileSegment(segment, areacode, province, city) VALUES "
            "('1391234', '0519', '江苏省', '常州市'), ('1380000', NULL, '北京市', NULL)");
    }

    // The body is queued as the first modal step, so it runs once the dialog is shown and ends by
    // clicking close, which lets DoModal return. A queued box answer that is left unused means an
    // expected message box never appeared, and the Pending check then fails the test.
    void RunDialog(const std::function<void(ModalContext&)>& body)
    {
        CSearchAreaInfo dlg;
        script.Then([&](ModalContext& m) {
            body(m);
            m.Click("btn_closewin");
        });
        dlg.DoModal();
        EXPECT_EQ(script.Pending(), 0) << "a queued answer was not used";
    }

    // The three results as "area code|province|city".
    static QString Results(ModalContext& m)
    {
        return m.Text("edit_searchareabyphone_areano") + u'|' + m.Text("edit_searchareabyphone_province") + u'|'
               + m.Text("edit_searchareabyphone_city");
    }

    // SetText replaces the whole field, so digits from an earlier lookup do not run into the new
    // number.
    static void Enter(ModalContext& m, const QString& number)
    {
        m.SetText("edit_searchareabyphone_num", number);
        m.Click("btn_begincheck");
    }

    // This script is shared by RunDialog and the test bodies. AnswerBox steps added inside a body
    // queue after the body step, and they are used in the order the boxes appear.
    ModalScript script;
};

// Eleven digits match on their first seven, so "13912345678" finds the row "1391234". The Return
// key starts the same lookup as the button.
TEST_F(AreaLookupTest, SevenDigitsOrMoreFindTheirSegmentAndFewerEmptyTheResults)
{
    RunDialog([&](ModalContext& m) {
        m.Type("edit_searchareabyphone_num", "1391234");
        m.Click("btn_begincheck");
        EXPECT_EQ(Results(m), "0519|江苏省|常州市");

        // Three digits are too few to look up. The results are emptied, and no box is shown, as
        // the final BoxTexts check confirms.
        Enter(m, "139");
        EXPECT_EQ(Results(m), "||");

        m.SetText("edit_searchareabyphone_num", QString());
        m.Type("edit_searchareabyphone_num", "13912345678");
        m.PressKey(Qt::Key_Return);
        EXPECT_EQ(Results(m), "0519|江苏省|常州市");

        // The first seven digits give "1380000", which is the seeded row with a NULL area code and
        // city.
        Enter(m, "13800001111");
        EXPECT_EQ(Results(m), "|北京市|") << "NULL reads as empty";

        m.SetText("edit_searchareabyphone_num", QString());
        abtest::Paste(m, "edit_searchareabyphone_num", " 13912345678 ");
        EXPECT_EQ(m.Text("edit_searchareabyphone_num"), "13912345678");
        m.Click("btn_begincheck");
        EXPECT_EQ(Results(m), "0519|江苏省|常州市");

        // Esc does nothing; the results are read-only.
        m.PressKey(Qt::Key_Escape);
        EXPECT_TRUE(m.Window()->isVisible());
        EXPECT_TRUE(qobject_cast<QLineEdit*>(m.Control("edit_searchareabyphone_city")->GetEditHwnd())->isReadOnly());
        uitest::SaveScreenshot(m.Window(), "searchareabyphone_win.png");
    });
    EXPECT_TRUE(abtest::BoxTexts(script).isEmpty());
}

TEST_F(AreaLookupTest, TheInputTakesElevenDigitsOnly)
{
    RunDialog([&](ModalContext& m) {
        // Non-digits are dropped, which leaves "13912345678999". That is then cut to eleven
        // digits: "13912345678".
        m.Type("edit_searchareabyphone_num", "139x12-345 678999");
        EXPECT_EQ(m.Text("edit_searchareabyphone_num"), "13912345678");
    });
}

// The first lookup fills the results. The absent "1500000" then shows one box, and it must clear
// those results rather than leave them in place.
TEST_F(AreaLookupTest, AnAbsentSegmentIsToldOnceAndEmptiesTheResults)
{
    RunDialog([&](ModalContext& m) {
        Enter(m, "13912345678");
        abtest::AnswerBox(script);
        Enter(m, "1500000");
        EXPECT_EQ(Results(m), "||");
    });
    EXPECT_EQ(abtest::BoxTexts(script), QStringList({kNotFound}));
}

// Two different failures, a dropped table and then a deleted file, each give the database-failure
// text rather than the not-found text.
TEST_F(AreaLookupTest, ADatabaseFailureIsToldAsSuchAndEmptiesTheResults)
{
    RunDialog([&](ModalContext& m) {
        Enter(m, "13912345678");
        Sql("DROP TABLE mobileSegment");
        abtest::AnswerBox(script);
        Enter(m, "13912345678");
        EXPECT_EQ(Results(m), "||");

        ASSERT_TRUE(QFile::remove(m_path));
        abtest::AnswerBox(script);
        Enter(m, "13912345678");
        EXPECT_EQ(Results(m), "||");
    });
    EXPECT_EQ(abtest::BoxTexts(script), QStringList({"读取本地数据库失败！", "读取本地数据库失败！"}));
}

// The staged sms.dll, its segments filled at build time, looked up through the dialog.
class StagedSegmentsTest : public AreaLookupTest {
protected:
    void SetUp() override
    {
        // AreaLookupTest::SetUp is skipped, so no seed rows are written into a file that is about
        // to be replaced. The old file is removed first because QFile::copy does not overwrite an
        // existing destination.
        abtest::DialogFixture::SetUp();
        QFile::remove(m_path);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_STAGED_DATABASE), m_path));
    }
};

TEST_F(StagedSegmentsTest, MobileNumbersShowTheirAreaCodeProvinceAndCity)
{
    RunDialog([&](ModalContext& m) {
        const std::pair<const char*, const char*> cases[] = {
            {"13912345678", "0519|江苏省|常州市"},
            {"13500000000", "020|广东省|广州市"},
            {"13800138000", "010|北京市|北京市"},
            // Places the fixed-line data name differently or only beside a neighbour.
            {"13007330000", "0731|湖南省|株洲市"},
            {"13024020000", "0558|安徽省|亳州市"},
            {"13014810000", "0775|广西|贵港市"},
            {"18120370000", "0719|湖北省|神农架林区"},
        };
        // Each Enter replaces the previous number. The number is streamed into the failure message
        // to show which case failed.
        for (const auto& [number, shown] : cases) {
            Enter(m, number);
            EXPECT_EQ(Results(m), shown) << number;
        }
    });
    EXPECT_TRUE(abtest::BoxTexts(script).isEmpty());
}

} // namespace
