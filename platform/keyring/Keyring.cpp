#include "platform/keyring/Keyring.h"

#include "core/log/Logger.h"
#include "platform/keyring/SecretServiceSearch.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>

namespace platform::keyring {
namespace {

// A keyring waiting on a prompt that nobody answers must not hold the program for ever. One that
// did not answer in time still holds the queue of jobs, so it is not asked again in this run.
constexpr int kAnswerTimeoutMs = 60000;
std::atomic_bool g_silent{false};

struct JobAnswer {
    bool answered = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText;
    QString text; // a read's secret
};

void LogUnavailableOnce(const QString& reason)
{
    static std::atomic_bool logged{false};
    if (!logged.exchange(true))
        QLOG_INFO("The desktop keyring is unavailable (%s): remembered passwords are kept in the configuration file",
                  qUtf8Printable(reason));
}

// Starts `job` and waits for its answer in a local event loop (the job's work is asynchronous
// and is carried by this thread's events). The job, made with new, is gone afterwards: deleted
// at once when it answered (a read's secret goes with it), else once it answers.
JobAnswer Await(QKeychain::Job* job)
{
    job->setAutoDelete(false);
    JobAnswer answer;
    QEventLoop loop;
    // The loop is the connection's context: a job answering after the timeout reaches nothing.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&answer, &loop](QKeychain::Job* done) {
        answer.answered = true;
        answer.error = done->error();
        answer.errorText = done->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            answer.text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(kAnswerTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // Clicks and keys wait meanwhile, so no handler of the window runs again in the middle of
    // its own save (an unlock prompt is the keyring's own program, not held up by this).
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (answer.answered) {
        delete job;
    } else {
        job->setAutoDelete(true); // still working: it deletes itself when it answers
        g_silent = true;
        answer.errorText = QStringLiteral("no answer within %1 s").arg(kAnswerTimeoutMs / 1000);
    }
    return answer;
}

// Jobs run on the application's thread, whose event loop lives as long as the program: from
// another thread the call is handed over there and waited for.
// Without an application there is no event loop to carry a job: `none` is the answer.
template <typename Result>
Result OnAppThread(const std::function<Result()>& work, Result none)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_silent) {
        LogUnavailableOnce(app ? QStringLiteral("it did not answer") : QStringLiteral("no application event loop"));
        return none;
    }
    if (QThread::currentThread() == app->thread())
        return work();
    Result result = none;
    QMetaObject::invokeMethod(app, [&] { result = work(); }, Qt::BlockingQueuedConnection);
    return result;
}

KeyringStatus StatusOf(const JobAnswer& answer)
{
    if (answer.answered && answer.error == QKeychain::NoError)
        return KeyringStatus::Ok;
    if (answer.answered && answer.error == QKeychain::EntryNotFound)
        return KeyringStatus::NotFound;
    LogUnavailableOnce(answer.errorText);
    return KeyringStatus::Unavailable;
}

} // namespace

SecretRead ReadSecret(const QString& key)
{
    return OnAppThread<SecretRead>([&key] {
        auto* job = new QKeychain::ReadPasswordJob(QString::fromUtf16(kServiceName));
        job->setKey(key);
        const JobAnswer answer = Await(job);
        SecretRead read;
        read.status = StatusOf(answer);
        if (read.status == KeyringStatus::Ok)
            read.secret = answer.text;
        return read;
    }, SecretRead{});
}

KeyringStatus WriteSecret(const QString& key, const QString& secret)
{
    return OnAppThread<KeyringStatus>([&] {
        auto* job = new QKeychain::WritePasswordJob(QString::fromUtf16(kServiceName));
        job->setKey(key);
        job->setTextData(secret);
        return StatusOf(Await(job));
    }, KeyringStatus::Unavailable);
}

KeyringStatus DeleteSecret(const QString& key)
{
    return OnAppThread<KeyringStatus>([&key] {
        auto* job = new QKeychain::DeletePasswordJob(QString::fromUtf16(kServiceName));
        job->setKey(key);
        const KeyringStatus status = StatusOf(Await(job));
        if (status == KeyringStatus::Unavailable)
            return status;
        // A locked keyring answers success and keeps the entry: it is gone only when the Secret
        // Service (where there is one) no longer holds it.
        if (SecretServiceHoldsEntry(key, kAnswerTimeoutMs).value_or(false)) {
            LogUnavailableOnce(QStringLiteral("an entry stays in a locked keyring"));
            return KeyringStatus::Unavailable;
        }
        return KeyringStatus::Ok;
    }, KeyringStatus::Unavailable);
}

} // namespace platform::keyring
