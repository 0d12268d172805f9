#pragma once
// Both imports' boxes, answered as a user who picks from their popups by mouse and gives the read
// of a hanging reader up (BusyReads.h); the files both imports are given that change after they
// were chosen.
#include "platform/sheet/SheetReader.h"
#include "shell/controls/CRSListCtrl.h"
#include "uisupport/BusyReads.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <utility>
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

// Picks, in order, row `second` of the popup of each box `first`, by mouse.
inline void PickFromPopups(ModalContext& m, ModalScript& script,
                           std::initializer_list<std::pair<const char*, int>> picks)
{
    for (const auto& [box, row] : picks) {
        script.Then([row](ModalContext& popup) { popup.MouseClickRow("combobox_popup_listbox", row); });
        m.MouseClick(box);
    }
}

// A file removed after it was chosen, or replaced by a FIFO (`fifo`), and what an import says of
// it when its sheet is read.
struct FileChangedAfterChoosing {
    const char* name;
    bool fifo;
    QString (*said)(const QString& path);
};

inline std::vector<FileChangedAfterChoosing> FilesChangedAfterChoosing()
{
    const auto gone = [](const QString& path) { return QStringLiteral("文件［%1］不存在，请重新选择！").arg(path); };
    const auto unopenable = [](const QString& path) { return QStringLiteral("文件［%1］无法打开，请重新选择！").arg(path); };
    const auto unreadable = [](const QString&) { return platform::sheet::UnreadableWorkbookMessage(); };
    return {{"book.xls", false, gone},       {"book.xlsx", false, gone},       {"book.csv", false, gone},
            {"pipe.csv", true, unopenable}, {"pipe.xlsx", true, unreadable}};
}

} // namespace uitest
