// The skin library's controls, driven by name: state round trips, events of each kind,
// hosted native windows and geometry.
#include "SkinTestHost.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace skintest {
namespace {

TEST(SkinControls, StateRoundTripsByName)
{
    AttachedHost w(QStringLiteral("controls_win"));
    ASSERT_TRUE(w.attached);
    // Text, visibility and enabled state on every kind that holds them.
    for (const char* name : {"static_note", "edit_name", "edit_note_multi", "checkbox_flag", "btn_ok", "link_help",
                             "tab_a", "combobox_kind", "combobox_search", "combobox_time", "caption_title"}) {
        SCOPED_TRACE(name);
        SkinControl* c = w[QString::fromLatin1(name)];
        ASSERT_NE(c, nullptr);
        const QString text = QStringLiteral("文字%1").arg(qHash(QLatin1String(name)) % 1000);
        c->SetText(text);
        EXPECT_EQ(c->GetText(), text);
        c->Show(false);
        EXPECT_FALSE(c->IsVisible());
        EXPECT_FALSE(c->Widget()->isVisible());
        c->Show(true);
        EXPECT_TRUE(c->IsVisible());
        EXPECT_TRUE(c->Widget()->isVisible());
        c->Enable(false);
        EXPECT_FALSE(c->IsEnabled());
        EXPECT_EQ(c->GetState() & SKIN_STATE_DISABLED, SKIN_STATE_DISABLED);
        c->Enable(true);
        EXPECT_TRUE(c->IsEnabled());
        EXPECT_EQ(c->GetState() & SKIN_STATE_NORMAL, SKIN_STATE_NORMAL);
    }
    // The edits' text is what their native edit holds.
    auto* edit = qobject_cast<QLineEdit*>(w[QStringLiteral("edit_name")]->GetEditHwnd());
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("13800138000"));
    EXPECT_EQ(w[QStringLiteral("edit_name")]->GetText(), QStringLiteral("13800138000"));
    auto* multi = qobject_cast<QPlainTextEdit*>(w[QStringLiteral("edit_note_multi")]->GetEditHwnd());
    ASSERT_NE(multi, nullptr);
    multi->setPlainText(QStringLiteral("一\n二"));
    EXPECT_EQ(w[QStringLiteral("edit_note_multi")]->GetText(), QStringLiteral("一\n二"));

    // Checked state, also through the state word; a button has none.
    SkinControl* box = w[QStringLiteral("checkbox_flag")];
    box->SetChecked(true);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(box->GetState() & SKIN_STATE_CHECKED, SKIN_STATE_CHECKED);
    box->SetChecked(false);
    EXPECT_FALSE(box->IsChecked());
    w[QStringLiteral("btn_ok")]->SetChecked(true);
    EXPECT_FALSE(w[QStringLiteral("btn_ok")]->IsChecked());
    EXPECT_TRUE(w.host.events.empty()) << "programmatic changes raise nothing";

    // SetState(16) disables, SetState(1) enables again.
    SkinControl* button = w[QStringLiteral("btn_import")];
    button->SetState(SKIN_STATE_DISABLED);
    EXPECT_FALSE(button->IsEnabled());
    button->SetState(SKIN_STATE_NORMAL);
    EXPECT_TRUE(button->IsEnabled());
}

// "&" in a button, link, check box or tab text is shown as typed, not taken as a shortcut marker.
TEST(SkinControls, AmpersandShowsAsTyped)
{
    AttachedHost w(QStringLiteral("controls_win"));
    ASSERT_TRUE(w.attached);
    const QString text = QStringLiteral("a=1&b=2");
    for (const char* name : {"btn_ok", "link_help", "checkbox_flag", "tab_a"}) {
        SCOPED_TRACE(name);
        SkinControl* c = w[QString::fromLatin1(name)];
        c->SetText(text);
        EXPECT_EQ(c->GetText(), text);
        auto* button = qobject_cast<QAbstractButton*>(c->Widget());
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->shortcut().isEmpty()) << "no letter is underlined";
        EXPECT_EQ(QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&")), text);
    }
    uitest::SaveScreenshot(w[QStringLiteral("link_help")]->Widget(), QStringLiteral("skin_link_ampersand.png"));
}

TEST(SkinControls, NamesAreLookedUpAfterRenames)
{
    AttachedHost w(QStringLiteral("controls_win"));
    SkinControl* c = w[QStringLiteral("btn_ok")];
    c->SetName(QStringLiteral("btn_renamed"));
    EXPECT_EQ(w.Window()->FindControl(QStringLiteral("btn_ok")), nullptr);
    EXPECT_EQ(w.Window()->FindControl(QStringLiteral("btn_renamed")), c);
    EXPECT_EQ(c->FindControl(QStringLiteral("static_note")), w[QStringLiteral("static_note")]);
    EXPECT_EQ(w.Window()->FindControl(QStringLiteral("BTN_RENAMED")), nullptr);
    EXPECT_EQ(c->GetOwnerHwnd(), &w.host);
}

TEST(SkinControls, ClicksRaiseTheirCodes)
{
    AttachedHost w(QStringLiteral("controls_win"));
    uitest::Click(&w.host, QStringLiteral("btn_ok"));
    uitest::Click(&w.host, QStringLiteral("btn_import"));  // the layout makes it raise select
    uitest::Click(&w.host, QStringLiteral("link_help"));
    uitest::Click(&w.host, QStringLiteral("btn_closewin"));
    uitest::Click(&w.host, QStringLiteral("sysMax"));      // reaches the window from the root
    ASSERT_EQ(w.host.events.size(), 5u);
    EXPECT_EQ(w.host.events[0].name, QStringLiteral("btn_ok"));
    EXPECT_EQ(w.host.events[0].code, SKIN_EVENT_CLICK);
    EXPECT_EQ(w.host.events[1].name, QStringLiteral("btn_import"));
    EXPECT_EQ(w.host.events[1].code, SKIN_EVENT_SELECT);
    EXPECT_EQ(w.host.events[2].code, SKIN_EVENT_CLICK);
    EXPECT_EQ(w.host.events[3].name, QStringLiteral("btn_closewin"));
    EXPECT_EQ(w.host.events[4].name, QStringLiteral("controls_win"));
    EXPECT_EQ(w.host.events[4].code, SKIN_EVENT_MAXTOGGLE);
    // A disabled or hidden control takes no click.
    w[QStringLiteral("btn_ok")]->Enable(false);
    uitest::Click(&w.host, QStringLiteral("btn_ok"));
    w[QStringLiteral("link_help")]->Show(false);
    uitest::Click(&w.host, QStringLiteral("link_help"));
    EXPECT_EQ(w.host.events.size(), 5u);
}

TEST(SkinControls, CheckBoxRaisesSelectOnTickAndUntick)
{
    AttachedHost w(QStringLiteral("controls_win"));
    uitest::Click(&w.host, QStringLiteral("checkbox_flag"));
    EXPECT_TRUE(uitest::IsChecked(&w.host, QStringLiteral("checkbox_flag")));
    uitest::Click(&w.host, QStringLiteral("checkbox_flag"));
    EXPECT_FALSE(uitest::IsChecked(&w.host, QStringLiteral("checkbox_flag")));
    ASSERT_EQ(w.host.events.size(), 2u);
    for (const SeenEvent& e : w.host.events) {
        EXPECT_EQ(e.name, QStringLiteral("checkbox_flag"));
        EXPECT_EQ(e.code, SKIN_EVENT_SELECT);
    }
    EXPECT_EQ(w.host.events[0].first, 1);
    EXPECT_EQ(w.host.events[1].first, 0);
}

TEST(SkinControls, TabSelectionIsExclusiveAndRaisesBothSides)
{
    AttachedHost w(QStringLiteral("controls_win"));
    EXPECT_TRUE(uitest::IsChecked(&w.host, QStringLiteral("tab_a")));
    EXPECT_TRUE(uitest::IsVisible(&w.host, QStringLiteral("layout_a")));
    EXPECT_FALSE(uitest::IsVisible(&w.host, QStringLiteral("layout_b")));

    // Select(1) raises at once: the tab losing the selection with 0, the selected one non-zero.
    bool pageShownDuringEvent = false;
    w.host.onEvent = [&](SkinControl* c, const SkinEventRecord& r) {
        if (c->GetName() == QLatin1String("tab_b") && r.first != 0)
            pageShownDuringEvent = uitest::IsVisible(&w.host, QStringLiteral("layout_b"));
    };
    w[QStringLiteral("tab_b")]->Select(1);
    ASSERT_EQ(w.host.events.size(), 2u);
    EXPECT_EQ(w.host.events[0].name, QStringLiteral("tab_a"));
    EXPECT_EQ(w.host.events[0].code, SKIN_EVENT_SELECT);
    EXPECT_EQ(w.host.events[0].first, 0);
    EXPECT_EQ(w.host.events[1].name, QStringLiteral("tab_b"));
    EXPECT_NE(w.host.events[1].first, 0);
    EXPECT_TRUE(pageShownDuringEvent);
    EXPECT_FALSE(uitest::IsChecked(&w.host, QStringLiteral("tab_a")));
    EXPECT_TRUE(uitest::IsChecked(&w.host, QStringLiteral("tab_b")));
    EXPECT_FALSE(uitest::IsVisible(&w.host, QStringLiteral("layout_a")));
    EXPECT_TRUE(uitest::IsVisible(&w.host, QStringLiteral("layout_b")));

    // Selecting the selected tab again still raises its select (windows open a page that way).
    w.host.events.clear();
    w[QStringLiteral("tab_b")]->Select(1);
    ASSERT_EQ(w.host.events.size(), 1u);
    EXPECT_EQ(w.host.events[0].name, QStringLiteral("tab_b"));
    EXPECT_NE(w.host.events[0].first, 0);

    // A click by the user on the other tab does the same as Select(1).
    w.host.events.clear();
    uitest::Click(&w.host, QStringLiteral("tab_a"));
    ASSERT_EQ(w.host.events.size(), 2u);
    EXPECT_EQ(w.host.events[0].name, QStringLiteral("tab_b"));
    EXPECT_EQ(w.host.events[0].first, 0);
    EXPECT_EQ(w.host.events[1].name, QStringLiteral("tab_a"));
    EXPECT_TRUE(uitest::IsChecked(&w.host, QStringLiteral("tab_a")));

    // Radio buttons without a group name are exclusive among their siblings.
    w[QStringLiteral("radio_deduct")]->Select(1);
    EXPECT_EQ(w[QStringLiteral("radio_deduct")]->GetState() & SKIN_STATE_CHECKED, SKIN_STATE_CHECKED);
    EXPECT_EQ(w[QStringLiteral("radio_add")]->GetState() & SKIN_STATE_CHECKED, 0u);
}

TEST(SkinControls, ListBoxPickRaisesSelectWithTheIndex)
{
    AttachedHost w(QStringLiteral("controls_win"));
    SkinControl* list = w[QStringLiteral("listbox_items")];
    EXPECT_EQ(list->InsertItem(0, QStringLiteral("00:00")), 0);
    EXPECT_EQ(list->InsertItem(1, QStringLiteral("00:30")), 1);
    EXPECT_EQ(list->InsertItem(99, QStringLiteral("01:00")), 2);  // past the end appends
    EXPECT_EQ(list->InsertItem(0, QStringLiteral("首")), 0);      // inserts before
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(0), QStringLiteral("首"));
    EXPECT_EQ(list->GetItemText(3), QStringLiteral("01:00"));
    EXPECT_EQ(list->GetItemText(4), QString());
    EXPECT_EQ(list->GetItemText(-1), QString());

    uitest::Pick(&w.host, QStringLiteral("listbox_items"), 2);
    ASSERT_EQ(w.host.events.size(), 1u);
    EXPECT_EQ(w.host.events[0].code, SKIN_EVENT_SELECT);
    EXPECT_EQ(w.host.events[0].second, 2);

    // A real mouse click on a row raises the same.
    auto* view = qobject_cast<QListView*>(list->Widget());
    ASSERT_NE(view, nullptr);
    emit view->clicked(view->model()->index(3, 0));
    ASSERT_EQ(w.host.events.size(), 2u);
    EXPECT_EQ(w.host.events[1].second, 3);

    // Rows made from a count: every one can be read and picked, and inserted rows are refused.
    list->SetItemSource(1000000, [](int row) { return QString::number(row + 1); });
    EXPECT_EQ(list->GetItemCount(), 1000000);
    EXPECT_EQ(list->GetItemText(999999), QStringLiteral("1000000"));
    EXPECT_EQ(list->GetItemText(1000000), QString());
    EXPECT_EQ(list->InsertItem(0, QStringLiteral("首")), -1);
    EXPECT_EQ(list->GetItemCount(), 1000000);
    uitest::Pick(&w.host, QStringLiteral("listbox_items"), 999999);
    ASSERT_EQ(w.host.events.size(), 3u);
    EXPECT_EQ(w.host.events[2].second, 999999);
}

TEST(SkinControls, ComboBoxesRaiseDropDownFocusAndEditEvents)
{
    AttachedHost w(QStringLiteral("controls_win"));
    uitest::Click(&w.host, QStringLiteral("combobox_kind"));
    ASSERT_EQ(w.host.events.size(), 1u);
    EXPECT_EQ(w.host.events[0].code, SKIN_EVENT_SELECT);

    // The time combobox's drop-down opens only while its state is set.
    w.host.events.clear();
    SkinControl* time = w[QStringLiteral("combobox_time")];
    EXPECT_FALSE(time->IsChecked());
    uitest::Click(&w.host, QStringLiteral("combobox_time"));
    EXPECT_TRUE(w.host.events.empty());
    time->SetChecked(true);
    uitest::Click(&w.host, QStringLiteral("combobox_time"));
    ASSERT_EQ(w.host.events.size(), 1u);
    EXPECT_EQ(w.host.events[0].code, SKIN_EVENT_SELECT);

    // Its edit raises the edit-box event with the edit's handle, whose id is GetEditId.
    w.host.events.clear();
    QWidget* edit = time->GetEditHwnd();
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(time->GetEditId(), 0);
    EXPECT_EQ(ControlIdOf(edit), time->GetEditId());
    w.host.activateWindow();
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.host.events.empty());
    EXPECT_EQ(w.host.events[0].name, QStringLiteral("combobox_time"));
    EXPECT_EQ(w.host.events[0].code, SKIN_EVENT_EDITBOX);
    EXPECT_EQ(w.host.events[0].first, reinterpret_cast<intptr_t>(edit));

    // The editable combobox raises lost-focus when its edit loses the focus.
    w.host.events.clear();
    QWidget* search = w[QStringLiteral("combobox_search")]->GetEditHwnd();
    search->setFocus();
    QCoreApplication::processEvents();
    w[QStringLiteral("edit_name")]->GetEditHwnd()->setFocus();
    QCoreApplication::processEvents();
    bool lost = false;
    for (const SeenEvent& e : w.host.events)
        lost = lost || (e.name == QLatin1String("combobox_search") && e.code == SKIN_EVENT_LOSTFOCUS);
    EXPECT_TRUE(lost);

    // Typed text goes to the native edit and limits apply.
    uitest::Type(&w.host, QStringLiteral("edit_name"), QStringLiteral("1380013800099"));
    EXPECT_EQ(uitest::Text(&w.host, QStringLiteral("edit_name")), QStringLiteral("13800138000"));
}

TEST(SkinControls, PlaceholderHostsANativeChildAndFollowsRelayout)
{
    AttachedHost w(QStringLiteral("controls_win"));
    SkinControl* holder = w[QStringLiteral("holder_list")];
    auto* child = new QLineEdit(&w.host); // made with an empty rectangle, as the windows do
    ASSERT_TRUE(holder->AttachChild(child));
    EXPECT_EQ(child->parentWidget(), holder->Widget());
    EXPECT_EQ(child->geometry(), QRect(QPoint(0, 0), holder->GetRect().size()));
    EXPECT_GT(child->width(), 0);
    // The row gives the placeholder what its fixed neighbours leave: 600 - 2*10 - 2*90 - 2*8.
    EXPECT_EQ(holder->GetRect(), QRect(10 + 90 + 8, 400 - 120 + 10, 600 - 20 - 180 - 16, 90));

    // Hiding a neighbour in the row gives its room to the placeholder, and the child follows.
    w[QStringLiteral("btn_left")]->Show(false);
    EXPECT_EQ(holder->GetRect().left(), 10);
    EXPECT_EQ(child->width(), holder->GetRect().width());
    // The window growing moves and grows the bottom row (anchored to the bottom edge).
    w.host.resize(800, 500);
    EXPECT_EQ(holder->GetRect().top(), 500 - 120 + 10);
    EXPECT_EQ(child->size(), holder->GetRect().size());

    // A page hidden hides what it hosts; the native child is the program's: detaching the
    // skin hands it back to the window instead of deleting it.
    w[QStringLiteral("layout_bottom")]->Show(false);
    EXPECT_FALSE(child->isVisible());
    QPointer<QLineEdit> guard(child);
    w.style->DetachSkinWindow(&w.host);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(child->parentWidget(), &w.host);
}

TEST(SkinControls, PositionsCountFromTheFarEdgeWhenNegative)
{
    AttachedHost w(QStringLiteral("controls_win"));
    SkinControl* close = w[QStringLiteral("btn_closewin")];
    EXPECT_EQ(close->GetRect(), QRect(600 - 32, 2, 28, 24));
    SkinControl* button = w[QStringLiteral("btn_ok")];
    button->SetPosX(-240);
    EXPECT_EQ(button->GetRect().left(), 10) << "takes effect at the next relayout";
    button->Relayout(0);
    EXPECT_EQ(button->GetRect().left(), 600 - 240);
    button->SetPosY(170);
    button->Relayout(0);
    EXPECT_EQ(button->GetRect().topLeft(), QPoint(600 - 240, 170));
    // Rectangles are in the owner window's client coordinates, also inside nested layouts.
    EXPECT_EQ(w[QStringLiteral("static_in_a")]->GetRect().topLeft(), QPoint(230, 66));
    EXPECT_EQ(w[QStringLiteral("btn_right")]->GetRect().topLeft(), QPoint(600 - 10 - 90, 400 - 120 + 10 + 30));
}

TEST(SkinControls, ImageSwapChangesWhatControlsShow)
{
    AttachedHost w(QStringLiteral("controls_win"));
    SkinResourceStore* store = w.style->GetResourceStore();
    ASSERT_NE(store, nullptr);
    SkinControl* logo = w[QStringLiteral("image_logo")];
    auto pixelOf = [&](SkinControl* c) {
        c->Redraw();
        return c->Widget()->grab().toImage().pixelColor(8, 8);
    };
    EXPECT_EQ(pixelOf(logo), QColor(200, 30, 30));

    // The style's first item names the image the control shows.
    SkinStyleEntry* style = store->GetStyle(QStringLiteral("logo_style"), SKIN_RESOURCE_STYLE);
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->GetItem(0), nullptr);
    EXPECT_EQ(style->GetItem(1), nullptr);
    style->GetItem(0)->SetImageName(QStringLiteral("blue"));
    EXPECT_EQ(pixelOf(logo), QColor(30, 30, 200));

    // Replacing a resource under the same name changes every control showing it.
    QTemporaryDir dir;
    const QString green = dir.filePath(QStringLiteral("green.png"));
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(20, 180, 20));
    ASSERT_TRUE(img.save(green));
    SkinControl* plain = w[QStringLiteral("image_plain")];
    EXPECT_EQ(pixelOf(plain), QColor(30, 30, 200));
    EXPECT_TRUE(store->RemoveResource(QStringLiteral("blue"), SKIN_RESOURCE_IMAGE));
    SkinImage* image = store->CreateImage(QStringLiteral("blue"), SKIN_RESOURCE_IMAGE);
    ASSERT_TRUE(image->LoadFile(green));
    ASSERT_TRUE(store->AddResource(image));
    EXPECT_EQ(pixelOf(plain), QColor(20, 180, 20));
    EXPECT_EQ(pixelOf(logo), QColor(20, 180, 20));
    EXPECT_FALSE(store->RemoveResource(QStringLiteral("nothing"), SKIN_RESOURCE_IMAGE));
    EXPECT_FALSE(store->AddResource(nullptr));
    // Put the fixture back for the other tests.
    EXPECT_TRUE(store->RemoveResource(QStringLiteral("blue"), SKIN_RESOURCE_IMAGE));
    SkinImage* back = store->CreateImage(QStringLiteral("blue"), SKIN_RESOURCE_IMAGE);
    back->LoadFile(w.style->GetSkinFolder() + QStringLiteral("images/blue.png"));
    store->AddResource(back);
    style->GetItem(0)->SetImageName(QStringLiteral("red"));
}

TEST(SkinControls, SkinFolderEndsInSlashAndFocusFrameIsTheSkinFocus)
{
    AttachedHost w(QStringLiteral("controls_win"));
    const QString folder = w.style->GetSkinFolder();
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("config.xml")));

    SkinControl* ok = w[QStringLiteral("btn_ok")];
    ok->SetFocusState(true);
    EXPECT_EQ(w.Window()->GetFocusControl(), ok);
    ok->SetFocusState(false);
    EXPECT_EQ(w.Window()->GetFocusControl(), nullptr);
    SkinControl* combo = w[QStringLiteral("combobox_search")];
    w.Window()->SetFocusControl(combo);
    EXPECT_EQ(w.Window()->GetFocusControl(), combo);
    w.Window()->SetTitle(QStringLiteral("新标题"));
    EXPECT_EQ(w.host.windowTitle(), QStringLiteral("新标题"));
    EXPECT_EQ(uitest::Text(&w.host, QStringLiteral("caption_title")), QStringLiteral("新标题"));
}

} // namespace
} // namespace skintest
