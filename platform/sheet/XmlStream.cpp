#include "platform/sheet/XmlStream.h"

#include <climits>
#include <cstring>
#include <expat.h>

namespace platform::sheet {

namespace {

// Namespaces are not resolved (that costs expat a third of its time): the parts of a workbook
// use fixed namespaces, and a prefix, where a writer uses one, is dropped.
std::string_view LocalName(const char* name)
{
    std::string_view full(name);
    const size_t cut = full.rfind(':');
    return cut == std::string_view::npos ? full : full.substr(cut + 1);
}

struct Context {
    XML_Parser parser;
    XmlHandler* handler;
};

void Stop(Context* context, const char* why)
{
    if (context->handler->failure.isEmpty())
        context->handler->failure = QString::fromLatin1(why);
    XML_StopParser(context->parser, XML_FALSE);
}

void OnStart(void* data, const char* name, const char** attributes)
{
    auto* context = static_cast<Context*>(data);
    context->handler->StartElement(LocalName(name), attributes);
    if (!context->handler->failure.isEmpty())
        XML_StopParser(context->parser, XML_FALSE);
}

void OnEnd(void* data, const char* name)
{
    auto* context = static_cast<Context*>(data);
    context->handler->EndElement(LocalName(name));
    if (!context->handler->failure.isEmpty())
        XML_StopParser(context->parser, XML_FALSE);
}

void OnText(void* data, const char* text, int length)
{
    static_cast<Context*>(data)->handler->Text(std::string_view(text, static_cast<size_t>(length)));
}

void OnDoctype(void* data, const char*, const char*, const char*, int)
{
    Stop(static_cast<Context*>(data), "document type declarations are not accepted");
}

void OnEntity(void* data, const char*, int, const char*, int, const char*, const char*, const char*,
              const char*)
{
    Stop(static_cast<Context*>(data), "entity declarations are not accepted");
}

} // namespace

const char* FindAttribute(const char** attributes, std::string_view name)
{
    for (const char** a = attributes; a && a[0]; a += 2) {
        if (std::strncmp(a[0], "xmlns", 5) != 0 && LocalName(a[0]) == name)
            return a[1];
    }
    return nullptr;
}

XmlStream::XmlStream(XmlHandler& handler)
    : parser_(XML_ParserCreate(nullptr)), handler_(handler)
{
    auto* context = new Context{parser_, &handler_};
    XML_SetUserData(parser_, context);
    XML_SetElementHandler(parser_, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser_, OnText);
    XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
    XML_SetEntityDeclHandler(parser_, OnEntity);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlStream::~XmlStream()
{
    delete static_cast<Context*>(XML_GetUserData(parser_));
    XML_ParserFree(parser_);
}

bool XmlStream::Check(int status)
{
    if (status == XML_STATUS_OK)
        return true;
    if (error_.isEmpty()) {
        error_ = !handler_.failure.isEmpty()
                     ? handler_.failure
                     : QStringLiteral("XML error at line %1: %2")
                           .arg(XML_GetCurrentLineNumber(parser_))
                           .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser_))));
    }
    return false;
}

bool XmlStream::Feed(const char* data, size_t size)
{
    while (size > 0) {
        const int piece = static_cast<int>(std::min<size_t>(size, INT_MAX / 2));
        if (!Check(XML_Parse(parser_, data, piece, XML_FALSE)))
            return false;
        data += piece;
        size -= static_cast<size_t>(piece);
    }
    return true;
}

bool XmlStream::Finish()
{
    return error_.isEmpty() && Check(XML_Parse(parser_, "", 0, XML_TRUE));
}

} // namespace platform::sheet
