/*
 * Builds the entry window over the CODIVA table and ties the rules of its fields to their editors.
 * The constructor creates the editors, hands the key and description fields to Config and hooks
 * the handlers, which run later as the operator moves through the form. On a new record one
 * handler proposes a code and another refuses it when it is reserved or taken. A reverse charge
 * choice in OKREV pulls TIVA along with it, and deletion is refused while RIGIVA still uses the
 * code.
 */
#include "ledger/windows/vat_codes_window.h"

#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/table_tools.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_form_rows.h"
#include "ledger/windows/register_window_checks.h"

namespace crv {

TWinCODIVA::TWinCODIVA(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinCODIVA");
  setWindowTitle(QStringLiteral("Codici iva"));
  ProcedureNo = kVatCodesProcedure;
  Master->SetTableName(QStringLiteral("CODIVA"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("CODIVA");
  Config->ClassPrint = QStringLiteral("CODIVA");
  Config->FindFieldName = QStringLiteral("COD");
  Config->FindDefInput = QStringLiteral("Codice iva, C, 2");

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Digits("COD", QStringLiteral("Codice"), 2);
  COD->Required = true;
  COD->HelpOnLine = QStringLiteral("Codice iva");
  r.Row();
  DES = r.Text("DES", QStringLiteral("Descrizione estesa / registro iva"), 30);
  DESIVA = r.Text("DESIVA", QString(), 10);
  DESIVA->Required = true;
  DESIVA->HelpOnLine = QStringLiteral("Descrizione registro iva");
  r.Row();
  // The handlers set and compare this choice by number, 1 for Imponibile and 2 for Non imponibile,
  // so renumbering the entries would silently change their rules.
  TIVA = r.Choice("TIVA", QStringLiteral("Tipologia aliquota"),
                  ItemTexts({"1. Imponibile", "2. Non imponibile", "3. Esente", "4. Escluso",
                             "5. Non imponibile: Dichiarazione di intento",
                             "6. Non imponibile: concorre al calcolo del plafond",
                             "7. Non imponibile: Non al concorre del plafond", "8. Non imponibile: Utilizzo plafond"}),
                  -1);
  r.Row();
  PERCIVA = r.Number("PERCIVA", QStringLiteral("% Iva"), 2, 7);
  VENTIVA = r.Number("VENTIVA", QStringLiteral("% Ventilazione"), 2, 7);
  r.Row();
  OKAGR = r.Choice("OKAGR", QStringLiteral("Agricoltura Tab. A/1"),
                   ItemTexts({"0. No", "1. Quadro E Sez.I", "2. Quadro E Sez.II", "3. Conferimenti soci agevolati",
                              "4. Conferimenti soci non agevolati", "5. Acquisti da terzi prodotti Tab A/1",
                              "6. Altri acquisti con iva interamente detraibile",
                              "7. Altri acquisti con iva detraibile in rapporto ai conf. agevolati"}));
  PERCCOMP = r.Number("PERCCOMP", QStringLiteral("% Compensazione"), 2, 7);
  r.Heading(QStringLiteral(" Normativa di riferimento"));
  ART = r.Upper("ART", QStringLiteral("Art."), 4, 5);
  COMMA = r.Upper("COMMA", QStringLiteral("Comma"), 4, 5);
  LETTERA = r.Upper("LETTERA", QStringLiteral("Lettera"), 4, 5);
  LETTERA->HelpOnLine = QStringLiteral(".. lettera / nr. progr. per denominazione latina ( es. quiquies = 5 )");
  r.Row();
  NOALL = r.YesNo("NOALL", QStringLiteral("Escludi dagli allegati"));
  NOIVAESP = r.YesNo("NOIVAESP", QStringLiteral("Operaz. imp. senza iva esposta"));
  r.Row();
  // "No" has to keep the value 0, because OKREVChangeValue takes every value above zero as a
  // reverse charge.
  OKREV = r.Choice("OKREV", QStringLiteral("Cessioni con applicazione\ndel reverse charge ............"),
                   ItemTexts({"0. No", "1. Cessioni di cui all'Art. 74", "2. Cessioni di oro e argento puro",
                              "3. Subappalto", "4. Cessione di immobili strumentali"}));
  r.Row();
  OKMIN = r.YesNo("OKMIN", QStringLiteral("Acquisti da soggetti minimi"));
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  COD->OnDefault = [this](QObject*) { CODDefault(); };
  COD->OnValid = [this](QObject*, bool& abort) { CODValid(abort); };
  TIVA->OnDefault = [this](QObject*) { TIVA->SetValue(1); };
  OKREV->OnChangeValue = [this](QObject*, int, int now) { OKREVChangeValue(now); };
  resize(760, 420);
}

// The width of 2 matches the two digits the COD editor was created with; change both together.
void TWinCODIVA::CODDefault() { COD->SetValue(NextNumericCode(QStringLiteral("CODIVA"), 2)); }

// Checks the code on a new record alone: a record being changed already has its code in the table
// and would be refused as a duplicate of itself. The flag is raised but never cleared here, so an
// abort set by the caller stands.
void TWinCODIVA::CODValid(bool& abort) {
  if (Config->StatusForm() != sfNEW) return;
  const QString code = COD->Value().trimmed();
  // The value is trimmed first, so a "0" with blanks around it is refused as well, before the
  // table is searched.
  if (code == QLatin1String("0")) {
    ShowErrorBox(QStringLiteral("Codice riservato per la registrazione dei corrispettivi ventilabili"));
    abort = true;
    return;
  }
  // An empty code skips the search and is not refused here; the editor is marked Required in the
  // constructor.
  if (!code.isEmpty() && RefuseExistingCode(Master->Connection(), QStringLiteral("CODIVA"), code)) abort = true;
}

// With TIVA at 1 and OKREV moved from 0 to 3, the operator sees the message and TIVA becomes 2.
// Moving OKREV back to 0 leaves TIVA at 2, since the earlier kind is not remembered. Outside edit
// mode nothing is done, so a value that changes while a record is merely shown does not alter
// TIVA.
void TWinCODIVA::OKREVChangeValue(int newValue) {
  if (!Config->EditMode() || newValue <= 0 || TIVA->Value() == 2) return;
  ShowErrorBox(QStringLiteral("Tipo aliquota dovrebbe essere di tipo\r[Non imponibile]"));
  TIVA->SetValue(2);
}

// The base window decides first, and its refusal ends the matter without a search. RefuseWhenUsed
// answers true when it has refused, hence the negation.
bool TWinCODIVA::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  return !RefuseWhenUsed(QStringLiteral("RIGIVA"), QStringLiteral("CODIVA"), COD->Value(),
                         QStringLiteral("Codice iva movimentato non è possibile cancellare"));
}

}  // namespace crv
