#pragma once
// The entity table shared by the XML parser and writer, and the three helpers that use it.
#include <QString>
#include <QStringView>

#include <vector>

namespace core {

// One row: a character and the reference text that stands for it.
struct XmlEntity {
    char16_t character;
    char16_t reference[10]; // at most 9 characters, zero-terminated
    int length;             // characters in `reference`
};

using XmlEntityTable = std::vector<XmlEntity>;

// The five rows, in this order: & " ' < >  ("&amp;" "&quot;" "&apos;" "&lt;" "&gt;").
// Built once, read-only afterwards; safe to share between threads.
const XmlEntityTable& DefaultXmlEntities();

// Replaces every complete reference of the table (the first row that matches at a position
// wins) by its character. Numeric references and references without their ';' stay as they are.
QString DecodeEntities(const XmlEntityTable& table, QStringView text);

// How many characters of `text` have a row in the table.
int CountEntityChars(const XmlEntityTable& table, QStringView text);

// Replaces every character that has a row by its reference; `text` itself when it has none.
QString EncodeEntities(const XmlEntityTable& table, const QString& text);

} // namespace core
