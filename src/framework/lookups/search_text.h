#pragma once
#include <QString>

namespace crv {

// The free-text search box (TWinSelDes) with the caller's caption, label and
// help; empty texts keep the box's own. The field starts with prefill. True
// when the operator confirmed; text is then what was typed.
bool AskSearchText(const QString& caption, const QString& label, const QString& help,
                   const QString& prefill, QString& text);

// A typed search text matches every value that begins with it: a "%" is
// appended unless the text already holds one.
QString WithTrailingPercent(const QString& text);

// At least 4 characters, the first 4 digits: a search by VAT number.
bool IsVatNumberSearch(const QString& text);

}  // namespace crv
