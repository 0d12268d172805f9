#pragma once
// Reading an XML file into a tree and saving the writer's text as a file, both UTF-16LE.
// The configuration file is always handled whole: Read, SetChildValue, GetXML, SaveXmlFile.
#include <QString>

namespace core {

class XmlNode;

// XmlLastError() after Read of an empty file.
inline constexpr int kXmlReadEmptyFile = static_cast<int>(0xEE000002u);

// Loads the whole file (UTF-16 little-endian; a byte-order mark is passed over since parsing
// starts at the first '<') into `node`. False when the file is missing, unreadable or empty
// (XmlLastError() is errno or kXmlReadEmptyFile) or does not parse (the parse error code).
// A UTF-8 file fails: it holds no UTF-16 '<'.
bool Read(const QString& path, XmlNode& node);

// Writes FF FE, the declaration <?xml version="1.0" encoding="UTF-16"?> and `text`, all
// UTF-16LE, as the file `path`. The file is replaced in one step (temporary file in the same
// folder, flushed to disk, renamed over the old one), so a failure leaves the old file as it was
// and no temporary file behind. False on failure with errno in XmlLastError(); a null text or
// an empty path fails with EINVAL.
bool SaveXmlFile(const QString& text, const QString& path);

} // namespace core
