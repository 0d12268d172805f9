#pragma once
// Sends the log files of a test to a temporary folder of its own while the object lives, so
// tests neither write beside the test binary nor read each other's lines.
#include "core/codec/TextCodec.h"
#include "core/log/Logger.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class ScopedLogFolder {
public:
    ScopedLogFolder()
    {
        if (m_dir.isValid())
            core::SetLogFolderForTesting(m_dir.path());
        core::ResetLogStateForTesting();
    }
    ~ScopedLogFolder() { core::SetLogFolderForTesting(QString()); }
    ScopedLogFolder(const ScopedLogFolder&) = delete;
    ScopedLogFolder& operator=(const ScopedLogFolder&) = delete;

    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.path(); }

    // The client's log file as text, without its byte-order mark; empty when nothing was written.
    QString ClientLogText() const
    {
        QFile file(m_dir.filePath(QStringLiteral("quillet.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        return core::Utf16LeToWide(QByteArrayView(bytes).sliced(bytes.startsWith("\xFF\xFE") ? 2 : 0));
    }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
