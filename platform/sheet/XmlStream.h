#pragma once
// A streaming XML reader for the parts of a workbook. UTF-8 documents (nearly every part every
// writer makes) go through Utf8XmlScanner; other encodings through expat. Document type
// declarations are refused outright, so no entity can expand or reach outside the file.
#include <QString>
#include <memory>
#include <string>
#include <string_view>

struct XML_ParserStruct;

namespace platform::sheet {

class Utf8XmlScanner;

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // Names come without their namespace prefix; attributes are name/value pairs ending in null.
    virtual void StartElement(std::string_view name, const char** attributes) = 0;
    virtual void EndElement(std::string_view name) = 0;
    // Character data inside the document element, possibly in several pieces.
    virtual void Text(std::string_view text) = 0;
    // Set by a handler that wants parsing to stop with an error.
    QString failure;
};

// The value of the attribute whose local name is `name` (namespace declarations skipped), or null.
const char* FindAttribute(const char** attributes, std::string_view name);

// The part of a qualified name after its prefix.
std::string_view LocalName(std::string_view qualified);

enum class XmlEngine {
    ByEncoding, // the scanner for UTF-8, expat for anything else
    Expat,      // expat whatever the encoding (kept to check the scanner against)
};

class XmlStream {
public:
    explicit XmlStream(XmlHandler& handler, XmlEngine engine = XmlEngine::ByEncoding);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    bool Feed(const char* data, size_t size);
    bool Finish();
    QString Error() const { return error_; }
    // Whether the document went through the UTF-8 scanner (known once it was chosen).
    bool UsedScanner() const { return scanner_ != nullptr; }

private:
    bool Choose(bool final);
    bool FeedChosen(const char* data, size_t size);
    void StartExpat();
    bool CheckExpat(int status);

    XmlHandler& handler_;
    XmlEngine engine_;
    bool chosen_ = false;
    std::string head_; // the first bytes, kept until they tell the encoding
    std::unique_ptr<Utf8XmlScanner> scanner_;
    XML_ParserStruct* parser_ = nullptr;
    QString error_;
};

} // namespace platform::sheet
