#pragma once
// A Shell for tests: records the links the code under test asks to open and starts nothing.
// `opens` false plays a desktop without a browser: every link is refused.
#include "platform/ui/Shell.h"

#include <QStringList>

namespace uitest {

class RecordingShell : public platform::ui::Shell {
public:
    bool OpenUrl(const QString& url) override
    {
        urls << url;
        return opens;
    }
    bool StartProcess(const QString&, const QStringList&, const QString& = {}) override { return false; }
    QStringList urls;
    bool opens = true;
};

} // namespace uitest
