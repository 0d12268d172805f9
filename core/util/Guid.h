#pragma once
// Fresh GUID texts for records and requests that need a unique identifier.
#include <QString>

namespace core {

// A new random GUID in its standard form: 36 characters, upper-case hexadecimal digits and
// hyphens, no braces ("6B29FC40-CA47-1067-B31D-00DD010662DA").
QString GetNewGuidStr();

} // namespace core
