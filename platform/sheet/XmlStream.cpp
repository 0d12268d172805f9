/*
 * Streams a document's bytes to an XmlHandler, choosing between the UTF-8 scanner and expat from
 * the document's first bytes. Feed keeps bytes in head_ until DeclaredEncoding can tell the
 * encoding (or Finish forces a decision); Choose then creates the reader and replays the kept
 * bytes, and later Feed calls go straight to FeedChosen. On the expat path the callbacks reach the
 * handler through a heap ExpatContext stored as the parser's user data and freed with it. Once
 * error_ holds a message, Feed and Finish return false.
 */
#include "platform/sheet/XmlStream.h"

#include "platform/sheet/Utf8XmlScanner.h"

#include <QtGlobal>
#include <climits>
#include <cstring>
#include <optional>
#include <expat.h>

namespace platform::sheet {

namespace {

// The encoding a document's first bytes name: empty for UTF-8 (said or implied), else the name
// (or "UTF-16" for a document that starts in two-byte units). Null while the bytes are too few
// to tell, unless `final`.
std::optional<std::string> DeclaredEncoding(std::string_view head, bool final)
{
    const auto startsWith = [](std::string_view text, std::string_view start) {
        return text.substr(0, start.size()) == start;
    };
    // True while the bytes so far are a proper prefix of `start` and more may come: with head
    // "<?x" and start "<?xml " the answer is still open.
    const auto mayStillBe = [&](std::string_view text, std::string_view start) {
        return !final && text.size() < start.size() && startsWith(start, text);
    };
    // Fewer than two bytes cannot yet rule out UTF-16.
    if (head.size() < 2 && !final)
        return std::nullopt;
    // A byte-order mark, or a zero byte in either of the first two places, means two-byte units:
    // "<\0" gives "UTF-16". Any non-empty result sends the document to expat.
    if (head.size() >= 2
        && (startsWith(head, "\xFE\xFF") || startsWith(head, "\xFF\xFE") || head[0] == '\0' || head[1] == '\0'))
        return std::string("UTF-16");
    if (mayStillBe(head, "\xEF\xBB\xBF"))
        return std::nullopt;
    if (startsWith(head, "\xEF\xBB\xBF"))
        head.remove_prefix(3);
    if (mayStillBe(head, "<?xml "))
        return std::nullopt;
    // No declaration, or "<?xml" not followed by whitespace (as in "<?xml-stylesheet"), counts as
    // UTF-8.
    if (!startsWith(head, "<?xml") || head.size() < 6 || std::strchr(" \t\r\n", head[5]) == nullptr)
        return std::string();
    const size_t end = head.find("?>");
    if (end == std::string_view::npos)
        return !final && head.size() < 1024 ? std::nullopt : std::optional<std::string>("unreadable");
    std::string_view declaration = head.substr(0, end);
    const size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return std::string();
    // Skips the eight letters of "encoding"; the first quote after it opens the value and the same
    // quote character closes it.
    declaration.remove_prefix(at + 8);
    const size_t open = declaration.find_first_of("\"'");
    const size_t close = open == std::string_view::npos ? open : declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos)
        return std::string("unreadable");
    const std::string_view name = declaration.substr(open + 1, close - open - 1);
    // The name is compared without case, so "UTF-8" picks the scanner and a name such as
    // "ISO-8859-1" picks expat.
    return QByteArrayView(name.data(), qsizetype(name.size())).compare("utf-8", Qt::CaseInsensitive) == 0
               ? std::string()
               : std::string(name);
}

// Namespaces are not resolved (that costs expat a third of its time): the parts of a workbook
// use fixed namespaces, and a prefix, where a writer uses one, is dropped.
struct ExpatContext {
    XML_Parser parser;
    XmlHandler* handler;
};

// The handler's own failure message, if it set one, wins. Stopping with XML_FALSE is not
// resumable: XML_Parse then returns an error that CheckExpat turns into error_.
void Stop(ExpatContext* context, const char* why)
{
    if (context->handler->failure.isEmpty())
        context->handler->failure = QString::fromLatin1(why);
    XML_StopParser(context->parser, XML_FALSE);
}

void OnStart(void* data, const char* name, const char** attributes)
{
    auto* context = static_cast<ExpatContext*>(data);
    context->handler->StartElement(LocalName(name), attributes);
    // The handler may set failure inside StartElement; expat is stopped right after the call so no
    // further callbacks run.
    if (!context->handler->failure.isEmpty())
        XML_StopParser(context->parser, XML_FALSE);
}

void OnEnd(void* data, const char* name)
{
    auto* context = static_cast<ExpatContext*>(data);
    context->handler->EndElement(LocalName(name));
    if (!context->handler->failure.isEmpty())
        XML_StopParser(context->parser, XML_FALSE);
}

void OnText(void* data, const char* text, int length)
{
    static_cast<ExpatContext*>(data)->handler->Text(std::string_view(text, static_cast<size_t>(length)));
}

// Any DOCTYPE stops the parse at its start, before its internal subset is read.
void OnDoctype(void* data, const char*, const char*, const char*, int)
{
    Stop(static_cast<ExpatContext*>(data), kDoctypeRefused);
}

void OnEntity(void* data, const char*, int, const char*, int, const char*, const char*, const char*,
              const char*)
{
    Stop(static_cast<ExpatContext*>(data), "entity declarations are not accepted");
}

} // namespace

std::string_view LocalName(std::string_view qualified)
{
    // The cut is at the last colon: "x:row" gives "row", and a name without a colon comes back
    // whole.
    const size_t cut = qualified.rfind(':');
    return cut == std::string_view::npos ? qualified : qualified.substr(cut + 1);
}

const char* FindAttribute(const char** attributes, std::string_view name)
{
    // Attributes come as name/value pairs ending in a null name; a null array yields null. Names
    // beginning with "xmlns" (declarations with or without a prefix) are skipped.
    for (const char** a = attributes; a && a[0]; a += 2) {
        if (std::strncmp(a[0], "xmlns", 5) != 0 && LocalName(a[0]) == name)
            return a[1];
    }
    return nullptr;
}

XmlStream::XmlStream(XmlHandler& handler, XmlEngine engine) : handler_(handler), engine_(engine) {}

XmlStream::~XmlStream()
{
    // The context and parser exist only when expat was chosen.
    if (parser_) {
        delete static_cast<ExpatContext*>(XML_GetUserData(parser_));
        XML_ParserFree(parser_);
    }
}

void XmlStream::StartExpat()
{
    // A null encoding lets expat take the encoding from the byte-order mark or the declaration.
    parser_ = XML_ParserCreate(nullptr);
    auto* context = new ExpatContext{parser_, &handler_};
    XML_SetUserData(parser_, context);
    XML_SetElementHandler(parser_, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser_, OnText);
    XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
    XML_SetEntityDeclHandler(parser_, OnEntity);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

bool XmlStream::CheckExpat(int status)
{
    if (status == XML_STATUS_OK)
        return true;
    if (error_.isEmpty()) {
        // The handler's message is preferred, because a stop it caused makes expat report only a
        // generic abort.
        error_ = !handler_.failure.isEmpty()
                     ? handler_.failure
                     : QStringLiteral("XML error at line %1: %2")
                           .arg(XML_GetCurrentLineNumber(parser_))
                           .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser_))));
    }
    return false;
}

// Picks the reader once the first bytes tell the encoding, and hands it those bytes.
bool XmlStream::Choose(bool final)
{
    std::optional<std::string> encoding;
    // Forcing expat uses a non-empty encoding, which Choose never waits on.
    if (engine_ == XmlEngine::Expat)
        encoding = std::string("any");
    else
        encoding = DeclaredEncoding(head_, final);
    // Unknown yet: the bytes stay in head_ and the call succeeds.
    if (!encoding)
        return true;
    chosen_ = true;
    if (encoding->empty())
        scanner_ = std::make_unique<Utf8XmlScanner>(handler_);
    else
        StartExpat();
    std::string head;
    // Moving the kept bytes out empties head_ before they are replayed.
    head.swap(head_);
    return FeedChosen(head.data(), head.size());
}

bool XmlStream::FeedChosen(const char* data, size_t size)
{
    if (scanner_) {
        if (!scanner_->Feed(data, size)) {
            error_ = scanner_->Error();
            return false;
        }
        return true;
    }
    while (size > 0) {
        // XML_Parse takes an int length, so large buffers go in pieces of at most INT_MAX / 2
        // bytes.
        const int piece = static_cast<int>(std::min<size_t>(size, INT_MAX / 2));
        if (!CheckExpat(XML_Parse(parser_, data, piece, XML_FALSE)))
            return false;
        data += piece;
        size -= static_cast<size_t>(piece);
    }
    return true;
}

bool XmlStream::Feed(const char* data, size_t size)
{
    if (!error_.isEmpty())
        return false;
    if (chosen_)
        return FeedChosen(data, size);
    head_.append(data, size);
    return Choose(false);
}

bool XmlStream::Finish()
{
    // A document still undecided at the end is decided with what it has; even zero bytes pick the
    // scanner, since no check finds a non-UTF-8 sign.
    if (!error_.isEmpty() || (!chosen_ && !Choose(true)))
        return false;
    if (scanner_) {
        if (!scanner_->Finish()) {
            error_ = scanner_->Error();
            return false;
        }
        return true;
    }
    // The final expat call with no bytes tells it the document ended, so unclosed elements are
    // reported.
    return CheckExpat(XML_Parse(parser_, "", 0, XML_TRUE));
}

} // namespace platform::sheet
