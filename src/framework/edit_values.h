#pragma once
#include <QDate>
#include <QString>
#include <optional>

#include "common/currency.h"

namespace crv {

// Texts of the number and date edits, apart from the widgets.

// The shown text of a number edit: nrDec decimals, thousands separators
// when asked, right-aligned on lenVis characters; lenVis asterisks when it
// does not fit.
QString NumberEditDisplay(Currency value, int nrDec, int lenVis, bool thousands);
// Plain form: decimal comma, no thousands separators, only the decimals
// needed ("1234,5", "100", "-0,25").
QString PlainNumberText(Currency value);
// What the operator typed, with the thousands points removed; an empty text
// is 0, a text that is not a number gives nothing.
std::optional<double> ReadTypedNumber(const QString& text);

// ddmmyy -> dd/mm/yy, ddmmyyyy -> dd/mm/yyyy; other texts unchanged.
QString CompleteDateText(const QString& text);
// The date of a dd/mm/yy[yy] or dd/mm text (two-digit years in this
// century, a missing year the current one); null when it is not a date.
QDate ReadDateText(const QString& text, const QDate& today);

}  // namespace crv
