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

// Starts `job` and hands its answer to `answered`, once, from this thread's event loop (the job's
// work is asynchronous and is carried by this thread's events): when the job answers, or, with
// no answer, after the time limit. The job, made with new, is deleted once it has answered.
void Start(QKeychain::Job* job, std::function<void(const JobAnswer&)> answered)
{
    job->setAutoDelete(false);
    // The timer is the answer's context: whichever comes first, the answer or the time limit,
    // ends it, and the other then reaches nothing.
    auto* limit = new QTimer(QCoreApplication::instance());
    limit->setSingleShot(true);
    QObject::connect(job, &QKeychain::Job::finished, limit, [limit, answered](QKeychain::Job* done) {
        limit->stop();
        limit->deleteLater();
        JobAnswer answer;
        answer.answered = true;
        answer.error = done->error();
        answer.errorText = done->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            answer.text = read->textData();
        done->deleteLater(); // a read's secret goes with it
        answered(answer);
    });
    QObject::connect(limit, &QTimer::timeout, limit, [limit, job, answered] {
        QObject::disconnect(job, nullptr, limit, nullptr);
        limit->deleteLater();
        job->setAutoDelete(true); // still working: it deletes itself when it answers
        g_silent = true;
        JobAnswer answer;
        answer.errorText = QStringLiteral("no answer within %1 s").arg(kAnswerTimeoutMs / 1000);
        answered(answer);
    });
    limit->start(kAnswerTimeoutMs);
    job->start();
}

// Starts `job` and waits for its answer in a local event loop.
JobAnswer Await(QKeychain::Job* job)
{
    JobAnswer result;
    bool done = false;
    QEventLoop loop;
    Start(job, [&](const JobAnswer& answer) {
        result = answer;
        done = true;
        loop.quit();
    });
    // Clicks and keys wait meanwhile, so no handler of the window runs again in the middle of
    // its own save (an unlock prompt is the keyring's own program, not held up by this).
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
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

QKeychain::ReadPasswordJob* MakeReadJob(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(QString::fromUtf16(kServiceName));
    job->setKey(key);
    return job;
}

SecretRead ReadOf(const JobAnswer& answer)
{
    SecretRead read;
    read.status = StatusOf(answer);
    if (read.status == KeyringStatus::Ok)
        read.secret = answer.text;
    return read;
}

} // namespace

SecretRead ReadSecret(const QString& key)
{
    return OnAppThread<SecretRead>([&key] { return ReadOf(Await(MakeReadJob(key))); }, SecretRead{});
}

void StartReadSecret(const QString& key, std::function<void(const SecretRead&)> answered)
{
    if (!QCoreApplication::instance() || g_silent) {
        LogUnavailableOnce(QCoreApplication::instance() ? QStringLiteral("it did not answer")
                                                        : QStringLiteral("no application event loop"));
        answered(SecretRead{});
        return;
    }
    Start(MakeReadJob(key), [answered](const JobAnswer& answer) { answered(ReadOf(answer)); });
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
