#pragma once
// What the skin library tells a window about its controls: an event record delivered to the
// window's event sink (the window's OnSkinEvent), and the commands of its menus.
#include <QtGlobal>
#include <cstdint>

namespace platform::skin {

class SkinControl;

// Event codes; the values are the ones the window tables are written with.
inline constexpr quint32 SKIN_EVENT_CLICK = 0xF05;      // button, link, close box
inline constexpr quint32 SKIN_EVENT_SELECT = 0x1;       // drop-down request, tab, check box, menu bar, list pick
inline constexpr quint32 SKIN_EVENT_EDITBOX = 0x3;      // edit part of a time combobox (first = its edit)
inline constexpr quint32 SKIN_EVENT_ITEMCLICK = 0xF06;  // navigation item
inline constexpr quint32 SKIN_EVENT_MAXTOGGLE = 0xF10;  // maximise box of a frame
inline constexpr quint32 SKIN_EVENT_LOSTFOCUS = 0xF11;  // editable combobox losing the focus

// The record handed to a window with each event. Both values are pointer-sized: they carry a
// menu (QMenu*) or an edit (QWidget*) as well as plain numbers.
struct SkinEventRecord {
    quint32 code = 0;
    intptr_t first = 0;
    intptr_t second = 0;
};

// Control state word bits (GetState / SetState).
inline constexpr quint32 SKIN_STATE_NORMAL = 0x1;
inline constexpr quint32 SKIN_STATE_DISABLED = 0x10;
inline constexpr quint32 SKIN_STATE_CHECKED = 0x100;

// Implemented by the native window a layout is attached to. Events arrive on the UI thread.
class SkinEventSink {
public:
    virtual ~SkinEventSink() = default;
    // The window's handler of skin events; its result is not used by the library.
    virtual int OnSkinEvent(SkinControl* control, const SkinEventRecord& record) = 0;
    // A command picked from a menu the skin showed (menu bar); `id` is the action's data.
    virtual void OnSkinCommand(int id) { Q_UNUSED(id); }
    // A system command from the frame's boxes (SC_MINIMIZE ...). False lets the library do the
    // usual thing (minimise, maximise, restore or close the window).
    virtual bool OnSkinSystemCommand(quint32 command) { Q_UNUSED(command); return false; }
};

// System commands, with their usual values.
inline constexpr quint32 SC_MINIMIZE = 0xF020;
inline constexpr quint32 SC_MAXIMIZE = 0xF030;
inline constexpr quint32 SC_CLOSE = 0xF060;
inline constexpr quint32 SC_RESTORE = 0xF120;

} // namespace platform::skin
