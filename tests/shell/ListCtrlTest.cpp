// CRSListCtrl and CRSHeaderCtrl: the list operations the pages use, the painted look checked on an
// offscreen grab, and clicks reaching the owner with the list's id.
#include "shell/controls/CRSListCtrl.h"
#include "shell/dialogs/SheetPreviewRows.h"
#include "support/TestSupport.h"
#include "uisupport/TimeColumns.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace shell;

namespace {

constexpr int kId = 1234;

class ListOwner : public QWidget, public ListNotifySink {
public:
    void OnListNotify(const ListNotify& n) override { received.push_back(n); }
    std::vector<ListNotify> received;
};

int Distance(QRgb a, const QColor& b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

bool Same(QRgb a, const QColor& b)
{
    return Distance(a, b) == 0;
}

// A header bitmap whose slices are told apart by colour: left 10 red, middle green, right 10 blue.
QString MakeSkinFolder(const QTemporaryDir& dir)
{
    QImage bmp(40, 26, QImage::Format_RGB32);
    bmp.fill(QColor(0, 160, 0));
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 10; ++x) {
            bmp.setPixel(x, y, qRgb(200, 0, 0));
            bmp.setPixel(39 - x, y, qRgb(0, 0, 200));
        }
    }
    QDir(dir.path()).mkpath("listview");
    EXPECT_TRUE(bmp.save(dir.filePath("listview/headerctrl.bmp"), "BMP"));
    return dir.path() + "/";
}

void Click(QWidget* target, QPoint pos, Qt::MouseButton button, bool doubleClick = false)
{
    const QPointF local(pos);
    const QPointF global(target->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    if (doubleClick) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(target, &dbl);
        QApplication::sendEvent(target, &release);
    }
}

} // namespace

TEST(ListCtrl, ColumnsRowsDataAndSelection)
{
    ListOwner owner;
    CRSListCtrl list;
    ASSERT_TRUE(list.Create(0, QRect(0, 0, 300, 200), &owner, kId));
    EXPECT_EQ(list.InsertItem(0, "no columns yet"), -1);
    EXPECT_EQ(list.InsertColumn(0, "号码", LVCFMT_LEFT, 120), 0);
    EXPECT_EQ(list.InsertColumn(5, "金额", LVCFMT_RIGHT, 60), 1);  // past the end: appended
    EXPECT_EQ(list.InsertColumn(1, "姓名", LVCFMT_CENTER, 80), 1);
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnWidth(0), 120);
    EXPECT_EQ(list.GetColumnWidth(1), 80);
    EXPECT_EQ(list.GetColumnFormat(1), LVCFMT_CENTER);
    EXPECT_EQ(list.GetColumnFormat(2), LVCFMT_RIGHT);

    EXPECT_EQ(list.InsertItem(0, "a"), 0);
    EXPECT_EQ(list.InsertItem(1, "c"), 1);
    EXPECT_EQ(list.InsertItem(1, "b"), 1);   // between a and c
    EXPECT_EQ(list.InsertItem(99, "d"), 3);  // past the end: appended
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(2, 0), "c");
    EXPECT_TRUE(list.SetItemText(2, 2, "12.5"));
    EXPECT_FALSE(list.SetItemText(2, 3, "x"));
    EXPECT_FALSE(list.SetItemText(4, 0, "x"));
    EXPECT_EQ(list.GetItemText(2, 2), "12.5");
    EXPECT_EQ(list.GetItemText(2, 1), "");
    EXPECT_EQ(list.GetItemText(9, 0), "");

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(list.SetItemData(i, quintptr(100 + i)));
    EXPECT_TRUE(list.SetItemData(0, ~quintptr(0)));  // the whole range survives
    EXPECT_EQ(list.GetItemData(0), ~quintptr(0));
    EXPECT_TRUE(list.DeleteItem(1));  // "b" goes; data follows the rows
    EXPECT_FALSE(list.DeleteItem(3));
    EXPECT_EQ(list.GetItemText(1, 0), "c");
    EXPECT_EQ(list.GetItemData(1), quintptr(102));
    EXPECT_EQ(list.GetItemText(1, 2), "12.5");

    // Deleting a column keeps the others' cells and formats.
    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_FALSE(list.DeleteColumn(2));
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 1), "12.5");
    EXPECT_EQ(list.GetColumnFormat(1), LVCFMT_RIGHT);

    // Multiple selection.
    list.InsertItem(3, "e");
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 3);
    EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED), -1);
    EXPECT_EQ(list.GetNextItem(0, LVNI_ALL), 1);
    EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED), LVIS_SELECTED);
    list.SetItemState(1, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), list.GetItemCount());
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetSelectedCount(), 0);

    // Single selection: selecting one row drops the other.
    CRSListCtrl single;
    ASSERT_TRUE(single.Create(LVS_SINGLESEL, QRect(0, 0, 200, 200), &owner, kId + 1));
    single.InsertColumn(0, "x");
    single.InsertItem(0, "a");
    single.InsertItem(1, "b");
    single.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    single.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(single.GetSelectedCount(), 1);
    EXPECT_EQ(single.GetNextItem(-1, LVNI_SELECTED), 1);

    // A column put in front of existing rows leaves them without a first cell: reading (as the
    // painting delegate does) changes nothing, writing makes the cell.
    single.InsertColumn(0, "new first");
    int modelChanges = 0;
    QObject::connect(single.model(), &QAbstractItemModel::dataChanged, [&] { ++modelChanges; });
    EXPECT_EQ(single.GetItemData(0), quintptr(0));
    EXPECT_EQ(single.GetItemImage(0), -1);
    EXPECT_FALSE(single.grab().isNull());
    EXPECT_EQ(modelChanges, 0);
    EXPECT_TRUE(single.SetItemData(0, 7));
    EXPECT_EQ(single.GetItemData(0), quintptr(7));
    EXPECT_EQ(single.GetItemText(0, 1), "a");
}

// A date-and-time column shows a whole stamp whatever font the machine gives the list: at its
// making, and again after a bigger font reaches it (as the skin's style sheet does after the columns
// are made); other columns keep their widths, also after a column before it is deleted.
TEST(ListCtrl, DateTimeColumnsFitAWholeStampInTheListsFont)
{
    ListOwner owner;
    CRSListCtrl list;
    ASSERT_TRUE(list.Create(0, QRect(0, 0, 600, 200), &owner, kId));
    list.InsertColumn(0, "序号", LVCFMT_LEFT, 40);
    list.InsertColumn(1, "号码", LVCFMT_LEFT, 100);
    list.InsertColumn(2, "发送时间", LVCFMT_CENTER, kDateTimeColumnWidth);
    EXPECT_GE(list.GetColumnWidth(2), kMinDateTimeColumnWidth);
    EXPECT_EQ(uitest::CutTimeColumns(&list), QStringList());

    list.DeleteColumn(0);
    QFont big = list.font();
    big.setPixelSize(24);
    list.setFont(big);
    EXPECT_EQ(uitest::CutTimeColumns(&list), QStringList());
    EXPECT_EQ(list.GetColumnWidth(0), 100);
}

// Rows served from their owner's storage read as ordinary rows; the first change copies them in
// and the owner's rows stay as they were.
TEST(ListCtrl, RowsFromASourceReadAndChangeLikeOwnRows)
{
    struct Squares : ListRowSource {
        int RowCount() const override { return 1000; }
        QString Text(int row, int column) const override { return QString::number(row * (column + 1)); }
    };
    ListOwner owner;
    CRSListCtrl list;
    ASSERT_TRUE(list.Create(0, QRect(0, 0, 300, 200), &owner, kId));
    list.InsertColumn(0, "x");
    list.InsertColumn(1, "2x");
    const auto source = std::make_shared<Squares>();
    list.SetRowSource(source);
    EXPECT_EQ(list.GetItemCount(), 1000);
    EXPECT_EQ(list.GetItemText(7, 1), "14");
    EXPECT_EQ(list.GetItemText(7, 2), "");
    EXPECT_EQ(list.GetItemData(7), quintptr(0));
    EXPECT_EQ(list.GetItemImage(7), -1);
    EXPECT_FALSE(list.grab().isNull());

    EXPECT_TRUE(list.SetItemData(7, 70));
    EXPECT_TRUE(list.SetItemText(8, 0, "eight"));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 999);
    EXPECT_EQ(list.GetItemData(6), quintptr(70));
    EXPECT_EQ(list.GetItemText(6, 1), "14");
    EXPECT_EQ(list.GetItemText(7, 0), "eight");
    EXPECT_EQ(list.GetItemText(998, 1), "1998");

    list.SetRowSource(source);
    EXPECT_EQ(list.InsertColumn(0, "first"), 0);
    EXPECT_EQ(list.GetItemText(3, 0), "");
    EXPECT_EQ(list.GetItemText(3, 2), "6");
    list.SetRowSource(source);
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.InsertItem(0, "own"), 0);
    EXPECT_EQ(list.GetItemCount(), 1);
}

// A sheet's rows served to a preview list: each cell as read (a text of its own, which keeps
// nothing of the rows alive once they go), an empty one as the dialog's empty text, nothing past
// the sheet's columns; with a counting first column, the sheet's columns follow it.
TEST(ListCtrl, ASheetsRowsServeAPreviewCellByCell)
{
    auto sheet = std::make_shared<platform::sheet::SheetRows>();
    sheet->columnCount = 3;
    sheet->AppendRow({"13900000001", "", "甲"});
    sheet->AppendRow({"13900000002"});
    ListOwner owner;
    CRSListCtrl list;
    ASSERT_TRUE(list.Create(0, QRect(0, 0, 300, 200), &owner, kId));
    struct Case {
        bool numbered;
        std::vector<QStringList> rows;
    };
    for (const Case& c : {Case{false, {{"13900000001", " ", "甲", ""}, {"13900000002", " ", " ", ""}}},
                          Case{true, {{"1", "13900000001", " ", "甲"}, {"2", "13900000002", " ", " "}}}}) {
        SCOPED_TRACE(c.numbered);
        while (list.GetColumnCount() < 4)
            list.InsertColumn(list.GetColumnCount(), "c");
        list.SetRowSource(std::make_shared<SheetPreviewRows>(sheet, " ", c.numbered));
        ASSERT_EQ(list.GetItemCount(), 2);
        for (int row = 0; row < 2; ++row) {
            QStringList texts;
            for (int column = 0; column < 4; ++column)
                texts << list.GetItemText(row, column);
            EXPECT_EQ(texts, c.rows[size_t(row)]);
        }
    }
    const SheetPreviewRows preview(sheet, QString());
    EXPECT_NE(preview.Text(0, 0).constData(), sheet->CellView(0, 0).data()) << "a cell's text shares the rows'";
    EXPECT_EQ(preview.Text(0, 0), "13900000001");
    EXPECT_EQ(preview.Text(0, 1), "");
    EXPECT_EQ(preview.Text(2, 0), "");
}

TEST(ListCtrl, GrabShowsStripesSelectionGridFrameAndHeader)
{
    QTemporaryDir skin;
    ListOwner owner;
    owner.resize(320, 125);
    CRSListCtrl list;
    list.GetHeaderCtrl()->SetSkinFolder(MakeSkinFolder(skin));
    ASSERT_TRUE(list.Create(WS_VISIBLE, QRect(0, 0, 320, 125), &owner, kId));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.InsertColumn(0, "号码", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "金额", LVCFMT_RIGHT, 80);
    list.InsertColumn(2, "状态", LVCFMT_CENTER, 80);
    for (int i = 0; i < 6; ++i) {
        list.InsertItem(i, QString("1380000000%1").arg(i));
        list.SetItemText(i, 1, "100");
        list.SetItemText(i, 2, "OK");
    }
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    owner.show();
    QApplication::processEvents();

    ASSERT_EQ(list.GetHeaderCtrl()->height(), 26);
    ASSERT_EQ(list.viewport()->geometry().top(), 26);
    EXPECT_EQ(list.GetItemRect(0), QRect(0, 0, 280, 22));
    EXPECT_EQ(list.GetItemRect(1).top(), 22);
    EXPECT_EQ(list.GetCountPerPage(), 4);  // 99 pixels: four whole rows

    const QImage img = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
    img.save(testsupport::BinaryDir() + "/ListCtrlGrab.png");
    ASSERT_EQ(img.size(), QSize(320, 125));
    const auto px = [&](int x, int viewportY) { return img.pixel(x, 26 + viewportY); };

    // Stripes and selection, left of the first column's text.
    EXPECT_TRUE(Same(px(2, 11), CRSListCtrl::kEvenRow));
    EXPECT_TRUE(Same(px(2, 33), CRSListCtrl::kOddRow));
    EXPECT_TRUE(Same(px(2, 55), CRSListCtrl::kSelectedRow));
    EXPECT_TRUE(Same(px(2, 77), CRSListCtrl::kOddRow));
    // The fifth row only partly fits: not painted.
    EXPECT_TRUE(Same(px(2, 92), CRSListCtrl::kBackground));
    // Right of the last column: background, not the row.
    EXPECT_TRUE(Same(px(300, 11), CRSListCtrl::kBackground));
    // Grid lines where the next column begins and after the last one.
    EXPECT_TRUE(Same(px(120, 11), CRSListCtrl::kGridLine));
    EXPECT_TRUE(Same(px(200, 33), CRSListCtrl::kGridLine));
    EXPECT_TRUE(Same(px(280, 55), CRSListCtrl::kGridLine));
    // Frame: left, bottom and right edges.
    EXPECT_TRUE(Same(px(0, 11), CRSListCtrl::kFrame));
    EXPECT_TRUE(Same(img.pixel(150, 124), CRSListCtrl::kFrame));
    EXPECT_TRUE(Same(img.pixel(319, 60), CRSListCtrl::kFrame));

    // Text: the first column starts 24 pixels in; the right-aligned column ends at its edge; the
    // centred column sits in the middle.
    int firstLeft = 1000, rightMost = -1, centreLeft = 1000, centreRight = -1;
    bool textColour = false;
    for (int y = 1; y < 21; ++y) {
        for (int x = 1; x < 280; ++x) {
            const QRgb p = px(x, y);
            if (Same(p, CRSListCtrl::kEvenRow) || Same(p, CRSListCtrl::kGridLine))
                continue;
            textColour = textColour || Distance(p, CRSListCtrl::kRowText) < 60;
            if (x < 120)
                firstLeft = std::min(firstLeft, x);
            else if (x < 200)
                rightMost = std::max(rightMost, x);
            else {
                centreLeft = std::min(centreLeft, x);
                centreRight = std::max(centreRight, x);
            }
        }
    }
    EXPECT_TRUE(textColour);
    EXPECT_GE(firstLeft, 24);
    EXPECT_LE(firstLeft, 27);
    EXPECT_GE(rightMost, 195);
    EXPECT_NEAR((centreLeft + centreRight) / 2.0, 240.0, 3.0);

    // Header: each column sliced from the bitmap (red end, green middle, blue end) above its
    // title, and the space after the last column with ends of 4.
    EXPECT_EQ(img.pixel(5, 2), qRgb(200, 0, 0));
    EXPECT_EQ(img.pixel(20, 2), qRgb(0, 160, 0));
    EXPECT_EQ(img.pixel(115, 2), qRgb(0, 0, 200));
    EXPECT_EQ(img.pixel(125, 2), qRgb(200, 0, 0));
    EXPECT_EQ(img.pixel(282, 2), qRgb(200, 0, 0));
    EXPECT_EQ(img.pixel(317, 2), qRgb(0, 0, 200));
    bool headerText = false;
    for (int y = 3; y < 24 && !headerText; ++y)
        for (int x = 30; x < 90 && !headerText; ++x)
            headerText = Distance(img.pixel(x, y), QColor(70, 70, 70)) < 40;
    EXPECT_TRUE(headerText);
}

TEST(ListCtrl, EmptyListImagesAndNarrowHeaderBitmap)
{
    QTemporaryDir skin;
    QImage narrow(8, 26, QImage::Format_RGB32);
    narrow.fill(qRgb(200, 0, 0));
    QDir(skin.path()).mkpath("listview");
    ASSERT_TRUE(narrow.save(skin.filePath("listview/headerctrl.bmp"), "BMP"));

    ListOwner owner;
    owner.resize(200, 100);
    CRSListCtrl list;
    list.GetHeaderCtrl()->SetSkinFolder(skin.path() + "/");
    ASSERT_TRUE(list.Create(WS_VISIBLE, QRect(0, 0, 200, 100), &owner, kId));
    list.InsertColumn(0, "号码", LVCFMT_LEFT, 150);
    owner.show();
    QApplication::processEvents();

    // Empty: the background and the frame only.
    QImage img = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 26; y < 99; ++y)
        for (int x = 1; x < 199; ++x)
            ASSERT_TRUE(Same(img.pixel(x, y), CRSListCtrl::kBackground)) << x << "," << y;
    // A bitmap narrower than the ends: no item background (only the 30 x 22 corner stretched
    // behind), the title still drawn.
    EXPECT_EQ(img.pixel(140, 2), qRgb(200, 0, 0));
    bool headerText = false;
    for (int y = 3; y < 24; ++y)
        for (int x = 40; x < 110; ++x)
            headerText = headerText || Distance(img.pixel(x, y), QColor(70, 70, 70)) < 40;
    EXPECT_TRUE(headerText);

    // An image list draws the row's image at (4, 2).
    QPixmap magenta(16, 16);
    magenta.fill(QColor(255, 0, 255));
    list.SetImageList({magenta});
    list.InsertItem(0, "with image", 0);
    list.InsertItem(1, "no image", -1);
    QApplication::processEvents();
    img = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(4, 26 + 2), qRgb(255, 0, 255));
    EXPECT_EQ(img.pixel(19, 26 + 17), qRgb(255, 0, 255));
    EXPECT_TRUE(Same(img.pixel(3, 26 + 2), CRSListCtrl::kEvenRow));
    EXPECT_TRUE(Same(img.pixel(4, 26 + 22 + 2), CRSListCtrl::kOddRow));
}

TEST(ListCtrl, ClicksReachTheOwnerWithTheListId)
{
    ListOwner owner;
    owner.resize(300, 200);
    QWidget placeholder(&owner);  // hosted elsewhere, still reporting to its owner
    CRSListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, QRect(0, 0, 300, 200), &owner, kId));
    list.setParent(&placeholder);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "a", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "b", LVCFMT_LEFT, 100);
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, QString::number(i));
    owner.show();
    QApplication::processEvents();

    std::vector<ListNotify> signalled;
    QObject::connect(&list, &CRSListCtrl::listNotify, [&](const ListNotify& n) { signalled.push_back(n); });

    Click(list.viewport(), QPoint(150, 22 + 11), Qt::RightButton);
    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(owner.received[0].idFrom, kId);
    EXPECT_EQ(owner.received[0].code, NM_RCLICK);
    EXPECT_EQ(owner.received[0].item, 1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);  // the right-clicked row is selected

    Click(list.viewport(), QPoint(50, 44 + 11), Qt::LeftButton, true);
    ASSERT_EQ(owner.received.size(), 3u);
    EXPECT_EQ(owner.received[1].code, NM_CLICK);
    EXPECT_EQ(owner.received[1].item, 2);
    EXPECT_EQ(owner.received[2].code, NM_DBLCLK);
    EXPECT_EQ(owner.received[2].item, 2);

    Click(list.viewport(), QPoint(50, 150), Qt::LeftButton);  // below the rows
    ASSERT_EQ(owner.received.size(), 4u);
    EXPECT_EQ(owner.received[3].item, -1);
    EXPECT_EQ(signalled.size(), 4u);

    // Without full-row select a click on the second column is a click on nothing.
    list.SetExtendedStyle(0);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Click(list.viewport(), QPoint(150, 11), Qt::LeftButton);
    EXPECT_EQ(owner.received.back().item, -1);
    EXPECT_EQ(list.GetSelectedCount(), 0);
}
