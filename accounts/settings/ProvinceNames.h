#pragma once
// The provinces offered by the company-details tab's province popup, in the order it lists them.
#include <QStringList>

namespace accounts {

const QStringList& ProvinceNames();

} // namespace accounts
