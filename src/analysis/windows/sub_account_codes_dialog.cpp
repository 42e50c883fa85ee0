/*
 * Edits the reclassification codes of one sub-account in a modal form and saves them in the
 * current company's database. Execute reads the row, puts it into the fields, applies the locks
 * for the company's accounting kind, shows the form and writes the result. As values are set or
 * typed, change handlers keep dependent fields in step: the multi-year item governs the fiscal
 * codes, and the primary fiscal code governs the second code, its share and the dormant-company
 * item. The handlers alter values only in edit mode, and locked_ overrides them when they would
 * open a field. Rules are checked against the shared tables, while the row uses the company
 * connection.
 */
#include "analysis/windows/sub_account_codes_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "analysis/engine/sub_account_codes.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "framework/form_rows.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "ledger/engine/chart_of_accounts.h"
#include "ledger/engine/reclassification_codes.h"
#include "ledger/windows/accounts_window_support.h"

namespace crv {
namespace {

TMAdoConnection& SharedTables() { return DataControl->DBTabelle; }

// A code of the shared tables with its description; more looked-up
// columns fill the edits that follow.
TMEditStr* SharedCode(FormRows& r, const QString& name, const QString& caption, int width, const QString& table,
                      const QString& help) {
  TMEditStr* code = r.LinkedCode(name, caption, width, {table, QStringLiteral("DATI_TABELLE"), QString()}, 40);
  code->HelpOnLine = help;
  return code;
}

// Gives a looked-up column an edit to land in without showing it to the operator.
TMEditStr* Hidden(FormRows& r, const QString& name) {
  TMEditStr* edit = r.Shown(name, QString(), 2);
  edit->setVisible(false);
  return edit;
}

}  // namespace

TWinDLGRICAUE_F1::TWinDLGRICAUE_F1(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDLGRICAUE_F1");
  setWindowTitle(QStringLiteral(" Riclassificazione sottoconto"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  PANEL_KEY->hide();

  auto* page = new QWidget(LayoutArea());
  FormRows r(this, page);
  COD = r.Upper("COD", QStringLiteral("Sottoconto"), 8);
  DES = r.Shown("DES", QString(), 51);
  DES->setFocusPolicy(Qt::NoFocus);
  r.Row();
  CLASSE = SharedCode(r, "CLASSE", QStringLiteral("Riclassificazione economica"), 6, QStringLiteral("RICAECO"),
                      QStringLiteral("Riclassificazione economica, [F3] - Lista"));
  CLASSE->SetInputType(esTextNum);
  CLASSE->Required = true;
  r.Row();
  r.Heading(QStringLiteral(" Riclassificazione fiscale"));
  CODFISC = SharedCode(r, "CODFISC", QStringLiteral("Riclassificazione fiscale"), 7, QStringLiteral("FISC2007"),
                       QStringLiteral("Riclassificazione fiscale (se campo % successivo <>0,  invia solo 100 - campo %)"));
  RICAFISC_ORDCEE = r.Shown("RICAFISC_ORDCEE", QString(), 6);
  TMEditStr* fiscalNotUse = Hidden(r, "RICAFISC_NOTUSE");
  r.Row();
  RICAFISCIND = SharedCode(r, "RICAFISCIND", QStringLiteral("Riclassifica anche alla voce"), 7,
                           QStringLiteral("FISC2007"),
                           QStringLiteral("riclassifica anche alla voce (solo parte indicata al campo %)"));
  RICAFISCIND_ORDCEE = r.Shown("RICAFISCIND_ORDCEE", QString(), 6);
  TMEditStr* secondNotUse = Hidden(r, "RICAFISCIND_NOTUSE");
  r.Row();
  // The share belongs to the second code: by the help text, 40 here sends 40% to RICAFISCIND and
  // leaves 60% to CODFISC.
  PERCIND = r.Number("PERCIND", QStringLiteral("quota inded. / non soggetta"), 2, 6);
  PERCIND->HelpOnLine = QString::fromUtf8(
      "Quota da inviare al secondo codice di riclassificazione (al primo sarà 100 - % indicata in questo campo)");
  r.Add(new QLabel(QStringLiteral("%"), page));
  r.Row();
  r.Heading(QStringLiteral(" Riclassificazione UE"));
  RICADARE = SharedCode(r, "RICADARE", QStringLiteral("Saldo in dare"), 15, QStringLiteral("RICAUEE"),
                        QStringLiteral("Riclassificazione fiscale UEE per saldo in dare"));
  RICADARE_ORDCEE = r.Shown("RICADARE_ORDCEE", QString(), 6);
  TMEditStr* debitTotal = Hidden(r, "DARE_OKTOT");
  r.Row();
  RICAAVERE = SharedCode(r, "RICAAVERE", QStringLiteral("Saldo in avere"), 15, QStringLiteral("RICAUEE"),
                         QStringLiteral("Riclassificazione fiscale UEE per saldo in avere"));
  RICAAVERE_ORDCEE = r.Shown("RICAAVERE_ORDCEE", QString(), 6);
  TMEditStr* creditTotal = Hidden(r, "AVERE_OKTOT");
  r.Row();
  r.Heading(QStringLiteral(" Prospetti"));
  RICACOMODO = SharedCode(r, "RICACOMODO", QString::fromUtf8("Società di comodo"), 6, QStringLiteral("RICACOMODO"),
                          QString::fromUtf8("Riclassificazione prospetto società di comodo"));
  r.Row();
  RICACAPITALE = SharedCode(r, "RICACAPITALE", QStringLiteral("Capitali e riserve"), 6, QStringLiteral("RICACAPITALE"),
                            QStringLiteral("Riclassificazione prospetto capitali e riserve"));
  r.Row();
  RICAPLURI = SharedCode(r, "RICAPLURI", QStringLiteral("Costi/ricavi pluriennali"), 6, QStringLiteral("RICAPLURI"),
                         QStringLiteral("Riclassificazione prospetto costi/ricavi pluriennali"));
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(page);

  // The fiscal and EU lookups fill the items' groups and marks beside them.
  auto syncAlso = [](TMEditStr* code, const QString& columns, TMEditStr* second, TMEditStr* third) {
    // The column order is tied to the targets: after DES, the second column goes to SyncField2 and
    // the third to SyncField3. For CODFISC, ORDCEE thus lands in RICAFISC_ORDCEE and NOTUSE in its
    // hidden edit.
    code->Link.FieldDes = columns;
    code->Link.SyncField2 = second;
    code->Link.SyncField3 = third;
  };
  syncAlso(CODFISC, QStringLiteral("DES,ORDCEE,NOTUSE"), RICAFISC_ORDCEE, fiscalNotUse);
  syncAlso(RICAFISCIND, QStringLiteral("DES,ORDCEE,NOTUSE"), RICAFISCIND_ORDCEE, secondNotUse);
  syncAlso(RICADARE, QStringLiteral("DES,ORDCEE,OKTOT"), RICADARE_ORDCEE, debitTotal);
  syncAlso(RICAAVERE, QStringLiteral("DES,ORDCEE,OKTOT"), RICAAVERE_ORDCEE, creditTotal);
  // Execute moves these values between the fields and SubAccountCodes itself, so the form's own
  // table reading and writing is switched off for them.
  for (TMEditStr* e : {COD, DES, CLASSE, CODFISC, RICAFISCIND, RICADARE, RICAAVERE, RICACOMODO, RICACAPITALE,
                       RICAPLURI})
    e->NotReadTable = e->NotWriteTable = true;
  PERCIND->NotReadTable = PERCIND->NotWriteTable = true;
  COD->SetNotEnableField(true);

  // The handlers are attached once all the edits they touch exist, since each reaches into other
  // fields or the form's mode.
  RICADARE->OnValid = [this](QObject* sender, bool& abort) { RICADAREValid(sender, abort); };
  RICAAVERE->OnValid = [this](QObject* sender, bool& abort) { RICAAVEREValid(sender, abort); };
  RICAPLURI->OnChangeValue = [this](QObject*, const QString&, const QString&) { RICAPLURIChangeValue(); };
  CODFISC->OnChangeValue = [this](QObject*, const QString&, const QString&) { CODFISCChangeValue(); };
  Config->FocusVAR = CLASSE;
  resize(800, 460);  // the longest line (code, description, EU group) fits
}

// A field in locked_ gets the read-only style even when a handler asks to open it, so handlers
// need not know the company's kind.
void TWinDLGRICAUE_F1::SetEditable(TMEdit* edit, bool editable) {
  if (editable && !locked_.contains(edit))
    edit->SetEditableStyle();
  else
    edit->SetReadOnlyStyle();
}

// Disabling alone would not last, because a later SetEditable could restyle the field as editable;
// the entry in locked_ prevents that until Execute clears the set.
void TWinDLGRICAUE_F1::Lock(TMEdit* edit) {
  locked_.insert(edit);
  edit->DisableField();
}

void TWinDLGRICAUE_F1::RICADAREValid(QObject* sender, bool& abort) {
  if (!Config->EditMode()) return;
  // RICAAVERE shares this check, so the value is taken from the sender, which must be a TMEditStr
  // for the cast to hold.
  auto* edit = static_cast<TMEditStr*>(sender);
  QString refusal;
  const Outcome read = EuTotalLineRefusal(SharedTables(), edit->Value(), &refusal);
  // A failed read refuses the code as well, with the read error as the message, so an unchecked
  // item is not accepted.
  if (!read) refusal = read.Message();
  if (refusal.isEmpty()) return;
  ShowErrorBox(refusal);
  abort = true;  // the refused exit keeps the focus and empties the field
}

// With a multi-year item that fixes the fiscal codes, the three fiscal fields become read-only and
// take the item's values. Without one, CODFISC opens again with the value it holds, and the second
// code and share follow the rule for that value.
void TWinDLGRICAUE_F1::RICAPLURIChangeValue() {
  const bool item = FiscalCodesFixedByMultiYear(RICAPLURI->Value());
  const bool editing = Config->EditMode();
  if (item) {
    for (TMEdit* e : std::initializer_list<TMEdit*>{CODFISC, RICAFISCIND, PERCIND}) SetEditable(e, false);
    if (!editing) return;
    MultiYearReclassification row;
    const Outcome read = ReadMultiYearReclassification(SharedTables(), RICAPLURI->Value(), &row);
    if (!read) ShowErrorBox(read.Message());
    // An item without a row in the table leaves the fiscal values as they were, though the fields
    // stay read-only.
    if (!row.found) return;
    // CODFISC goes first because its change handler can empty the second code and the share; set
    // earlier, those two could be lost again.
    CODFISC->SetValue(row.CODFISC);
    RICAFISCIND->SetValue(row.RICAFISCIND);
    PERCIND->SetValue(Currency::FromDouble(row.PERCIND));
    return;
  }
  SetEditable(CODFISC, true);
  const bool second = SecondaryFiscalCodeEditable(CODFISC->Value(), RICAPLURI->Value());
  SetEditable(RICAFISCIND, second);
  SetEditable(PERCIND, second);
  // A second code that is no longer allowed is emptied with its share, so neither is saved unseen
  // behind a read-only field. Outside edit mode the values are left alone.
  if (!second && editing) {
    RICAFISCIND->SetValue(QString());
    PERCIND->SetValue(Currency());
  }
}

void TWinDLGRICAUE_F1::CODFISCChangeValue() {
  const bool editing = Config->EditMode();
  const bool second = SecondaryFiscalCodeEditable(CODFISC->Value(), RICAPLURI->Value());
  SetEditable(RICAFISCIND, second);
  SetEditable(PERCIND, second);
  if (!second && editing) {
    RICAFISCIND->SetValue(QString());
    PERCIND->SetValue(Currency());
  }
  if (!editing) return;
  QString item;
  const Outcome read = DormantItemOfFiscalCode(SharedTables(), CODFISC->Value(), &item);
  if (!read) ShowErrorBox(read.Message());
  // The proposal replaces whatever the field held, and an empty one clears it. An operator's own
  // dormant-company item therefore has to be entered after the fiscal code.
  RICACOMODO->SetValue(item);
}

// The base checks run first; only then are the five codes judged together, since whether one is
// acceptable can depend on the others.
bool TWinDLGRICAUE_F1::FormValid() {
  if (!TWinDialog::FormValid()) return false;
  // The initializer is positional and all five values are strings, so a changed order would still
  // compile but check the wrong codes.
  const ReclassificationCodes codes{CODFISC->Value(), RICAFISCIND->Value(), RICADARE->Value(), RICAAVERE->Value(),
                                    RICAPLURI->Value()};
  return ReclassificationCodesAccepted(SharedTables(), codes);
}

bool TWinDLGRICAUE_F1::Execute(const QString& code) {
  Changed = false;
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  // Edit mode is entered before the fields are filled, because the handlers fill and clear values
  // only while EditMode() holds. Each early exit below therefore sets the status back to sfNORMAL.
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) {
    SetStatus(sfNORMAL);
    return false;
  }
  TMAdoConnection& company = CurrentCompanyContext().Connection();
  SubAccountCodes codes;
  bool found = false;
  // A failed read and an unknown code both end here, told apart only by the message.
  if (const Outcome read = ReadSubAccountCodes(company, code, &codes, &found); !read || !found) {
    ShowErrorBox(read ? QStringLiteral("Codice sottoconto ") + code + QStringLiteral(" errato") : read.Message());
    SetStatus(sfNORMAL);
    return false;
  }
  const int kind = RecParacon.accountingType;
  // Both fiscal codes pick from the same list, whose section depends on the company's accounting
  // kind.
  CODFISC->Link.ObjName = RICAFISCIND->Link.ObjName = FiscalItemsListSection(kind);
  // The form can be executed again, so locks from an earlier call are dropped before the handlers
  // set off by the values below consult them.
  locked_.clear();
  // In this order, so that the multi-year item replaces the row's fiscal
  // codes and the row's own dormant-company item wins over the one the
  // fiscal code proposes.
  COD->SetValue(codes.COD);
  DES->SetValue(codes.DES);
  CLASSE->SetValue(codes.CLASSE);
  CODFISC->SetValue(codes.CODFISC);
  RICAFISCIND->SetValue(codes.RICAFISCIND);
  PERCIND->SetValue(codes.PERCIND);
  RICAPLURI->SetValue(codes.RICAPLURI);
  RICACOMODO->SetValue(codes.RICACOMODO);
  RICACAPITALE->SetValue(codes.RICACAPITALE);
  RICADARE->SetValue(codes.RICADARE);
  RICAAVERE->SetValue(codes.RICAAVERE);
  // The states the handlers give, also when no value changed.
  const bool second = SecondaryFiscalCodeEditable(CODFISC->Value(), RICAPLURI->Value());
  SetEditable(CODFISC, !FiscalCodesFixedByMultiYear(RICAPLURI->Value()));
  SetEditable(RICAFISCIND, second);
  SetEditable(PERCIND, second);
  // Professional accounting locks the multi-year, dormant-company and capital items. The other
  // branch enables them explicitly, which undoes the DisableField of an earlier call.
  if (ProfessionalAccounting(kind))
    for (TMEdit* e : std::initializer_list<TMEdit*>{RICAPLURI, RICACOMODO, RICACAPITALE}) Lock(e);
  else
    for (TMEdit* e : std::initializer_list<TMEdit*>{RICAPLURI, RICACOMODO, RICACAPITALE}) e->EnableField();
  COD->SetReadOnlyStyle();
  // Stored after the filling and the handlers' adjustments, so the originals are the values the
  // operator first sees.
  Config->StoreOriginalValues();
  const bool confirmed = ShowModal() == mrOk;
  SetStatus(sfNORMAL);
  if (!confirmed) return false;
  // Starting from the row as read keeps COD and DES; the nine editable columns are then taken from
  // the form. Adjustments the handlers made during filling are included, so confirming without
  // typing can still change the row.
  SubAccountCodes edited = codes;
  edited.CLASSE = CLASSE->Value();
  edited.CODFISC = CODFISC->Value();
  edited.RICAFISCIND = RICAFISCIND->Value();
  edited.PERCIND = PERCIND->Value();
  edited.RICAPLURI = RICAPLURI->Value();
  edited.RICACOMODO = RICACOMODO->Value();
  edited.RICACAPITALE = RICACAPITALE->Value();
  edited.RICADARE = RICADARE->Value();
  edited.RICAAVERE = RICAAVERE->Value();
  // Changed is filled by the write and is separate from the return value: confirming an unaltered
  // row returns true with Changed reporting no new value, and callers reload on Changed.
  if (const Outcome written = WriteChangedSubAccountCodes(company, edited, &Changed); !written) {
    ShowErrorBox(written.Message());
    return false;
  }
  return true;
}

}  // namespace crv
