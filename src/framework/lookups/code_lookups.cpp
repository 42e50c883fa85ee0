/*
 * Turns a typed or partial code into a key picked from a table. Unless the search is forced, the
 * selectors first ask CodeExists and skip the list on a hit; otherwise a search text or the code
 * itself positions a list opened by OpenList. The picked row's key is then read from the global
 * LookupKey, so it has to be copied before another list opens. SelectCode routes a table kind to
 * the matching selector.
 */
#include "framework/lookups/code_lookups.h"

#include "data/data_control.h"
#include "data/key_values.h"
#include "data/lists/list_files.h"
#include "data/row_routines.h"
#include "framework/lists/list_pickers.h"
#include "framework/lookups/search_text.h"
#include "framework/lookups/win_selsott.h"

namespace crv {

namespace {

const QString kVatHelp = QStringLiteral("per ricerca su partita iva indicare almeno i primi 4 numeri");

// The length test comes first, so an empty string is refused instead of passing a loop that never
// runs.
bool IsSixDigits(const QString& code) {
  if (code.size() != 6) return false;
  for (const QChar c : code)
    if (!c.isDigit()) return false;
  return true;
}

// Customers or suppliers: a search box when the list has a DES section,
// else the list itself positioned on the code after its prefix.
bool SelectParty(QString& code, const QString& list, const QString& caption, const QString& prefix) {
  bool chosen = false;
  if (ListSectionExists(list, QStringLiteral("DES"))) {
    QString typed;
    if (!AskSearchText(caption, QStringLiteral(" Ragione sociale o partita iva "), kVatHelp, QString(), typed))
      return false;
    // One box serves both searches: the text itself decides whether the list is searched by VAT
    // number or by name.
    const QString t = WithTrailingPercent(typed);
    chosen = IsVatNumberSearch(t) ? OpenList(list, QStringLiteral("SPEED-PIVA"), nullptr, t, QStringLiteral("PIVA"))
                                  : OpenList(list, QStringLiteral("SPEED-DES"), nullptr, t, QStringLiteral("DES"));
  } else {
    // "C-123" positions the list on "123"; a bare "C" has no dash and gives an empty start.
    const int dash = code.indexOf(QLatin1Char('-'));
    const QString start = dash >= 0 ? code.mid(dash + 1) : QString();
    chosen = OpenList(list, QString(), nullptr, start, QStringLiteral("COD"));
  }
  // The list's key lacks the ledger prefix, so key "123" becomes "C-123" for a customer. A
  // cancelled search leaves code untouched here.
  if (chosen) code = prefix + LookupKey;
  return chosen;
}

// The connection of a table searched through its own list file: the one the
// list's definition names, else the company's.
QString TableOfList(const QString& table, const QString& section) {
  // These two tables have a fixed connection, so their list definition is not read and the section
  // has no influence.
  if (table.compare(QLatin1String("ATT2007"), Qt::CaseInsensitive) == 0 ||
      table.compare(QLatin1String("NEWCOM"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("DATI_TABELLE:") + table;
  TObjRec def;
  // A definition naming database "X" for table "T" gives "X:T", the form CodeExists accepts;
  // without one the bare name is used.
  if (LoadListDefinition(&def, table, section) && !def.Database.isEmpty())
    return def.Database + QLatin1Char(':') + table;
  return table;
}

}  // namespace

// An empty code is answered without a query, so a selector given one goes straight to its search.
bool CodeExists(const QString& table, const QString& keyField, const QString& code) {
  if (!DataControl || code.isEmpty()) return false;
  return DataControl->LookupRecord(table, keyField, nullptr, {TKeyValue(code)});
}

void CheckAccountKey(QString& code) {
  if (!CodeExists(QStringLiteral("DESCONTI"), QStringLiteral("KEYCONTO"), code)) code.clear();
}

bool SelectAccount(QString& code, bool force) {
  bool result = false;
  if (!force) {
    // "123456" becomes "12-34-56" before the lookup, because the keys are held with dashes. The
    // new form stays in code even when the lookup fails, and the branches below rely on its
    // positions.
    if (IsSixDigits(code))
      code = code.mid(0, 2) + QLatin1Char('-') + code.mid(2, 2) + QLatin1Char('-') + code.mid(4, 2);
    if (CodeExists(QStringLiteral("DESCONTI"), QStringLiteral("KEYCONTO"), code)) return true;
  }
  // The first letter alone picks the branch, so a bare "C" or "F" is enough to start a customer or
  // supplier search.
  if (code.startsWith(QLatin1Char('C'))) {
    result = SelectParty(code, QStringLiteral("CLIENTI"), QStringLiteral(" Ricerca cliente ... "), QStringLiteral("C-"));
  } else if (code.startsWith(QLatin1Char('F'))) {
    result = SelectParty(code, QStringLiteral("FORNITO"), QStringLiteral(" Ricerca fornitore ... "), QStringLiteral("F-"));
  } else if (code.isEmpty()) {
    QString typed;
    if (AskSearchText(QStringLiteral(" Ricerca sottoconto ... "), QStringLiteral(" Descrizione sottoconto "), QString(),
                      QString(), typed) &&
        OpenList(QStringLiteral("SOTTOC"), QStringLiteral("DES"), nullptr, WithTrailingPercent(typed),
                 QStringLiteral("DES"))) {
      code = LookupKey;
      result = true;
    }
  } else {
    TWinSelSott picker;
    // "12-34-56" presets "12", "34" and the whole code; "12-34" presets the two groups only, as
    // just an eight-character code counts as complete.
    picker.Preset(code.mid(0, 2), code.mid(3, 2), code.size() == 8 ? code : QString());
    if (RunSelSott(picker)) {
      code = picker.Result;
      result = true;
    }
  }
  // Runs after a cancelled search too, so a bare "C" or a mistyped account does not remain in the
  // field.
  CheckAccountKey(code);
  return result;
}

int SearchAnacom(bool byTaxCode) {
  QString typed;
  if (!AskSearchText(QStringLiteral(" Ricerca su anagrafica comune ... "),
                     byTaxCode ? QStringLiteral(" Codice fiscale o partita iva ")
                               : QStringLiteral(" Ragione sociale o partita iva "),
                     kVatHelp, QString(), typed))
    return 0;
  // The VAT test comes before byTaxCode, so a text recognised as a VAT number is searched as one
  // in either mode.
  const QString t = WithTrailingPercent(typed);
  bool chosen = false;
  if (IsVatNumberSearch(t))
    chosen = OpenList(QStringLiteral("ANACOM"), QStringLiteral("PIVA"), nullptr, t, QStringLiteral("PIVA"));
  else if (byTaxCode)
    chosen = OpenList(QStringLiteral("ANACOM"), QStringLiteral("CODFISC"), nullptr, t, QStringLiteral("CODFISC"));
  else
    chosen = OpenList(QStringLiteral("ANACOM"), QStringLiteral("DEFAULT"), nullptr, t, QStringLiteral("DES"));
  // The key is trimmed before conversion: " 42 " gives 42. A key that is not a number gives 0, the
  // same as no choice.
  return chosen ? LookupKey.trimmed().toInt() : 0;
}

bool SelectCodiva(QString& code, bool force) {
  // A hit does not return at once, unlike in SelectAccount, because the accepted code still has to
  // reach the handler below.
  bool ok = !force && CodeExists(QStringLiteral("CODIVA"), QStringLiteral("COD"), code);
  if (!ok && OpenList(QStringLiteral("CODIVA"), QStringLiteral("DEFAULT"), nullptr, code, QStringLiteral("COD"))) {
    code = LookupKey;
    ok = true;
  }
  // The handler is tested first since calling an empty std::function throws. A cancelled choice
  // does not call it.
  if (ok && VatCodeChosen()) VatCodeChosen()(code);
  return ok;
}

std::function<void(const QString& code)>& VatCodeChosen() {
  // A function-local static is built on first use, so the handler can be installed whatever the
  // initialisation order of other files.
  static std::function<void(const QString& code)> chosen;
  return chosen;
}

bool SelectAnaPennark(QString& code, bool force) {
  if (!force && CodeExists(QStringLiteral("DATI_PENNARK:ANADITTE"), QStringLiteral("COD"), code)) return true;
  QString t;
  if (!AskSearchText(QStringLiteral(" Ricerca anagrafica ... "), QStringLiteral(" Cognome e nome o ragione sociale "),
                     QStringLiteral("per Piva indicare 4 numeri, per Cod.fisc iniziare con [@])"), QString(), t))
    return false;
  // The kind of search is settled on the text as typed, before the marker is removed and the text
  // completed.
  const bool byVat = IsVatNumberSearch(t);
  const bool byTaxCode = !byVat && t.startsWith(QLatin1Char('@'));
  // "@" only selects the tax code search and must not reach the list: "@ABC" searches for "ABC". A
  // leading "#" is dropped further down, where it selects the search by COD.
  if (byTaxCode) t.remove(0, 1);
  t = WithTrailingPercent(t);
  const QString list = QStringLiteral("ANADITTE");
  bool chosen = false;
  if (byVat)
    chosen = OpenList(list, QStringLiteral("PIVA"), nullptr, t, QStringLiteral("PIVA"));
  else if (byTaxCode)
    chosen = OpenList(list, QStringLiteral("CODFISC"), nullptr, t, QStringLiteral("CODFISC"));
  else if (t.startsWith(QLatin1Char('#')))
    chosen = OpenList(list, QStringLiteral("DEFAULT"), nullptr, t.mid(1), QStringLiteral("COD"));
  else
    chosen = OpenList(list, QStringLiteral("DES"), nullptr, t, QStringLiteral("DES"));
  if (chosen) code = LookupKey;
  return chosen;
}

bool SelectBank(QString& code, bool force) {
  // DESCONTI is keyed by KEYCONTO: the bank's sub-account key.
  if (!force && CodeExists(QStringLiteral("DESCONTI"), QStringLiteral("KEYCONTO"), code)) return true;
  // The list is positioned on the current code. If nothing is picked, code keeps its value and is
  // not emptied as in SelectAccount.
  if (!OpenList(QStringLiteral("SOTTOC"), QStringLiteral("BANCHE"), nullptr, code, QStringLiteral("COD"))) return false;
  code = LookupKey;
  return true;
}

bool SelectTableCode(const QString& table, QString& code, bool force, const QString& section) {
  // The section serves both the definition that names the database and the list opened below. For
  // ATT2007 and NEWCOM it has no effect, as their sections are fixed.
  const QString sec = section.isEmpty() ? QStringLiteral("DEFAULT") : section;
  if (!force && CodeExists(TableOfList(table, sec), QStringLiteral("COD"), code)) return true;
  const bool activities = table.compare(QLatin1String("ATT2007"), Qt::CaseInsensitive) == 0;
  const bool municipalities = table.compare(QLatin1String("NEWCOM"), Qt::CaseInsensitive) == 0;
  bool chosen = false;
  if (activities || municipalities) {
    QString t;
    // The current code is offered with its marker, "12" as "#12", so confirming the box unchanged
    // searches by code and not by description.
    if (!AskSearchText(activities ? QStringLiteral("Ricerca codice attività") : QStringLiteral("Ricerca codice comune"),
                       activities ? QStringLiteral(" Descrizione attività ") : QStringLiteral(" Descrizione comune "),
                       QStringLiteral("Per ricerca su codice scrivere prima [#]"),
                       code.isEmpty() ? QString() : QLatin1Char('#') + code, t))
      return false;
    if (t.startsWith(QLatin1Char('#')))
      chosen = OpenList(table, QStringLiteral("DEFAULT"), nullptr, t.mid(1), QStringLiteral("COD"));
    else
      chosen = OpenList(table, QStringLiteral("DES"), nullptr, t, QStringLiteral("DES"));
  } else {
    chosen = OpenList(table, sec, nullptr, code, QStringLiteral("COD"));
  }
  if (chosen) code = LookupKey;
  return chosen;
}

bool SelectParctar(QString& code, bool force) {
  // As in SelectCodiva, a hit goes on to the end, because the tariff must be loaded for an
  // accepted code as well as for a chosen one.
  bool ok = !force && CodeExists(QStringLiteral("PARCTAR"), QStringLiteral("COD"), code);
  if (!ok && OpenList(QStringLiteral("PARCTAR"), QStringLiteral("DEFAULT"), nullptr, code, QStringLiteral("COD"))) {
    code = LookupKey;
    ok = true;
  }
  if (ok) LoadParcTar(code);
  return ok;
}

bool SelectCode(const QString& kind, QString& code, bool force, const QString& section) {
  const QString k = kind.toUpper();
  if (k == QLatin1String("SOTTOC")) return SelectAccount(code, force);
  if (k == QLatin1String("SOTTOCCLI")) {
    // A code of another kind, such as "12-34-56", is replaced by the bare letter, which leads
    // SelectAccount into the customer search. The old code is lost even if that search is
    // cancelled.
    if (!code.startsWith(QLatin1String("C-"))) code = QStringLiteral("C");
    return SelectAccount(code, force);
  }
  if (k == QLatin1String("SOTTOCFOR")) {
    if (!code.startsWith(QLatin1String("F-"))) code = QStringLiteral("F");
    return SelectAccount(code, force);
  }
  if (k == QLatin1String("SOTTOCBAN")) return SelectBank(code, force);
  if (k == QLatin1String("CODIVA")) return SelectCodiva(code, force);
  if (k == QLatin1String("PARCTAR")) return SelectParctar(code, force);
  if (k == QLatin1String("ANAPENNARK")) return SelectAnaPennark(code, force);
  // The kind is passed as written, not in upper case, which is why SelectTableCode compares table
  // names without regard to case.
  return SelectTableCode(kind, code, force, section);
}

}  // namespace crv
