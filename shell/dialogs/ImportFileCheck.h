#pragma once
// What the imports say of a chosen file that is not there, is no plain file or is too large (for
// them, or for the memory there is).
#include <QString>

namespace shell {

// "文件［path］不存在，请重新选择！": nothing (any longer) at the path.
QString MissingImportFileMessage(const QString& path);
// "文件［path］无法打开，请重新选择！": there, but it cannot be read as a file.
QString UnopenableImportFileMessage(const QString& path);
// "文件［path］太大，不是号码文件，请重新选择！": far larger than any number list.
QString TooLargeImportFileMessage(const QString& path);
// "文件［path］太大，内存不足，无法导入！": what it holds does not fit in the memory there is.
QString OutOfMemoryImportFileMessage(const QString& path);

// Empty for a plain file (or a link to one); else the message that refuses it: missing, or
// something that is no plain file (a FIFO, a device, a folder), whose read could wait for ever.
// Looks at the path only: nothing is opened.
QString ImportFileRefusal(const QString& path);

} // namespace shell
