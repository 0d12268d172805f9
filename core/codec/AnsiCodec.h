#pragma once
// The "ANSI code page" of the Windows program, taken as GBK (code page 936), through iconv.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace core {

// UTF-16 -> GBK. A character GBK cannot hold becomes '?', as the Windows conversion writes it.
// Stops at the first zero unit.
QByteArray WideToAnsi(QStringView text);

// GBK -> UTF-16. A byte sequence that is not GBK becomes U+FFFD. Stops at the first zero byte.
QString AnsiToWide(QByteArrayView ansi);

// GB18030 (the superset of GBK that Chinese text files are saved in) -> UTF-16, the whole input,
// zero bytes included. Each byte iconv cannot take becomes one U+FFFD.
QString Gb18030ToWide(QByteArrayView bytes);

} // namespace core
