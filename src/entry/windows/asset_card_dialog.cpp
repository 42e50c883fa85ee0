/*
 * Shows one row of an in-memory asset set as a modal card and writes it back only when the
 * operator confirms. EditRow drives it all: it fills the fields from a newly drawn code and the
 * proposals in RecCespiti, or from the current row, sets the controls for the mode, and after the
 * confirmation appends or edits the row. The caller therefore has to fill RecCespiti before mode 1
 * and stand on the right row before modes 2 and 6. A drawn code ends either in the new row or back
 * in its group.
 */
#include "entry/windows/asset_card_dialog.h"

#include <QVBoxLayout>

#include "books/auto_number.h"
#include "framework/operator_boxes.h"
#include "data/mem_dataset.h"
#include "entry/engine/asset_rules.h"
#include "entry/engine/assets_bought.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {
// The dialog of assets bought marks and releases codes in a group of the same name; the two must
// stay equal, or codes would be freed in the wrong sequence.
const QString kGroup = QStringLiteral("CESPITI");

// A field the set does not have is passed over, and the two readers below give an empty text or
// zero for it, so the card also works on a set with fewer columns.
void Put(TMemDataSet& rows, const char* name, const QVariant& value) {
  if (TField* f = rows.FindField(QString::fromLatin1(name))) f->SetValue(value);
}
QString Text(TMemDataSet& rows, const char* name) {
  TField* f = rows.FindField(QString::fromLatin1(name));
  return f ? f->AsString().trimmed() : QString();
}
Currency Amount(TMemDataSet& rows, const char* name) {
  TField* f = rows.FindField(QString::fromLatin1(name));
  return f ? f->AsCurrency() : Currency();
}
}  // namespace

TWinAssetCard::TWinAssetCard(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinAssetCard");
  setWindowTitle(QStringLiteral(" Scheda cespite"));
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  RegisterFormRows r(this, area);
  COD = r.Shown("COD_", QStringLiteral("Codice cespite"), 4);
  DES = r.Upper("DES_", QStringLiteral("Descrizione"), 30);
  DES->HelpOnLine = QStringLiteral("Descrizione cespite");
  DES->Required = true;
  r.Row();
  CODGRP = r.Upper("CODGRP_", QStringLiteral("Gruppo"), 2);
  CODSET = r.Upper("CODSET_", QStringLiteral("Specie"), 2);
  CODCAT = r.Upper("CODCAT_", QStringLiteral("Categoria"), 2);
  r.Row();
  TOTACQ = r.Number("TOTACQ_", QStringLiteral("Valore totale cespite"), 2, 12);
  NOAMM = r.Number("NOAMM_", QStringLiteral("Quota non ammortizzabile"), 2, 12);
  r.Row();
  TITUTI = r.Choice("TITUTI_", QStringLiteral("Titolo di proprietà"), AssetTitleChoices());
  r.Row();
  CONTOPATR = r.Account("CONTOPATR_", QStringLiteral("Conto imputazione contabile"));
  r.Row();
  UNIPRO = r.Code("UNIPRO_", QStringLiteral("Unità produttiva"), 2, QStringLiteral("UNIPRO"));
  r.Stretch();
  Config->FocusNEW = DES;
  Config->FocusVAR = DES;
  resize(620, 260);
}

void TWinAssetCard::ShowRow(TMemDataSet& rows) {
  SilentScope silent(Config);
  COD->SetValue(Text(rows, "COD"));
  DES->SetValue(Text(rows, "DES"));
  CODGRP->SetValue(Text(rows, "CODGRP"));
  CODSET->SetValue(Text(rows, "CODSET"));
  CODCAT->SetValue(Text(rows, "CODCAT"));
  TOTACQ->SetValue(Amount(rows, "TOTACQ"));
  NOAMM->SetValue(Amount(rows, "NOAMM"));
  // An empty or non-numeric text becomes 0, the same choice a new card starts with.
  TITUTI->SetValue(Text(rows, "TITUTI").toInt());
  CONTOPATR->SetValue(Text(rows, "CONTOPATR"));
  UNIPRO->SetValue(Text(rows, "UNIPRO"));
}

void TWinAssetCard::StoreRow(TMemDataSet& rows) {
  Put(rows, "COD", COD->Value().trimmed());
  Put(rows, "DES", DES->Value().trimmed());
  Put(rows, "CODGRP", CODGRP->Value().trimmed());
  Put(rows, "CODSET", CODSET->Value().trimmed());
  Put(rows, "CODCAT", CODCAT->Value().trimmed());
  Put(rows, "TOTACQ", TOTACQ->Value().ToDouble());
  Put(rows, "NOAMM", NOAMM->Value().ToDouble());
  Put(rows, "TITUTI", TITUTI->Value());
  Put(rows, "CONTOPATR", CONTOPATR->Value().trimmed());
  Put(rows, "UNIPRO", UNIPRO->Value().trimmed());
}

bool TWinAssetCard::EditRow(int mode, TMemDataSet& rows) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  QString drawn;
  if (mode == 1) {
    // The code is drawn before the window opens, so the operator sees it at once. When none can be
    // drawn the card does not open, and there is nothing to give back.
    drawn = NextAutoNumberText(kGroup, 4);
    if (drawn.isEmpty()) {
      ShowErrorBox(QStringLiteral("Impossibile assegnare il codice del nuovo cespite"));
      return false;
    }
    SilentScope silent(Config);
    for (TMEditStr* e : {DES, CODGRP, CODSET, CODCAT, CONTOPATR}) e->SetValue(QString());
    COD->SetValue(drawn);
    // Proposals count only while the record is active; otherwise the cost starts at zero and the
    // class fields stay empty.
    const TRecCespiti& p = RecCespiti;
    TOTACQ->SetValue(p.active ? p.proposedCost : Currency());
    NOAMM->SetValue(Currency());
    TITUTI->SetValue(0);
    if (p.active) {
      CODGRP->SetValue(p.CODGRP);
      CODSET->SetValue(p.CODSET);
      CODCAT->SetValue(p.CODCAT);
      CONTOPATR->SetValue(p.proposedAccount);
      UNIPRO->SetValue(p.UNIPRO);
    }
  } else {
    ShowRow(rows);
  }
  const bool editing = mode == 1 || mode == 2;
  if (editing) {
    SetStatus(mode == 1 ? sfNEW : sfVAR);
    Config->SetControlsVarMode();
    BOK->setVisible(true);
  } else {
    SetStatus(sfNORMAL);
    Config->SetControlsViewMode();
    BOK->setVisible(false);
  }
  // ShowModal stands first in the condition on purpose: with the operands exchanged, viewing would
  // never open the window. The test of editing then keeps a viewed row from being written.
  const bool ok = ShowModal() == mrOk && editing;
  if (ok) {
    // The set is touched only after the confirmation, so a cancelled card leaves no empty row and
    // no row in edit state.
    if (mode == 1) rows.Append();
    else rows.Edit();
    StoreRow(rows);
    rows.Post();
  } else if (!drawn.isEmpty()) {
    // Only mode 1 fills drawn, so changing or viewing a row never frees its code. The text goes
    // back as a number: "0042" is released as 42.
    ReleaseAutoNumber(kGroup, drawn.toInt());
  }
  SetStatus(sfNORMAL);
  BOK->setVisible(true);
  return ok;
}

}  // namespace crv
