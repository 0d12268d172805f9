#pragma once
// The fixed Tab-key chains of the settings dialog's company and password tabs. Each element is
// an edit, the province combobox, a button (which only shows the focus frame) or a native edit
// that is no skin control. A step takes the focus frame off the current element and puts it on
// the next; an edit gets the keyboard focus as well, the combobox becomes the skin focus control.
#include <QWidget>

#include <vector>

namespace platform::skin {
class SkinControl;
class SkinWindow;
} // namespace platform::skin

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

} // namespace accounts
