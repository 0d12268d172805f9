#pragma once
// The fixed Tab-key chains of the account dialogs (the settings' company and password tabs, the
// sub-account form, the quota dialog), and their Enter key. Each element is
// an edit, the province combobox, a button (which only shows the focus frame) or a native edit
// that is no skin control. A step takes the focus frame off the current element and puts it on
// the next; an edit gets the keyboard focus as well, the combobox becomes the skin focus control.
#include <QWidget>

#include <functional>
#include <vector>

namespace platform::skin {
class SkinControl;
class SkinWindow;
} // namespace platform::skin

namespace platform::ui {
class SkinDialog;
}

namespace accounts {

enum class ChainKind { Edit, Combo, Button, NativeEdit };

struct ChainElement {
    ChainKind kind = ChainKind::Edit;
    platform::skin::SkinControl* control = nullptr; // null for the native edit
    QWidget* native = nullptr;                      // the native edit
};

// Moves the focus one step along `chain`. The current element is the skin focus control when
// that is a button or combobox of the chain, else the edit that has the keyboard focus; with
// none, the focus goes to the first element.
void StepFocusChain(platform::skin::SkinWindow* window, const std::vector<ChainElement>& chain);

// Enter in a form: with the skin focus on "btn_closewin" the form closes, anywhere else `apply`
// runs. False (the key goes on) when the form has no skin window.
bool HandleEnterKey(platform::ui::SkinDialog& dialog, const std::function<void()>& apply);

} // namespace accounts
