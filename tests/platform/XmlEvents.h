#pragma once
// What an XML reader hands its handler, written down so two readers can be compared: elements
// with their attributes in order, and text with its pieces joined.
#include "platform/sheet/XmlStream.h"

#include <string>
#include <string_view>
#include <vector>

namespace xmltest {

class EventLog : public platform::sheet::XmlHandler {
public:
    std::vector<std::string> events;

    void StartElement(std::string_view name, const char** attributes) override
    {
        std::string event = "<" + std::string(name);
        for (const char** a = attributes; a[0]; a += 2)
            event += std::string(" ") + a[0] + "=[" + a[1] + "]";
        events.push_back(std::move(event));
    }
    void EndElement(std::string_view name) override { events.push_back("</" + std::string(name)); }
    void Text(std::string_view text) override
    {
        if (!events.empty() && events.back().front() == '"')
            events.back() += text;
        else
            events.push_back("\"" + std::string(text));
    }
};

struct Reading {
    bool ok = false;
    bool scanner = false;
    std::vector<std::string> events;
    QString error;
};

// Reads `document` fed in pieces of `piece` bytes (0: all at once).
inline Reading Read(std::string_view document, platform::sheet::XmlEngine engine, size_t piece = 0)
{
    EventLog log;
    platform::sheet::XmlStream stream(log, engine);
    bool ok = true;
    if (piece == 0) {
        ok = stream.Feed(document.data(), document.size());
    } else {
        for (size_t at = 0; ok && at < document.size(); at += piece)
            ok = stream.Feed(document.data() + at, std::min(piece, document.size() - at));
    }
    ok = ok && stream.Finish();
    return {ok, stream.UsedScanner(), std::move(log.events), stream.Error()};
}

} // namespace xmltest
