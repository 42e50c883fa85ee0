#pragma once
#include <QString>

#include "framework/lists/win_formsel.h"  // AskSearchText

namespace crv {

// A typed search text matches every value that begins with it: a "%" is
// appended unless the text already holds one.
QString WithTrailingPercent(const QString& text);

// At least 4 characters, the first 4 digits: a search by VAT number.
bool IsVatNumberSearch(const QString& text);

}  // namespace crv
