#include "core/util/Guid.h"

#include <QUuid>

namespace core {

QString GetNewGuidStr()
{
    // Upper case as the Windows GUID string functions write it.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace core
