#pragma once
// Sends the log files of a test to a temporary folder of its own while the object lives, so
// tests neither write beside the test binary nor read each other's lines.
#include "core/log/Logger.h"

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class ScopedLogFolder {
public:
    ScopedLogFolder()
    {
        if (m_dir.isValid())
            core::SetLogFolderForTesting(m_dir.path());
    }
    ~ScopedLogFolder() { core::SetLogFolderForTesting(QString()); }
    ScopedLogFolder(const ScopedLogFolder&) = delete;
    ScopedLogFolder& operator=(const ScopedLogFolder&) = delete;

    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
