/*
 * Adds to the common counterparty window the fields that only suppliers have: data on fees to
 * third parties, and the customs office flag. Choosing customs forces two fields of the base, and
 * validators then keep them so. A typed tax code fills the birth data, and two overrides carry
 * this class's fields to and from the map of values that the base exchanges.
 */
#include "ledger/windows/suppliers_window.h"

#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/counterparties.h"
#include "ledger/windows/accounts_window_support.h"
#include "registry/windows/registry_form.h"

namespace crv {

TWinFORNITO::TWinFORNITO(QWidget* parent) : TWinCounterparty(true, parent) {
  setObjectName("WinFORNITO");
  setWindowTitle(QStringLiteral("Archivio fornitori"));
  ProcedureNo = kSuppliersProcedure;
  // Build is called here and not left to the base constructor, where virtual calls would not yet
  // reach the overrides of this class, such as AddOwnFields.
  Build();
}

// The value -1 is "Si"; 0 is "No".
bool TWinFORNITO::Customs() const { return OKDOGANA->Value() == -1; }

void TWinFORNITO::AddOwnFields(FieldRows& r) {
  r.Heading(QStringLiteral(" Dati per compensi a terzi"));
  COGNOME = r.Upper("COGNOME", QStringLiteral("Cognome o ragione sociale "), 30);
  NOME = r.Upper("NOME", QStringLiteral("Nome"), 20);
  r.Row();
  DATNASC = r.Date("DATNASC", QStringLiteral("Data nascita"));
  SESSO = r.Choice("SESSO", QString(), {QStringLiteral(".."), QStringLiteral("M"), QStringLiteral("F")});
  COMNASC = r.Upper("COMNASC", QString(), 30);
  PRNASC = r.Upper("PRNASC", QString(), 2, 3);
  r.Row();
  CODRIT = r.Upper("CODRIT", QStringLiteral("Codice ritenuta"), 6, 7);
  LinkCompanyCode(CODRIT, QStringLiteral("CODRIT"), r.Shown("CODRIT_DES", QString(), 30));
  PERCCPA = r.Number("PERCCPA", QStringLiteral("% cpa"), 2, 6);
  r.Row();
  TIPOPREV = r.Choice("TIPOPREV", QStringLiteral("Trattamento previdenziale"),
                      {QStringLiteral("0 - Nessuna gestione ..."), QStringLiteral("1 - Professionista con CPA "),
                       QStringLiteral("2 - Agente con ENASARCO"),
                       QStringLiteral("3 - INPS straordinaria iscritti altre forme previd."),
                       QStringLiteral("4 - INPS straord. NON iscritti altre forme previd."),
                       QStringLiteral("5 - Altro ..."), QStringLiteral("6 - ENPALS")});
  r.Row();
  NOAUTOFT = MarkField(r, "NOAUTOFT", QString());
  OKDOGANA = r.Choice("OKDOGANA", QStringLiteral(" Dogana ?"), {QStringLiteral("Si"), QStringLiteral("No")});
  // The split moves the values: each is the item's position less 1, so "Si" at position 0 is -1
  // and "No" at position 1 is 0.
  OKDOGANA->SetSplit(1);

  // Only a switch to customs made while editing sets the two fields. Going back to "No" does not
  // restore what they held before.
  OKDOGANA->OnChangeValue = [this](QObject*, int, int value) {
    if (!Editing() || value != -1) return;
    NOALL->SetValue(-1);
    STATO->SetValue(QStringLiteral("XX"));
  };
  // The operator can still reach NOALL after it was forced, so an attempt to set it back to 0 is
  // refused on leaving the field.
  NOALL->OnValid = [this](QObject*, bool& abort) {
    if (Customs() && NOALL->Value() == 0) {
      ShowErrorBox(QStringLiteral("Valore non amesso per tipo fornitore Dogana"));
      abort = true;
    }
  };
  // The typed text is compared trimmed and in capitals, so " xx" passes as "XX".
  STATO->OnValid = [this](QObject*, bool& abort) {
    if (Customs() && STATO->text().trimmed().toUpper() != QLatin1String("XX")) {
      ShowErrorBox(QStringLiteral("per tipo fornitore Dogana indicare [XX]"));
      abort = true;
    }
  };
}

// A code that cannot be decoded leaves the birth data as typed. Today's date is passed along
// because the tax code holds only two digits of the year, which do not settle the century.
void TWinFORNITO::TaxCodeTyped() {
  BirthData birth;
  if (!DecodeBirthData(DataControl->DBTabelle, CODFISC->Value(), &birth, Today())) return;
  DATNASC->SetValue(birth.date.startOfDay());
  SESSO->SetValue(birth.sex);
  COMNASC->SetValue(birth.place);
  PRNASC->SetValue(birth.province);
}

// The keys are the field names, and TakeAnacomValues reads the same ones back, so a field added
// here must be added there too. The date goes out without a time and the percentage as a double.
QVariantMap TWinFORNITO::AnacomValues() const {
  QVariantMap values = TWinCounterparty::AnacomValues();
  for (TMEditStr* field : {COGNOME, NOME, COMNASC, PRNASC}) values.insert(field->objectName(), field->Value());
  values.insert(QStringLiteral("DATNASC"), DATNASC->Value().date());
  values.insert(QStringLiteral("SESSO"), SESSO->Value());
  values.insert(QStringLiteral("TIPOPREV"), TIPOPREV->Value());
  values.insert(QStringLiteral("PERCCPA"), PERCCPA->Value().ToDouble());
  return values;
}

// A key absent from the map gives an invalid QVariant, which becomes an empty text or 0, so
// missing values clear the fields instead of leaving those of the previous counterparty.
void TWinFORNITO::TakeAnacomValues(const QVariantMap& row) {
  TWinCounterparty::TakeAnacomValues(row);
  for (TMEditStr* field : {COGNOME, NOME, COMNASC, PRNASC}) field->SetValue(row.value(field->objectName()).toString());
  const QDate born = row.value(QStringLiteral("DATNASC")).toDate();
  // An invalid date is turned into an empty QDateTime, which clears the field.
  DATNASC->SetValue(born.isValid() ? born.startOfDay() : QDateTime());
  SESSO->SetValue(row.value(QStringLiteral("SESSO")).toInt());
  TIPOPREV->SetValue(row.value(QStringLiteral("TIPOPREV")).toInt());
  PERCCPA->SetValue(Currency::FromDouble(row.value(QStringLiteral("PERCCPA")).toDouble()));
}

}  // namespace crv
