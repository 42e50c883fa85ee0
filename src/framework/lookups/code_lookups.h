#pragma once
#include <QString>

#include <functional>

namespace crv {

// The code lookups of the program's fields: each accepts a code its table
// holds (unless force asks for the search at once) or lets the operator find
// one through a search box and the table's list. Code is replaced by the
// chosen key; the result is true when a code was accepted or chosen.

// Ledger accounts "mm-cc-ss", customers "C-..." and suppliers "F-...". Six
// digits are read as "mmccss". Whatever the path, a code that DESCONTI does
// not hold ends empty.
bool SelectAccount(QString& code, bool force);
// Empties a code that DESCONTI does not hold.
void CheckAccountKey(QString& code);
// Searches the common register by name, VAT number or (byTaxCode) tax code;
// the ID of the chosen row, 0 when none.
int SearchAnacom(bool byTaxCode);
// VAT codes; the accepted or chosen code is handed to VatCodeChosen.
bool SelectCodiva(QString& code, bool force);
// What choosing a VAT code sets beside it: the program loads it as the
// current VAT code record (installed at start-up; the records live above
// the framework).
std::function<void(const QString& code)>& VatCodeChosen();
// Subjects of the sibling product's register (ANADITTE).
bool SelectAnaPennark(QString& code, bool force);
// Bank accounts (sub-accounts with bank details).
bool SelectBank(QString& code, bool force);
// Any table with a COD key and a list file named like it; activities
// (ATT2007) and municipalities (NEWCOM) are searched by description first.
// An empty section means "DEFAULT".
bool SelectTableCode(const QString& table, QString& code, bool force, const QString& section);
// Fee tariffs; the accepted or chosen tariff is loaded.
bool SelectParctar(QString& code, bool force);
// Dispatches on the table kind: SOTTOC, SOTTOCCLI, SOTTOCFOR, SOTTOCBAN,
// CODIVA, PARCTAR, ANAPENNARK, or any table for SelectTableCode.
bool SelectCode(const QString& kind, QString& code, bool force, const QString& section);

// True when table ("ALIAS:TABLE" or a company table) holds a row whose
// keyField equals code. Database errors count as not found.
bool CodeExists(const QString& table, const QString& keyField, const QString& code);

}  // namespace crv
