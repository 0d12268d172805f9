/*
 * Scans UTF-8 XML that arrives in pieces. The bytes gather in one buffer, text and attribute
 * values are decoded in place, and elements and text are passed to an XmlHandler. Feed appends
 * bytes and runs a pass; Finish runs a last pass in which an unfinished token is an error and the
 * document element must be closed. Each pass sends the next byte to a markup reader, to Text
 * inside an element, or to Space outside one, and each reader answers Done, NeedMore or Failed.
 * The bytes read are then erased, while scanned_, quote_, the open-name stack and linesBefore_
 * carry an unfinished token and the line count across calls.
 */
#include "platform/sheet/Utf8XmlScanner.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::sheet {

namespace {

using uchar = unsigned char;
constexpr size_t npos = std::string_view::npos;

// These four bytes are XML's only white space; no other byte is skipped as space.
constexpr bool IsSpace(uchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The C0 controls XML never allows (all but tab, line feed and carriage return).
constexpr bool IsForbiddenControl(uchar c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// Any byte from 0x80 passes here, continuation bytes included, so NameEnd must still check the
// whole sequence with MultiByteLength.
constexpr bool IsNameStart(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

constexpr bool IsNameChar(uchar c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Bytes that end a run of character data that goes on as it is.
constexpr std::array<bool, 256> kTextStops = [] {
    // ']' stops a run so that "]]>" can be caught, '\r' stops it for line-end handling, and bytes
    // past ASCII stop it for UTF-8 checks; '\n' and '\t' pass through unchanged.
    std::array<bool, 256> stops{};
    for (int c = 0; c < 256; ++c)
        stops[c] = c == '<' || c == '&' || c == '\r' || c == ']' || c >= 0x80 || IsForbiddenControl(uchar(c));
    return stops;
}();

// Bytes that end a run of an attribute value that goes on as it is.
constexpr std::array<bool, 256> kValueStops = [] {
    // Tab, '\n' and '\r' stop a run here because values turn them into spaces. '>' and quotes do
    // not stop it, since StartTag has already bounded the value by its closing quote.
    std::array<bool, 256> stops{};
    for (int c = 0; c < 256; ++c)
        stops[c] = c == '<' || c == '&' || c == '\t' || c == '\n' || c == '\r' || c >= 0x80
                   || IsForbiddenControl(uchar(c));
    return stops;
}();

// The length of the UTF-8 sequence at `s` (a byte past ASCII) when it is a character XML allows,
// 0 when it is not, -1 when it runs past `end`.
int MultiByteLength(const char* text, const char* end)
{
    const auto* s = reinterpret_cast<const uchar*>(text);
    const uchar lead = s[0];
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    // For example, C3 A9 gives 2. Leads C0 and C1 would only start overlong forms, and F5 and
    // above lie past U+10FFFF, so those leads, like lone continuation bytes, return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // shorter forms
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // past U+10FFFF
    } else {
        return 0;
    }
    // The bytes are checked one by one before the length is, so a bad second byte returns 0 even
    // when the sequence is also cut short.
    const ptrdiff_t available = end - text;
    for (int i = 1; i < length; ++i) {
        if (i >= available)
            return -1;
        const uchar next = s[i];
        if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF))
            return 0;
    }
    // The loop has confirmed three bytes by this point, so s[1] and s[2] are in range.
    if (lead == 0xEF && s[1] == 0xBF && (s[2] == 0xBE || s[2] == 0xBF))
        return 0; // U+FFFE and U+FFFF
    return length;
}

// These are the Char ranges of XML; they are checked only for character references, since literal
// bytes go through MultiByteLength.
constexpr bool IsXmlChar(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Takes a code point already accepted by IsXmlChar. For example, U+00E9 gives 0xC0|3 = C3, then
// 0x80|0x29 = A9.
size_t PutUtf8(uint32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// Decodes the reference at `s` ('&') into `out`, which may lie at or before `s`: the reference is
// read whole before anything is written, and what is written is never longer. Returns the
// reference's length, 0 when XML does not allow it here, -1 when it runs past `end`.
ptrdiff_t DecodeReference(const char* s, const char* end, char* out, size_t* written)
{
    const char* at = s + 1;
    if (at < end && *at == '#') {
        ++at;
        // Only a lowercase 'x' marks hex; "&#X41;" fails at the 'X'.
        const bool hex = at < end && *at == 'x';
        if (hex)
            ++at;
        uint32_t code = 0;
        int digits = 0;
        for (; at < end && *at != ';'; ++at) {
            const uchar c = uchar(*at);
            uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                digit = (c | 0x20) - 'a' + 10;
            else
                return 0;
            // Capping the digits keeps the scan of a reference bounded even when it is made of
            // zeros.
            if (++digits > 32)
                return 0;
            // The clamp keeps the value from wrapping: "&#99999999999;" stays at 0x110000, which
            // IsXmlChar rejects.
            code = std::min<uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
        }
        // No ';' yet, so the caller may wait for more bytes.
        if (at == end)
            return -1;
        // digits is 0 for "&#;" or "&#x;". The shortest reference, "&#9;", has 4 bytes and writes
        // 1, so the output never outgrows the input.
        if (digits == 0 || !IsXmlChar(code))
            return 0;
        *written = PutUtf8(code, out);
        return at + 1 - s;
    }
    const char* name = at;
    for (; at < end && *at != ';'; ++at) {
        // A fifth name byte fails at once, without waiting for ';', so a long unknown name gives 0
        // rather than -1.
        if (at - name >= 4 || !IsNameChar(uchar(*at)))
            return 0; // longer than any entity XML defines
    }
    if (at == end)
        return -1;
    const std::string_view entity(name, size_t(at - name));
    char c = 0;
    if (entity == "lt")
        c = '<';
    else if (entity == "gt")
        c = '>';
    else if (entity == "amp")
        c = '&';
    else if (entity == "quot")
        c = '"';
    else if (entity == "apos")
        c = '\'';
    else
        return 0;
    *out = c;
    *written = 1;
    return at + 1 - s;
}

// The end of the name that starts at `i`, before `limit`; npos when no name starts there.
size_t NameEnd(const char* b, size_t i, size_t limit)
{
    // The limit is a token's end, so a name needs no bytes past it.
    if (i >= limit || !IsNameStart(uchar(b[i])))
        return npos;
    // A byte past ASCII must start a complete, allowed sequence before limit; otherwise there is
    // no valid name, not a shorter one.
    while (i < limit && IsNameChar(uchar(b[i]))) {
        if (uchar(b[i]) < 0x80) {
            ++i;
            continue;
        }
        const int length = MultiByteLength(b + i, b + limit);
        if (length <= 0)
            return npos;
        i += size_t(length);
    }
    return i;
}

// Whether [from, end) holds only characters XML allows.
bool AllowedCharacters(const char* b, size_t from, size_t end)
{
    // Used on comment and instruction bodies whose terminator is already found, so a cut-off
    // sequence also counts as not allowed.
    for (size_t i = from; i < end;) {
        const uchar c = uchar(b[i]);
        if (c < 0x80) {
            if (IsForbiddenControl(c))
                return false;
            ++i;
            continue;
        }
        const int length = MultiByteLength(b + i, b + end);
        if (length <= 0)
            return false;
        i += size_t(length);
    }
    return true;
}

// Whether the text between "<?xml" and "?>" declares the document: version, then optionally
// encoding and standalone, in that order, each as name = 'value' after a space; values of
// letters, digits, '.', '_' and '-'; an encoding name that starts with a letter; standalone yes
// or no.
bool IsXmlDeclaration(std::string_view text)
{
    const auto isValueChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
               || c == '-';
    };
    // The text begins right after "xml". For example, ` version="1.0" encoding="UTF-8"` reads
    // version, then encoding, whose 'U' becomes 'u' under |0x20, then returns 0, so the
    // declaration is accepted.
    size_t i = 0;
    const auto skipSpaces = [&] {
        while (i < text.size() && IsSpace(uchar(text[i])))
            ++i;
    };
    // The next pseudo-attribute: 1 when read, 0 when only spaces are left, -1 when malformed.
    const auto next = [&](std::string_view* name, std::string_view* value) {
        if (i == text.size())
            return 0;
        // A pseudo-attribute must follow white space, which rejects both "xmlversion" and
        // `"1.0"encoding`.
        if (!IsSpace(uchar(text[i])))
            return -1;
        skipSpaces();
        if (i == text.size())
            return 0;
        const size_t nameStart = i;
        while (i < text.size() && text[i] != '=' && !IsSpace(uchar(text[i])))
            ++i;
        *name = text.substr(nameStart, i - nameStart);
        skipSpaces();
        if (name->empty() || i == text.size() || text[i] != '=')
            return -1;
        ++i;
        skipSpaces();
        if (i == text.size() || (text[i] != '"' && text[i] != '\''))
            return -1;
        const char quote = text[i++];
        const size_t valueStart = i;
        for (; i < text.size() && text[i] != quote; ++i) {
            if (!isValueChar(text[i]))
                return -1;
        }
        if (i == text.size())
            return -1;
        *value = text.substr(valueStart, i - valueStart);
        ++i;
        return 1;
    };
    std::string_view name;
    std::string_view value;
    if (next(&name, &value) != 1 || name != "version")
        return false;
    int read = next(&name, &value);
    if (read == 1 && name == "encoding") {
        // Under |0x20 an uppercase letter becomes lowercase, while digits keep their codes, so
        // they fail below; an empty value maps to '\0' and fails too.
        const char first = value.empty() ? '\0' : char(value.front() | 0x20);
        if (first < 'a' || first > 'z')
            return false;
        read = next(&name, &value);
    }
    // Only standalone may follow here. An encoding after standalone is read as a fourth item, so
    // the check below rejects it.
    if (read == 1) {
        if (name != "standalone" || (value != "yes" && value != "no"))
            return false;
        read = next(&name, &value);
    }
    // A -1 from next also ends here as false.
    return read == 0;
}

// Decodes an attribute value in place: references resolved, line ends and tabs made spaces.
// False when the value holds what XML does not allow there.
bool DecodeValue(char* b, size_t from, size_t end, size_t* written)
{
    // w never passes r, because references shrink and CRLF collapses, so the value can be
    // rewritten inside its own bytes.
    size_t r = from;
    size_t w = from;
    while (r < end) {
        const size_t run = r;
        while (r < end && !kValueStops[uchar(b[r])])
            ++r;
        // The move is needed only after an earlier step has made the output shorter than the
        // input.
        if (w != run)
            std::memmove(b + w, b + run, r - run);
        w += r - run;
        if (r == end)
            break;
        const uchar c = uchar(b[r]);
        if (c == '&') {
            size_t n = 0;
            // end is the closing quote, so a missing ';' (-1) is as fatal as an unknown reference.
            const ptrdiff_t length = DecodeReference(b + r, b + end, b + w, &n);
            if (length <= 0)
                return false;
            w += n;
            r += size_t(length);
        } else if (c == '\t' || c == '\n') {
            b[w++] = ' ';
            ++r;
        } else if (c == '\r') {
            b[w++] = ' ';
            // A CRLF pair becomes a single space, not two.
            r += r + 1 < end && b[r + 1] == '\n' ? 2 : 1;
        } else if (c >= 0x80) {
            const int length = MultiByteLength(b + r, b + end);
            if (length <= 0)
                return false;
            std::memmove(b + w, b + r, size_t(length));
            w += size_t(length);
            r += size_t(length);
        } else {
            return false; // '<' or a control character
        }
    }
    *written = w - from;
    return true;
}

} // namespace

bool Utf8XmlScanner::Feed(const char* data, size_t size)
{
    // Once error_ is set, the scanner refuses all further input.
    if (!error_.isEmpty())
        return false;
    // Bytes are appended first, so a token split across calls is read whole on a later pass.
    buffer_.append(data, size);
    return Run(false);
}

bool Utf8XmlScanner::Finish()
{
    return error_.isEmpty() && Run(true);
}

bool Utf8XmlScanner::Run(bool final)
{
    size_t at = 0;
    // A buffer that is still a proper prefix of the BOM (empty, EF, or EF BB) waits unless this is
    // the final pass. Skipping the BOM leaves atStart_ true, so "<?xml" may follow it.
    if (!bomChecked_) {
        static constexpr std::string_view kBom = "\xEF\xBB\xBF";
        const std::string_view head(buffer_.data(), std::min(buffer_.size(), kBom.size()));
        if (!final && head.size() < kBom.size() && kBom.substr(0, head.size()) == head)
            return true;
        bomChecked_ = true;
        if (head == kBom)
            at = kBom.size();
    }
    const size_t size = buffer_.size();
    while (at < size) {
        size_t next = at;
        Step step = Step::Done;
        // Outside any open element, only white space may lie between markup.
        if (buffer_[at] == '<')
            step = Markup(at, &next);
        else if (!nameStarts_.empty())
            step = Text(at, final, &next);
        else
            step = Space(at, &next);
        if (step == Step::Failed)
            return false;
        // Any consumed byte, leading white space included, ends the start of the entity for
        // Instruction's declaration check.
        if (next > at)
            atStart_ = false;
        at = next;
        // at is now the start of the unfinished token, or the end of bytes that are fully used.
        if (step == Step::NeedMore)
            break;
    }
    if (final) {
        if (at < size) {
            Fail(at, "unclosed token");
            return false;
        }
        // The document element must have been opened, and every element closed.
        if (!rootSeen_ || !nameStarts_.empty()) {
            Fail(at, "no element found");
            return false;
        }
    }
    // What was read is dropped; an unfinished token moves to the front.
    linesBefore_ += std::count(buffer_.begin(), buffer_.begin() + ptrdiff_t(at), '\n');
    // Views given to the handler point into buffer_, which this erase and later appends move, so
    // they hold only during the callback.
    buffer_.erase(0, at);
    return true;
}

Utf8XmlScanner::Step Utf8XmlScanner::Markup(size_t at, size_t* next)
{
    // The byte after '<' is needed to choose the reader.
    if (at + 1 >= buffer_.size())
        return Step::NeedMore;
    switch (buffer_[at + 1]) {
    case '/':
        return EndTag(at, next);
    case '?':
        return Instruction(at, next);
    case '!':
        return Declaration(at, next);
    default:
        return StartTag(at, next);
    }
}

Utf8XmlScanner::Step Utf8XmlScanner::StartTag(size_t at, size_t* next)
{
    // A second top-level element is refused.
    if (rootClosed_)
        return Fail(at, "junk after document element");
    char* b = buffer_.data();
    const size_t size = buffer_.size();
    // The '>' that ends the tag lies outside quotes; an unfinished search goes on where it stopped.
    size_t i = at + 1 + scanned_;
    char quote = quote_;
    size_t gt = npos;
    while (i < size) {
        if (quote) {
            const void* close = std::memchr(b + i, quote, size - i);
            if (!close) {
                i = size;
                break;
            }
            i = size_t(static_cast<const char*>(close) - b) + 1;
            quote = 0;
            continue;
        }
        const char c = b[i];
        if (c == '>') {
            gt = i;
            break;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '<')
            return Fail(at, "not well-formed (invalid token)");
        ++i;
    }
    if (gt == npos) {
        // The position is kept relative to the token, because Run erases the bytes before it.
        scanned_ = i - at - 1;
        quote_ = quote;
        return Step::NeedMore;
    }
    scanned_ = 0;
    quote_ = 0;

    const size_t nameEnd = NameEnd(b, at + 1, gt);
    if (nameEnd == npos)
        return Fail(at, "not well-formed (invalid token)");
    // The array is reused for each tag, so earlier pointers into the buffer are dropped.
    attributes_.clear();
    size_t j = nameEnd;
    bool empty = false;
    for (;;) {
        const size_t spaces = j;
        while (IsSpace(uchar(b[j])))
            ++j; // b[gt] is '>', so this stops
        if (b[j] == '>')
            break;
        if (b[j] == '/') {
            // A '/' is allowed only directly before '>'.
            if (j + 1 != gt)
                return Fail(j, "not well-formed (invalid token)");
            empty = true;
            break;
        }
        if (j == spaces)
            return Fail(j, "not well-formed (invalid token)"); // attributes are set apart by space
        const size_t name = j;
        const size_t nameStop = NameEnd(b, j, gt);
        if (nameStop == npos)
            return Fail(j, "not well-formed (invalid token)");
        j = nameStop;
        while (IsSpace(uchar(b[j])))
            ++j;
        if (b[j] != '=')
            return Fail(j, "not well-formed (invalid token)");
        ++j;
        while (IsSpace(uchar(b[j])))
            ++j;
        const char open = b[j];
        if (open != '"' && open != '\'')
            return Fail(j, "not well-formed (invalid token)");
        const size_t value = j + 1;
        // gt lies outside quotes, so the matching quote lies before it whenever the value is
        // closed.
        const void* close = std::memchr(b + value, open, gt - value);
        if (!close)
            return Fail(j, "not well-formed (invalid token)");
        const size_t valueEnd = size_t(static_cast<const char*>(close) - b);
        size_t written = 0;
        if (!DecodeValue(b, value, valueEnd, &written))
            return Fail(value, "not well-formed (invalid token)");
        // written never exceeds the value's length, so this NUL lands at or before the closing
        // quote.
        b[value + written] = '\0';
        b[nameStop] = '\0'; // the '=' or a space, read already
        // Names are compared as written, prefixes included. The first byte is tested before
        // strcmp, and every pair is checked, so the cost grows with the square of the attribute
        // count.
        for (size_t k = 0; k < attributes_.size(); k += 2) {
            if (attributes_[k][0] == b[name] && std::strcmp(attributes_[k], b + name) == 0)
                return Fail(name, "duplicate attribute");
        }
        // Names and values alternate, and a nullptr ends the list, matching expat's attribute
        // array.
        attributes_.push_back(b + name);
        attributes_.push_back(b + value);
        j = valueEnd + 1;
    }
    attributes_.push_back(nullptr);

    const std::string_view qualified(b + at + 1, nameEnd - at - 1);
    const std::string_view local = LocalName(qualified);
    rootSeen_ = true;
    if (!empty) {
        // The stack holds the offset of each open name in openNames_; EndTag compares against the
        // name on top and cuts it off.
        nameStarts_.push_back(openNames_.size());
        openNames_.append(qualified);
    }
    handler_.StartElement(local, attributes_.data());
    if (empty) {
        // As in expat, the end of an empty element is told even to a handler that stopped.
        if (nameStarts_.empty())
            rootClosed_ = true;
        handler_.EndElement(local);
    }
    // This is checked after EndElement as well, so a stop during either call ends the pass.
    if (HandlerStopped())
        return Step::Failed;
    *next = gt + 1;
    return Step::Done;
}

Utf8XmlScanner::Step Utf8XmlScanner::EndTag(size_t at, size_t* next)
{
    const size_t gt = FindEnd(at, at + 2, ">");
    if (gt == npos)
        return Step::NeedMore;
    const char* b = buffer_.data();
    const size_t nameEnd = NameEnd(b, at + 2, gt);
    if (nameEnd == npos)
        return Fail(at, "not well-formed (invalid token)");
    // Only white space may follow the name.
    for (size_t k = nameEnd; k < gt; ++k) {
        if (!IsSpace(uchar(b[k])))
            return Fail(k, "not well-formed (invalid token)");
    }
    const std::string_view name(b + at + 2, nameEnd - at - 2);
    // Qualified names must match exactly: after "<x:a>", a "</a>" is mismatched.
    if (nameStarts_.empty() || name != std::string_view(openNames_).substr(nameStarts_.back()))
        return Fail(at, "mismatched tag");
    openNames_.resize(nameStarts_.back());
    nameStarts_.pop_back();
    if (nameStarts_.empty())
        rootClosed_ = true;
    handler_.EndElement(LocalName(name));
    if (HandlerStopped())
        return Step::Failed;
    *next = gt + 1;
    return Step::Done;
}

Utf8XmlScanner::Step Utf8XmlScanner::Instruction(size_t at, size_t* next)
{
    const size_t end = FindEnd(at, at + 2, "?>");
    if (end == npos)
        return Step::NeedMore;
    const char* b = buffer_.data();
    const size_t targetEnd = NameEnd(b, at + 2, end);
    // The target must be followed by white space or directly by "?>".
    if (targetEnd == npos || (targetEnd < end && !IsSpace(uchar(b[targetEnd]))))
        return Fail(at, "not well-formed (invalid token)");
    const std::string_view target(b + at + 2, targetEnd - at - 2);
    const bool reserved =
        target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
    // Any case of "xml" is reserved. "<?XML" fails, and "<?xml" fails unless nothing was read
    // before it.
    if (reserved && (target != "xml" || !atStart_))
        return Fail(at, "XML or text declaration not at start of entity");
    if (reserved && !IsXmlDeclaration(std::string_view(b + targetEnd, end - targetEnd)))
        return Fail(at, "XML declaration not well-formed");
    if (!AllowedCharacters(b, targetEnd, end))
        return Fail(at, "not well-formed (invalid token)");
    *next = end + 2;
    return Step::Done;
}

Utf8XmlScanner::Step Utf8XmlScanner::Declaration(size_t at, size_t* next)
{
    const std::string_view rest = std::string_view(buffer_).substr(at);
    // 1: the markup starts with `word`; 0: it does not; -1: too few bytes yet to tell.
    const auto starts = [&](std::string_view word) {
        if (rest.size() >= word.size())
            return rest.substr(0, word.size()) == word ? 1 : 0;
        return word.substr(0, rest.size()) == rest ? -1 : 0;
    };
    const int comment = starts("<!--");
    const int cdata = starts("<![CDATA[");
    const int doctype = starts("<!DOCTYPE");
    if (comment == 1) {
        // The first "--" must end the comment: in "<!-- a -- b -->" it is followed by ' ', which
        // fails.
        const size_t dashes = FindEnd(at, at + 4, "--");
        if (dashes == npos)
            return Step::NeedMore;
        // The byte after the dashes is needed to tell "-->" from a stray "--".
        if (dashes + 2 >= buffer_.size())
            return Step::NeedMore;
        if (buffer_[dashes + 2] != '>')
            return Fail(dashes, "\"--\" inside a comment");
        if (!AllowedCharacters(buffer_.data(), at + 4, dashes))
            return Fail(at, "not well-formed (invalid token)");
        *next = dashes + 3;
        return Step::Done;
    }
    if (cdata == 1) {
        if (nameStarts_.empty())
            return Fail(at, "character data outside the document element");
        return CharacterData(at, next);
    }
    if (doctype == 1) {
        // error_ is set without Fail's line prefix, so Error() then equals kDoctypeRefused
        // exactly.
        error_ = QString::fromLatin1(kDoctypeRefused);
        return Step::Failed;
    }
    // The bytes so far may still grow into one of the three words.
    if (comment < 0 || cdata < 0 || doctype < 0)
        return Step::NeedMore;
    // Covers any other "<!" markup, such as "<!ELEMENT".
    return Fail(at, "not well-formed (invalid token)");
}

Utf8XmlScanner::Step Utf8XmlScanner::CharacterData(size_t at, size_t* next)
{
    const size_t begin = at + 9; // past "<![CDATA["
    const size_t end = FindEnd(at, begin, "]]>");
    if (end == npos)
        return Step::NeedMore;
    char* b = buffer_.data();
    size_t w = begin;
    // No references are decoded here. CR and CRLF become '\n', UTF-8 is checked, and forbidden
    // controls fail; w never passes r.
    for (size_t r = begin; r < end;) {
        const uchar c = uchar(b[r]);
        if (c == '\r') {
            b[w++] = '\n';
            r += r + 1 < end && b[r + 1] == '\n' ? 2 : 1;
        } else if (c >= 0x80) {
            const int length = MultiByteLength(b + r, b + end);
            if (length <= 0)
                return Fail(r, "not well-formed (invalid token)");
            std::memmove(b + w, b + r, size_t(length));
            w += size_t(length);
            r += size_t(length);
        } else if (IsForbiddenControl(c)) {
            return Fail(r, "not well-formed (invalid token)");
        } else {
            b[w++] = char(c);
            ++r;
        }
    }
    // The section reaches the handler as an ordinary Text call.
    if (!Emit(begin, w))
        return Step::Failed;
    *next = end + 3;
    return Step::Done;
}

Utf8XmlScanner::Step Utf8XmlScanner::Text(size_t at, bool final, size_t* next)
{
    char* b = buffer_.data();
    const size_t size = buffer_.size();
    size_t r = at;
    size_t w = at;
    // Hands on what is decoded and leaves the rest (a reference, a line end or a character cut
    // by the end of the bytes so far) for the next bytes.
    const auto waitFrom = [&](size_t from) {
        if (!Emit(at, w))
            return Step::Failed;
        *next = from;
        return Step::NeedMore;
    };
    for (;;) {
        const size_t run = r;
        while (r < size && !kTextStops[uchar(b[r])])
            ++r;
        if (w != run)
            std::memmove(b + w, b + run, r - run);
        w += r - run;
        if (r == size)
            return waitFrom(size);
        const uchar c = uchar(b[r]);
        // next is left at the '<' so that Run hands it to Markup.
        if (c == '<') {
            if (!Emit(at, w))
                return Step::Failed;
            *next = r;
            return Step::Done;
        }
        if (c == '&') {
            size_t n = 0;
            const ptrdiff_t length = DecodeReference(b + r, b + size, b + w, &n);
            // -1 means there is no ';' yet.
            if (length < 0)
                return final ? Fail(r, "unclosed token") : waitFrom(r);
            if (length == 0)
                return Fail(r, "undefined entity or character reference");
            w += n;
            r += size_t(length);
        } else if (c == '\r') {
            // A CR at the end may pair with an LF in the next Feed; waiting keeps one CRLF from
            // becoming two line ends.
            if (r + 1 == size && !final)
                return waitFrom(r);
            b[w++] = '\n';
            r += r + 1 < size && b[r + 1] == '\n' ? 2 : 1;
        } else if (c == ']') {
            // A ']' or "]]" at the end could start "]]>", so the reader waits.
            if (!final && (r + 1 == size || (r + 2 == size && b[r + 1] == ']')))
                return waitFrom(r);
            if (r + 2 < size && b[r + 1] == ']' && b[r + 2] == '>')
                return Fail(r, "\"]]>\" in character data");
            b[w++] = ']';
            ++r;
        } else if (c >= 0x80) {
            const int length = MultiByteLength(b + r, b + size);
            if (length < 0 && !final)
                return waitFrom(r);
            if (length <= 0)
                return Fail(r, "not well-formed (invalid token)");
            if (w != r)
                std::memmove(b + w, b + r, size_t(length));
            w += size_t(length);
            r += size_t(length);
        } else {
            // The only stop left is a forbidden control byte.
            return Fail(r, "not well-formed (invalid token)");
        }
    }
}

Utf8XmlScanner::Step Utf8XmlScanner::Space(size_t at, size_t* next)
{
    const size_t size = buffer_.size();
    size_t i = at;
    while (i < size && IsSpace(uchar(buffer_[i])))
        ++i;
    // All of it is white space and is dropped.
    if (i == size) {
        *next = size;
        return Step::NeedMore;
    }
    if (buffer_[i] != '<')
        return Fail(i, rootClosed_ ? "junk after document element" : "syntax error");
    *next = i;
    return Step::Done;
}

size_t Utf8XmlScanner::FindEnd(size_t tokenStart, size_t from, std::string_view end)
{
    const std::string_view text(buffer_);
    // scanned_ is shared with StartTag; only one unfinished token exists at a time, so it always
    // belongs to this token.
    const size_t start = std::max(from, tokenStart + scanned_);
    const size_t found = text.find(end, start);
    if (found == npos) {
        // The terminator may begin in the last bytes: those are searched again.
        const size_t searched = text.size() >= end.size() - 1 ? text.size() - (end.size() - 1) : 0;
        // The position is stored relative to the token, because the bytes before it are erased.
        scanned_ = std::max(start, searched) - tokenStart;
        return npos;
    }
    scanned_ = 0;
    return found;
}

bool Utf8XmlScanner::Emit(size_t begin, size_t end)
{
    // Empty text gives no callback.
    if (end == begin)
        return true;
    handler_.Text(std::string_view(buffer_.data() + begin, end - begin));
    return !HandlerStopped();
}

bool Utf8XmlScanner::HandlerStopped()
{
    // The handler asks to stop by setting failure, and its message becomes error_ as it stands.
    if (handler_.failure.isEmpty())
        return false;
    error_ = handler_.failure;
    return true;
}

Utf8XmlScanner::Step Utf8XmlScanner::Fail(size_t at, const char* why)
{
    // The line is counted from 1: line ends already dropped, plus those before at in the buffer.
    const int64_t line =
        linesBefore_ + std::count(buffer_.begin(), buffer_.begin() + ptrdiff_t(std::min(at, buffer_.size())), '\n') + 1;
    error_ = QStringLiteral("XML error at line %1: %2").arg(line).arg(QString::fromLatin1(why));
    // Resume state is cleared so that no partial search outlives the failure.
    scanned_ = 0;
    quote_ = 0;
    return Step::Failed;
}

} // namespace platform::sheet
