#pragma once
// Which archive entry names may be written below a destination folder.
#include <QString>
#include <QStringList>

#include <optional>

namespace core {

// The components of a safe relative entry name ("lib/Quillet" -> {"lib", "Quillet"}); "." and
// empty components are dropped. No value for an absolute name, a ".." component, or a name
// with nothing left.
std::optional<QStringList> SafeEntryComponents(const QString& name);

} // namespace core
