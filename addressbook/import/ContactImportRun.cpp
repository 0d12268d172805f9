#include "addressbook/import/ContactImportRun.h"

#include "core/log/Logger.h"
#include "core/net/TransferAbort.h"
#include "platform/skin/UiThread.h"
#include "platform/ui/Marshal.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CProgressGifDlg.h"
#include "shell/task/TaskNames.h"

#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace addressbook {

namespace {

// The engine's code for a statement that was stopped (SQLITE_ABORT), as the connection's refusal.
constexpr int kImportStoppedCode = 4;

// What the import's thread shares with the window's thread.
struct ContactImportState {
    ContactSheet sheet;
    QString uid;
    QString gid;
    // Fired to stop the import: the worker's statements are refused from then on.
    const std::shared_ptr<core::TransferAbort> abort = std::make_shared<core::TransferAbort>();

    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;          // guarded by mutex
    platform::db::Status status;    // guarded by mutex, set with finished

    // Window's thread only: the dialog to close when the import is over, null once its run is over.
    QPointer<shell::CProgressGifDlg> busy;
    quint64 run = 0;

    bool Finished()
    {
        std::lock_guard lock(mutex);
        return finished;
    }
};

void ImportOnThisThread(ContactImportState& state)
{
    platform::db::Status status;
    {
        // Once the import is stopped its statements fail; its session's close rolls it back.
        const core::ScopedTransferAbort scope(state.abort);
        std::vector<shell::ContactColumns> contacts;
        if (!ImportedContacts(state.sheet, state.uid, state.gid, contacts,
                              [&state] { return state.abort->IsAborted(); })) {
            status = platform::db::Status::Error(kImportStoppedCode, QStringLiteral("the import was stopped"));
        } else {
            shell::LocalDatabaseSession session;
            status = session.status();
            if (session)
                status = shell::InsertContacts(session.connection(), contacts);
        }
    }
    {
        std::lock_guard lock(state.mutex);
        state.status = status;
        state.finished = true;
    }
    state.changed.notify_all();
}

// Waits for the worker on the window's thread, serving the work queued for it meanwhile: a task
// holding the database connection the worker waits for may itself wait for this thread.
void WaitServingUiWork(ContactImportState& state)
{
    std::unique_lock lock(state.mutex);
    while (!state.changed.wait_for(lock, std::chrono::milliseconds(2), [&state] { return state.finished; })) {
        lock.unlock();
        platform::skin::DrainUiThreadQueue();
        lock.lock();
    }
}

} // namespace

ContactImportOutcome RunContactImport(QWidget* owner, const ContactSheet& sheet, const QString& uid,
                                      const QString& gid)
{
    const auto state = std::make_shared<ContactImportState>();
    state->sheet = sheet;
    state->uid = uid;
    state->gid = gid;

    // On the heap: the owner may go with its children while the dialog runs (the program's exit).
    const QPointer<shell::CProgressGifDlg> busy = new shell::CProgressGifDlg(owner);
    busy->ArmClose();
    state->busy = busy;
    state->run = busy->CurrentRun();
    // 取消 (or the window system's close) stops the import; the dialog stays until it is undone.
    busy->OfferCancel([state] { state->abort->Abort(); });
    // The dialog ended by anything but the import (every dialog ends at the program's exit).
    QObject::connect(busy.data(), &QDialog::finished, busy.data(), [state] {
        if (!state->Finished())
            state->abort->Abort();
    });

    std::thread worker;
    try {
        worker = std::thread([state] {
            ImportOnThisThread(*state);
            platform::ui::Post([state] {
                if (state->busy)
                    state->busy->CloseBusy(state->run);
            });
        });
    } catch (const std::system_error&) {
        QLOG_ERROR("the contact import cannot get a thread of its own: imported in place");
        ImportOnThisThread(*state);
    }
    if (worker.joinable()) {
        busy->RunModal(QString::fromUtf16(shell::kBusyGifLoading));
        state->busy = nullptr;
        // A run that ended before the import stops it; either way the import ends here.
        if (!state->Finished())
            state->abort->Abort();
        WaitServingUiWork(*state);
        worker.join();
    }
    delete busy.data();

    ContactImportOutcome outcome;
    {
        std::lock_guard lock(state->mutex);
        outcome.status = state->status;
    }
    outcome.stopped = !outcome.status && state->abort->IsAborted();
    if (outcome.stopped)
        QLOG_INFO("the contact import was stopped: nothing of it was written");
    return outcome;
}

} // namespace addressbook
