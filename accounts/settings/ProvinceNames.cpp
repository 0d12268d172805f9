/*
 * Holds the 32 province names behind the company-details tab's province popup, in the order the
 * popup lists them. The list is built once and shared through a const reference.
 */
#include "accounts/settings/ProvinceNames.h"

namespace accounts {

const QStringList& ProvinceNames()
{
    // A function-local static is initialised once (thread-safely in C++11), so every call returns
    // the same list object.
    static const QStringList names = {
        QStringLiteral("北京"), QStringLiteral("天津"), QStringLiteral("重庆"), QStringLiteral("上海"),
        QStringLiteral("河北"), QStringLiteral("山西"), QStringLiteral("辽宁"), QStringLiteral("吉林"),
        QStringLiteral("黑龙江"), QStringLiteral("江苏"), QStringLiteral("浙江"), QStringLiteral("安徽"),
        QStringLiteral("福建"), QStringLiteral("江西"), QStringLiteral("山东"), QStringLiteral("河南"),
        QStringLiteral("湖北"), QStringLiteral("湖南"), QStringLiteral("广东"), QStringLiteral("海南"),
        QStringLiteral("四川"), QStringLiteral("贵州"), QStringLiteral("云南"), QStringLiteral("陕西"),
        QStringLiteral("甘肃"), QStringLiteral("青海"), QStringLiteral("台湾"), QStringLiteral("内蒙古"),
        QStringLiteral("广西"), QStringLiteral("宁夏"), QStringLiteral("新疆"), QStringLiteral("西藏"),
    };
    return names;
}

} // namespace accounts
