#pragma once
#include <QString>

namespace crv {

class TWinDlgCalcIva;

// The settlement window's annual save: the year's data for the annual VAT
// return of the open company, with the reasons of skipped activities and of
// a refusal shown to the operator. True when the whole set was written.
bool SaveAnnualReturnFromWindow(TWinDlgCalcIva& window, const QString& year);

}  // namespace crv
