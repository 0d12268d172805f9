#pragma once
// A streaming reader of UTF-8 XML that calls an XmlHandler as expat would, several times faster
// on the large parts of a workbook: the bytes are kept in one buffer and decoded in place, names
// and values are handed on where they lie, and nothing is allocated per element.
//
// It checks what makes a document well-formed (nesting, one document element, names, quoting,
// references, the characters XML allows, UTF-8), refuses document type declarations, and
// resolves no namespaces (element names reach the handler without their prefix). Names may hold
// any character past ASCII.
#include "platform/sheet/XmlStream.h"

#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

namespace platform::sheet {

inline constexpr char kDoctypeRefused[] = "document type declarations are not accepted";

class Utf8XmlScanner {
public:
    explicit Utf8XmlScanner(XmlHandler& handler) : handler_(handler) {}

    bool Feed(const char* data, size_t size);
    // Reads what is left; false unless the document ended well.
    bool Finish();
    const QString& Error() const { return error_; }

private:
    enum class Step { Done, NeedMore, Failed };

    bool Run(bool final);
    Step Markup(size_t at, size_t* next);
    Step StartTag(size_t at, size_t* next);
    Step EndTag(size_t at, size_t* next);
    Step Instruction(size_t at, size_t* next);
    Step Declaration(size_t at, size_t* next);
    Step CharacterData(size_t at, size_t* next);
    Step Text(size_t at, bool final, size_t* next);
    Step Space(size_t at, size_t* next);
    // The end of the terminator `end` searched for from `from` on; npos when it is not there yet.
    size_t FindEnd(size_t tokenStart, size_t from, std::string_view end);
    bool Emit(size_t begin, size_t end);
    bool HandlerStopped();
    Step Fail(size_t at, const char* why);

    XmlHandler& handler_;
    std::string buffer_;
    size_t scanned_ = 0;      // bytes of an unfinished token already searched for its end
    char quote_ = 0;          // the quote a start tag's search stopped in
    bool bomChecked_ = false;
    bool atStart_ = true;     // nothing but a byte order mark read yet
    bool rootSeen_ = false;
    bool rootClosed_ = false;
    std::string openNames_;   // the qualified names of the open elements, one after another
    std::vector<size_t> nameStarts_;
    std::vector<const char*> attributes_;
    int64_t linesBefore_ = 0; // line ends in the bytes already dropped from the buffer
    QString error_;
};

} // namespace platform::sheet
