// The number segments the build tool makes from the geocoding data: how descriptions split, and
// that a second run gives the rows the staged file holds.
#include "AddressBookTestSupport.h"

#include "AreaDescription.h"
#include "SegmentSource.h"

using segments::AreaParts;
using segments::SplitAreaDescription;

namespace {

TEST(AreaDescription, SplitsProvinceAndCityAsTheDataWriteThem)
{
    const std::pair<const char*, AreaParts> cases[] = {
        {"江苏省常州市", {"江苏省", "常州市"}},
        {"海南省海口市", {"海南省", "海口市"}},
        {"北京市", {"北京市", "北京市"}},
        {"天津", {"天津市", "天津市"}},
        {"重庆市", {"重庆市", "重庆市"}},
        {"内蒙古呼和浩特市", {"内蒙古", "呼和浩特市"}},
        {"新疆伊犁哈萨克自治州", {"新疆", "伊犁哈萨克自治州"}},
        {"西藏拉萨市", {"西藏", "拉萨市"}},
        {"广西南宁市", {"广西", "南宁市"}},
        {"宁夏银川市", {"宁夏", "银川市"}},
        {"香港", {"香港", ""}},
    };
    for (const auto& [text, parts] : cases)
        EXPECT_EQ(SplitAreaDescription(QString::fromUtf8(text)), parts) << text;
}

TEST(AreaDescription, ASharedFixedLineCodeNamesEachCity)
{
    const std::vector<AreaParts> places = segments::SplitAreaDescriptionList(QStringLiteral("四川省成都市、资阳市、眉山市"));
    EXPECT_EQ(places, (std::vector<AreaParts>{{"四川省", "成都市"}, {"四川省", "资阳市"}, {"四川省", "眉山市"}}));
    EXPECT_EQ(segments::SplitAreaDescriptionList(QStringLiteral("北京市")), (std::vector<AreaParts>{{"北京市", "北京市"}}));
}

using SegmentToolTest = dbtest::DbFixture;

// A second run of the tool over one range of segments gives the rows the build put into the
// staged file for that range (both read through the sqlite3 shell, an outside reader).
TEST_F(SegmentToolTest, MakeSegmentsGivesTheSameRowsOnASecondRun)
{
    const auto run = testsupport::RunProcess(QStringLiteral(QUILLET_MAKE_SEGMENTS),
                                             QStringList{m_path, "1350000", "1359999"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QByteArray()) << "nothing to report: every neighbour still has its shared code";
    const QString fresh = dbtest::Shell(m_path, "SELECT * FROM mobileSegment ORDER BY rowid");
    const QString staged = dbtest::Shell(QStringLiteral(QUILLET_STAGED_DATABASE),
                                         "SELECT * FROM mobileSegment WHERE segment BETWEEN '1350000' AND '1359999' "
                                         "ORDER BY rowid");
    EXPECT_EQ(fresh.count(u'\n'), 9999) << "every segment of 135 is described";
    EXPECT_EQ(fresh, staged);
    EXPECT_GT(dbtest::Shell(QStringLiteral(QUILLET_STAGED_DATABASE),
                            "SELECT COUNT(DISTINCT segment) FROM mobileSegment").toInt(), 300000);
    // Every segment of a known city has its area code; the tool reports any that has none.
    EXPECT_EQ(dbtest::Shell(QStringLiteral(QUILLET_STAGED_DATABASE),
                            "SELECT province || city || ' ' || COUNT(*) FROM mobileSegment WHERE areacode = '' "
                            "GROUP BY province, city"),
              QString());
    const std::vector<segments::SegmentRow> rows = {
        {"1300733", "", "湖南省", "株洲市"}, {"1300734", "0731", "湖南省", "株洲市"}, {"1300735", "", "湖南省", "株洲市"}};
    EXPECT_EQ(segments::SegmentsWithoutAreaCode(rows), QStringList{"湖南省株洲市: 2 segments without an area code"});
}

TEST_F(SegmentToolTest, MakeSegmentsRefusesAMissingFileAndAWrongRange)
{
    const QString missing = FilePath("missing.dll");
    EXPECT_NE(testsupport::RunProcess(QStringLiteral(QUILLET_MAKE_SEGMENTS), QStringList{missing}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(testsupport::RunProcess(QStringLiteral(QUILLET_MAKE_SEGMENTS), QStringList{m_path, "1390000"}).exitCode, 2);
    EXPECT_EQ(testsupport::RunProcess(QStringLiteral(QUILLET_MAKE_SEGMENTS), QStringList{m_path, "1399999", "1390000"}).exitCode,
              2);
}

} // namespace
