// Every control of the blue skin can be reached with the mouse where it is drawn: shown at its
// size, each window's hit test at the centre of each visible, enabled control finds that
// control (or something inside it), for every window and for every page a window hides at
// first. A layout placed over controls, a control behind another, or a layout that stretches
// over its siblings fails here.
#include "SkinTestHost.h"

#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace skintest {
namespace {

// Controls drawn under another on purpose, as {window, control}. None of the blue skin's today.
const std::vector<std::pair<const char*, const char*>> kMeantToLieUnder = {};

bool MeantToLieUnder(const QString& layout, const QString& control)
{
    for (const auto& [window, name] : kMeantToLieUnder) {
        if (layout == QLatin1String(window) && control == QLatin1String(name))
            return true;
    }
    return false;
}

// The nearest control name at or above `widget`, to say what lies on top.
QString ControlNameAt(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            return w->objectName();
    }
    return QStringLiteral("(nothing)");
}

// Checks every visible, enabled control of the window attached to `top`; `state` names the
// page shown, for the failure messages.
void ExpectEveryControlReachable(QWidget* top, SkinWindow* window, const QString& state)
{
    const QString layout = window->LayoutName();
    window->ForEachControl([&](SkinControl* control) {
        QWidget* widget = control->Widget();
        if (!widget || !widget->isVisible() || !widget->isEnabled() || MeantToLieUnder(layout, control->GetName()))
            return;
        const QString where = layout + QLatin1Char('/') + state + QLatin1Char('/') + control->GetName();
        if (widget->width() <= 0 || widget->height() <= 0) {
            ADD_FAILURE() << qUtf8Printable(where) << " is shown without an area";
            return;
        }
        const QPoint centre = widget->mapTo(top, widget->rect().center());
        EXPECT_TRUE(uitest::TakesTheMouseAt(widget))
            << qUtf8Printable(where) << " at (" << centre.x() << "," << centre.y() << ") lies under "
            << qUtf8Printable(ControlNameAt(uitest::HitAt(widget)));
    });
}

// A page the program shows later: the layouts to show (outermost first), and the controls whose
// places they take, which go away meanwhile (pages of one tab group, alternatives in a row).
struct Page {
    QStringList show;
    QStringList hide;
};

bool SamePlace(const LayoutNode& a, const LayoutNode& b)
{
    for (const char* key : {"x", "y", "width", "height"}) {
        if (a.IntAttr(QString::fromLatin1(key)) != b.IntAttr(QString::fromLatin1(key)))
            return false;
    }
    return true;
}

// Whether the hidden layout `page` takes the place of its sibling `other` when shown: a layout at
// the same place, or, in a row or a column, any sibling of a fixed length (spacers stay).
bool StandsIn(const LayoutNode& parent, const LayoutNode& page, const LayoutNode& other)
{
    const QString flow = parent.Attr(QStringLiteral("flow"));
    if (flow == QLatin1String("row"))
        return other.IntAttr(QStringLiteral("width")) > 0;
    if (flow == QLatin1String("column"))
        return other.IntAttr(QStringLiteral("height")) > 0;
    return other.tag == QLatin1String("layout") && SamePlace(page, other);
}

// Every layout of `node` that starts hidden, as a page with its hidden ancestors.
void CollectPages(const LayoutNode& node, const Page& above, std::vector<Page>* out)
{
    for (const auto& child : node.children) {
        if (child->BoolAttr(QStringLiteral("template"), false))
            continue;
        Page page = above;
        const QString name = child->Attr(QStringLiteral("name"));
        if (child->tag == QLatin1String("layout") && !child->BoolAttr(QStringLiteral("visible"), true) && !name.isEmpty()) {
            page.show << name;
            for (const auto& sibling : node.children) {
                if (sibling != child && sibling->BoolAttr(QStringLiteral("visible"), true) &&
                    StandsIn(node, *child, *sibling))
                    page.hide << sibling->Attr(QStringLiteral("name"));
            }
            out->push_back(page);
        }
        CollectPages(*child, page, out);
    }
}

TEST(SkinHitTest, EveryControlOfEveryWindowTakesTheMouseWhereItIsDrawn)
{
    SkinStyle* style = uitest::LoadSkin();
    ASSERT_NE(style, nullptr);
    QStringList layouts = style->LayoutNames();
    layouts.sort();
    ASSERT_TRUE(layouts.contains(QStringLiteral("addr_excelimport_win")));
    for (const QString& name : layouts) {
        SCOPED_TRACE(qUtf8Printable(name));
        RecordingHost host;
        ASSERT_TRUE(style->AttachSkinWindow(&host, name));
        SkinWindow* window = style->GetSkinWindow(&host);
        host.show();
        uitest::ProcessEvents();
        ExpectEveryControlReachable(&host, window, QStringLiteral("as loaded"));

        std::vector<Page> pages;
        CollectPages(*style->Document().windows.value(name), {}, &pages);
        for (const Page& page : pages) {
            const auto showAll = [&](const QStringList& names, bool show) {
                for (const QString& layout : names)
                    window->FindControl(layout)->Show(show);
            };
            showAll(page.hide, false);
            showAll(page.show, true);
            uitest::ProcessEvents();
            ExpectEveryControlReachable(&host, window, page.show.last());
            showAll(page.show, false);
            showAll(page.hide, true);
        }
        style->DetachSkinWindow(&host);
    }
}

// The check itself: a layout that stretches over the window's controls fails it, the same
// controls in their own rows pass.
TEST(SkinHitTest, ALayoutOverControlsIsFound)
{
    uitest::EnsureApp();
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config.xml"));
    testsupport::WriteAll(config,
        "<skin><window name='w' width='200' height='120'>"
        "<button name='btn_below' x='10' y='10' width='80' height='24' text='a'/>"
        "<layout name='layout_over' x='0' y='0' width='0' height='0'>"
        "<edit name='edit_inside' x='10' y='60' width='80' height='24'/></layout>"
        "</window>"
        "<window name='ok' width='200' height='120'>"
        "<button name='btn_below' x='10' y='10' width='80' height='24' text='a'/>"
        "<layout name='layout_rows' x='0' y='50' width='0' height='40'>"
        "<edit name='edit_inside' x='10' y='10' width='80' height='24'/></layout>"
        "</window></skin>");
    SkinStyle* style = duLoadStyleW(config);
    ASSERT_NE(style, nullptr) << qUtf8Printable(LastSkinLoadError());
    for (const char* name : {"w", "ok"}) {
        RecordingHost host;
        ASSERT_TRUE(style->AttachSkinWindow(&host, QString::fromLatin1(name)));
        host.show();
        uitest::ProcessEvents();
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            ExpectEveryControlReachable(&host, style->GetSkinWindow(&host), QStringLiteral("as loaded"));
        }
        if (QLatin1String(name) == QLatin1String("w")) {
            ASSERT_EQ(failures.size(), 1);
            EXPECT_TRUE(QString::fromUtf8(failures.GetTestPartResult(0).message())
                            .contains(QStringLiteral("btn_below at (49,21) lies under layout_over")))
                << failures.GetTestPartResult(0).message();
        } else {
            EXPECT_EQ(failures.size(), 0);
        }
        style->DetachSkinWindow(&host);
    }
    style->Release();
    uitest::LoadSkin(); // the blue skin stays current for other tests
}

} // namespace
} // namespace skintest
