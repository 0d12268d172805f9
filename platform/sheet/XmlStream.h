#pragma once
// A streaming XML reader over expat for the parts of a workbook. Document type declarations
// are refused outright, so no entity can expand or reach outside the file.
#include <QString>
#include <string_view>

struct XML_ParserStruct;

namespace platform::sheet {

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // Names come without their namespace prefix; attributes are name/value pairs ending in null.
    virtual void StartElement(std::string_view name, const char** attributes) = 0;
    virtual void EndElement(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
    // Set by a handler that wants parsing to stop with an error.
    QString failure;
};

// The value of the attribute whose local name is `name` (namespace declarations skipped), or null.
const char* FindAttribute(const char** attributes, std::string_view name);

class XmlStream {
public:
    explicit XmlStream(XmlHandler& handler);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    bool Feed(const char* data, size_t size);
    bool Finish();
    QString Error() const { return error_; }

private:
    bool Check(int status);
    XML_ParserStruct* parser_;
    XmlHandler& handler_;
    QString error_;
};

} // namespace platform::sheet
