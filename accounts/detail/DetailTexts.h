#pragma once
// The texts the detail dialogs show for a row's state, and the one-pass filling of their
// summary lines.
#include <QString>
#include <QStringList>

namespace accounts {

// Each "%s" of `format` in turn becomes the next of `values` (missing ones empty), in one pass:
// a value that itself holds "%s" or "%1" shows as it stands.
QString FillPlaceholders(const QString& format, const QStringList& values);

// Sent SMS: Status "1" 成功, "0" 等待, else 失败.
QString SendStatusText(const QString& status);
// Sent SMS receipts: Rev "1" 成功, "0" 等待, "2" 失败, "3" and anything else 未知.
QString ReceiveStatusText(const QString& rev);
// Colour messages: as SendStatusText.
inline QString MmsStatusText(const QString& status) { return SendStatusText(status); }
// Timed batches: Status "0" 完成, else 等待.
QString TimedStatusText(const QString& status);

} // namespace accounts
