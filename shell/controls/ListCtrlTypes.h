#pragma once
// Names and values the report lists share with their owners: styles, column formats, item states
// and the notifications a list sends to the window that created it.
#include <QMetaType>
#include <QtGlobal>

namespace shell {

// Window styles: shown at creation; one selected row at most.
inline constexpr quint32 WS_VISIBLE = 0x10000000;
inline constexpr quint32 LVS_SINGLESEL = 0x0004;
// Extended style: a click anywhere on the row selects it (else only the first column does).
inline constexpr quint32 LVS_EX_FULLROWSELECT = 0x0020;

// Column formats.
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;

// The width to give InsertColumn for a column that shows a date and time ("2026-12-14 09:30:00"):
// the list makes it as wide as the whole stamp in its fonts, centred, with a margin on each side,
// and never narrower than kMinDateTimeColumnWidth; it widens the column again when its font changes
// (the skin's style sheet reaches the list after the columns are made).
inline constexpr int kDateTimeColumnWidth = -2;
inline constexpr int kMinDateTimeColumnWidth = 140;

// Item state and the search flag of GetNextItem.
inline constexpr quint32 LVIS_SELECTED = 0x0002;
inline constexpr int LVNI_ALL = 0x0000;
inline constexpr int LVNI_SELECTED = 0x0002;

// Notification codes.
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;

// One notification: which list (its control id), what happened, on which row and column
// (-1 when the click was not on a row).
struct ListNotify {
    int idFrom = 0;
    int code = 0;
    int item = -1;
    int subItem = -1;
};

// Implemented by windows that create report lists; notifications arrive on the UI thread.
class ListNotifySink {
public:
    virtual ~ListNotifySink() = default;
    virtual void OnListNotify(const ListNotify& notify) = 0;
};

} // namespace shell

Q_DECLARE_METATYPE(shell::ListNotify)
