#pragma once
// Both imports' sheet box, answered as a user who picks a sheet from its popup by mouse and gives
// the read of a hanging reader up (BusyReads.h).
#include "shell/controls/CRSListCtrl.h"
#include "uisupport/BusyReads.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <vector>

namespace uitest {

// The names of an import dialog's file path and sheet box.
struct SheetControls {
    const char* path;
    const char* sheet;
};

// Picks sheet `row` from the sheet box's popup by mouse, adding the popup's entries to `offered`;
// `then` answers what the pick opens (the busy dialog of the read).
inline void PickSheet(ModalContext& m, ModalScript& script, const SheetControls& controls, int row,
                      QList<QStringList>& offered, ModalScript::Responder then = {})
{
    script.Then([&offered, row](ModalContext& popup) {
        offered << popup.Request().items;
        popup.MouseClickRow("combobox_popup_listbox", row);
    });
    if (then)
        script.Then(std::move(then));
    m.MouseClick(controls.sheet);
}

// Picks the first sheet and gives its read up with 取消, then the second and gives it up with a
// close from the window system. After each the dialog still shows the file with no sheet picked
// and an empty preview.
inline std::vector<CancelledRead> CancelSheetReadsBothWays(ModalContext& m, ModalScript& script,
                                                           const SheetControls& controls, const QString& pidFile,
                                                           QList<QStringList>& offered)
{
    std::vector<CancelledRead> cancelled;
    const QString path = m.Text(controls.path);
    for (const CancelBy by : {CancelBy::Button, CancelBy::WindowClose}) {
        SCOPED_TRACE(by == CancelBy::Button ? "取消" : "closed by the window system");
        QFile::remove(pidFile);
        PickSheet(m, script, controls, by == CancelBy::Button ? 0 : 1, offered, [&, by](ModalContext& busy) {
            cancelled.push_back(CancelHangingRead(busy, pidFile, by));
        });
        EXPECT_EQ(m.Text(controls.path), path);
        EXPECT_EQ(m.Text(controls.sheet), "");
        EXPECT_EQ(m.Window()->findChild<shell::CRSListCtrl*>()->GetItemCount(), 0);
    }
    return cancelled;
}

} // namespace uitest
