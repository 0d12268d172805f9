#pragma once
// Both imports' boxes, answered as a user who picks from their popups by mouse and gives the read
// of a hanging reader or of a stalled file up (BusyReads.h); the files both imports are given
// that change after they were chosen.
#include "platform/sheet/SheetReader.h"
#include "shell/controls/CRSListCtrl.h"
#include "support/NoPlainFile.h"
#include "support/StalledFolder.h"
#include "uisupport/BusyReads.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <functional>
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

// How a test gives up the read whose busy dialog shows (BusyReads.h).
using GiveUpRead = std::function<CancelledRead(ModalContext& busy, CancelBy by)>;

// Picks the first sheet and gives its read up with 取消, then the second and gives it up with a
// close from the window system (`beforePick` runs before each pick). After each the dialog still
// shows the file with no sheet picked and an empty preview.
inline std::vector<CancelledRead> CancelSheetReadsBothWays(ModalContext& m, ModalScript& script,
                                                           const SheetControls& controls, const GiveUpRead& giveUp,
                                                           QList<QStringList>& offered,
                                                           const std::function<void()>& beforePick = {})
{
    std::vector<CancelledRead> cancelled;
    const QString path = m.Text(controls.path);
    for (const CancelBy by : {CancelBy::Button, CancelBy::WindowClose}) {
        SCOPED_TRACE(by == CancelBy::Button ? "取消" : "closed by the window system");
        if (beforePick)
            beforePick();
        PickSheet(m, script, controls, by == CancelBy::Button ? 0 : 1, offered, [&, by](ModalContext& busy) {
            cancelled.push_back(giveUp(busy, by));
        });
        EXPECT_EQ(m.Text(controls.path), path);
        EXPECT_EQ(m.Text(controls.sheet), "");
        EXPECT_EQ(m.Window()->findChild<shell::CRSListCtrl*>()->GetItemCount(), 0);
    }
    return cancelled;
}

// The same for a reader that hangs and writes its process id to `pidFile` first.
inline std::vector<CancelledRead> CancelSheetReadsBothWays(ModalContext& m, ModalScript& script,
                                                           const SheetControls& controls, const QString& pidFile,
                                                           QList<QStringList>& offered)
{
    return CancelSheetReadsBothWays(
        m, script, controls,
        [&pidFile](ModalContext& busy, CancelBy by) { return CancelHangingRead(busy, pidFile, by); }, offered,
        [&pidFile] { QFile::remove(pidFile); });
}

// A workbook on a network folder whose server stops answering once the workbook's sheets were
// listed: `book` (of two sheets, alone in its folder) is chosen with the button `choose` by mouse,
// a folder that never answers is laid over its folder (StalledFolder.h), and the reads of both
// sheets, picked by mouse, are given up under their busy dialogs (CancelSheetReadsBothWays).
// Returns what went wrong, nothing when the busy dialog showed for each read while the window
// kept answering and 取消 and the window system's close each gave the read up. A window whose
// thread looks at the stalled file waits for ever: run it where an alarm ends the process.
inline QStringList GiveUpStalledSheetReads(ModalContext& m, ModalScript& script, const SheetControls& controls,
                                           const char* choose, const QString& book)
{
    script.Then([book](ModalContext& chooser) { chooser.ChoosePath(book); });
    m.MouseClick(QString::fromLatin1(choose));
    if (m.Text(controls.path) != book)
        return {QStringLiteral("%1 was not listed").arg(book)};
    if (!testsupport::MountStalledFolder(QFileInfo(book).absolutePath()))
        return {QStringLiteral("no stalled folder could be laid over %1").arg(book)};
    QList<QStringList> offered;
    const auto giveUp = [](ModalContext& busy, CancelBy by) { return CancelSlowRead(busy, by); };
    const std::vector<CancelledRead> reads = CancelSheetReadsBothWays(m, script, controls, giveUp, offered);
    QStringList faults;
    if (reads.size() != 2 || offered.size() != 2)
        faults << QStringLiteral("%1: %2 busy dialogs for %3 picks").arg(book).arg(reads.size()).arg(offered.size());
    for (const CancelledRead& read : reads) {
        if (read.ticksWhileReading < 3)
            faults << QStringLiteral("%1: the window stood still while the file was read").arg(book);
        else if (!read.closed)
            faults << QStringLiteral("%1: the busy dialog stayed after it was given up").arg(book);
    }
    return faults;
}

// Ends a death test's child: with 0 when there are no `faults` and no expectation failed, each
// fault written to standard error. The given-up reads still wait in the system and are not
// waited for.
[[noreturn]] inline void ExitWithFaults(const QStringList& faults)
{
    for (const QString& fault : faults)
        std::fprintf(stderr, "%s\n", qUtf8Printable(fault));
    const bool held = faults.isEmpty() && !::testing::Test::HasFailure();
    std::fprintf(stderr, held ? "every read was given up\n" : "a read was not given up as it should be\n");
    std::_Exit(held ? 0 : 3);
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
    using testsupport::GoneFileSaid;
    using testsupport::UnopenableFileSaid;
    const auto unreadable = [](const QString&) { return platform::sheet::UnreadableWorkbookMessage(); };
    return {{"book.xls", false, GoneFileSaid},       {"book.xlsx", false, GoneFileSaid},
            {"book.csv", false, GoneFileSaid},       {"pipe.csv", true, UnopenableFileSaid},
            {"pipe.xlsx", true, unreadable}};
}

// What the user can pick where a spreadsheet is asked for that both imports refuse when it is
// chosen, whatever its name: FIFOs, and a missing file of a kind they do not read (.txt).
struct RefusedChoice {
    const char* name;
    testsupport::NoPlainFile kind;
};

inline std::vector<RefusedChoice> RefusedChoices()
{
    using testsupport::NoPlainFile;
    return {{"pipe.csv", NoPlainFile::Fifo},
            {"pipe.xlsx", NoPlainFile::Fifo},
            {"pipe.txt", NoPlainFile::Fifo},
            {"无此文件.txt", NoPlainFile::Nothing}};
}

} // namespace uitest
