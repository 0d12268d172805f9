#pragma once
// How the service reminds the company of one account event (the safety-reminder tab).
#include <QString>

namespace accounts {

struct RemindSetting {
    QString Caption;
    QString Enable;
    QString RemindWay;
    QString Excessnum;   // the excess reminder only
    QString Excessvalue; // the excess reminder only
};

} // namespace accounts
