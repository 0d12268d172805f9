/*
 * Finds which element of a focus chain is current, moves the frame and focus to the next one, and
 * answers Enter for the account forms. The current element is looked up first through the skin
 * focus control, then through Qt's focus widget. TakeFocus gives each kind of element its own mix
 * of frame, keyboard focus and skin focus.
 */
#include "accounts/settings/FocusChain.h"

#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/SkinDialog.h"

#include <QApplication>

namespace accounts {
namespace {

using platform::skin::SkinControl;

// The widget that receives keyboard focus for an element: a skin edit's inner editor or the native
// edit. Buttons and the combobox have none, so they are never matched through Qt focus.
QWidget* EditWindowOf(const ChainElement& e)
{
    switch (e.kind) {
    case ChainKind::Edit:
        return e.control ? e.control->GetEditHwnd() : nullptr;
    case ChainKind::NativeEdit:
        return e.native;
    default:
        return nullptr;
    }
}

// Skin focus is checked first, because a framed button or combobox leaves Qt focus in the last
// edit; a match through Qt focus alone would pick that edit instead.
int CurrentIndex(platform::skin::SkinWindow* window, const std::vector<ChainElement>& chain)
{
    SkinControl* skinFocus = window ? window->GetFocusControl() : nullptr;
    for (size_t i = 0; skinFocus && i < chain.size(); ++i) {
        const ChainElement& e = chain[i];
        if ((e.kind == ChainKind::Button || e.kind == ChainKind::Combo) && e.control == skinFocus)
            return static_cast<int>(i);
    }
    QWidget* focused = QApplication::focusWidget();
    for (size_t i = 0; focused && i < chain.size(); ++i) {
        if (EditWindowOf(chain[i]) == focused)
            return static_cast<int>(i);
    }
    return -1;
}

// An edit gets the frame and Qt focus, the combobox gets the frame and becomes the skin focus
// control, and a button gets the frame only. The native edit has no control, so only its Qt focus
// moves.
void TakeFocus(platform::skin::SkinWindow* window, const ChainElement& e)
{
    if (e.control)
        e.control->SetFocusState(true);
    switch (e.kind) {
    case ChainKind::Edit:
    case ChainKind::NativeEdit:
        if (QWidget* edit = EditWindowOf(e))
            edit->setFocus(Qt::TabFocusReason);
        break;
    case ChainKind::Combo:
        if (window)
            window->SetFocusControl(e.control);
        break;
    case ChainKind::Button:
        break; // the frame only
    }
}

} // namespace

void StepFocusChain(platform::skin::SkinWindow* window, const std::vector<ChainElement>& chain)
{
    if (chain.empty())
        return;
    const int current = CurrentIndex(window, chain);
    if (current < 0) {
        TakeFocus(window, chain.front());
        return;
    }
    if (SkinControl* from = chain[size_t(current)].control)
        from->SetFocusState(false);
    // Wraps at the end: with five elements, a step from index 4 goes to (4 + 1) % 5 = 0, the first
    // element.
    TakeFocus(window, chain[size_t(current + 1) % chain.size()]);
}

bool HandleEnterKey(platform::ui::SkinDialog& dialog, const std::function<void()>& apply)
{
    platform::skin::SkinWindow* window = dialog.GetSkinWindow();
    if (!window)
        return false;
    SkinControl* focus = window->GetFocusControl();
    // The close button is matched by its skin name; Enter is consumed whether the form closes or
    // apply runs.
    if (focus && focus->GetName() == QLatin1String("btn_closewin"))
        dialog.CloseSkinWindow();
    else
        apply();
    return true;
}

} // namespace accounts
