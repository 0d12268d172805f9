#pragma once
// A bare window for skin-library tests: records every event and menu command it receives.
#include "platform/skin/SkinStyle.h"
#include "support/TestSupport.h"
#include "uisupport/UiTestSupport.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace skintest {

using namespace platform::skin;

struct SeenEvent {
    QString name;
    quint32 code;
    intptr_t first;
    intptr_t second;
};

class RecordingHost : public QWidget, public SkinEventSink {
public:
    int OnSkinEvent(SkinControl* control, const SkinEventRecord& record) override
    {
        events.push_back({control->GetName(), record.code, record.first, record.second});
        if (onEvent)
            onEvent(control, record);
        return 0;
    }
    void OnSkinCommand(int id) override { commands.push_back(id); }
    std::vector<SeenEvent> events;
    std::vector<int> commands;
    std::function<void(SkinControl*, const SkinEventRecord&)> onEvent;
};

inline QString FixtureSkin()
{
    return testsupport::SourceDir() + QStringLiteral("/tests/platform/fixtures/skin/config.xml");
}

// A host with `layout` of the fixture skin attached, shown offscreen; detached when it goes.
class AttachedHost {
public:
    // `show` false keeps the window off screen (nothing is painted).
    explicit AttachedHost(const QString& layout, bool show = true)
    {
        style = uitest::LoadSkin(FixtureSkin());
        attached = style && style->AttachSkinWindow(&host, layout);
        if (show)
            host.show();
    }
    ~AttachedHost()
    {
        if (style)
            style->DetachSkinWindow(&host);
    }
    SkinControl* operator[](const QString& name) { return uitest::Control(&host, name); }
    SkinWindow* Window() { return style ? style->GetSkinWindow(&host) : nullptr; }

    RecordingHost host;
    SkinStyle* style = nullptr;
    bool attached = false;
};

} // namespace skintest
