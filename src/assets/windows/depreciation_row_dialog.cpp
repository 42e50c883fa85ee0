/*
 * Edits one yearly row of an asset in a modal form. Execute is the entry point: it checks that the
 * card exists, then either hands over to Delete or fills the fields, runs the modal loop and lets
 * Save write the result. While the form is open, changes of year, kind and rate lead to Propose,
 * which computes the quotas of a new row; a change of kind first passes through ApplyKind, which
 * decides the editable fields. Save and Delete find the row by the key Execute has stored, so they
 * rely on it having run.
 */
#include "assets/windows/depreciation_row_dialog.h"

#include <QVBoxLayout>

#include "assets/engine/depreciation_quota.h"
#include "assets/engine/depreciation_rows.h"
#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinCespiti_F1::TWinCespiti_F1(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinCespiti_F1");
  setWindowTitle(QStringLiteral(" Cespiti modifica dettagli amm.ti/incr-desc .."));
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  RegisterFormRows r(this, area);
  COD = r.Shown("COD_", QStringLiteral("Cespite"), 4);
  DES = r.Shown("DES_", QString(), 30);
  r.Row();
  ANNO = r.Digits("ANNO_", QStringLiteral("Esercizio"), 4);
  ANNO->Required = true;
  ANNO->HelpOnLine = QStringLiteral("Esercizio di competenza");
  TIPO = r.Choice("TIPO_", QStringLiteral("Tipo"),
                  ItemTexts({"1. amm.to Normale", "2. amm.to Anticipato", "3. amm.to Ridotto", "4. manuale",
                             "5. residuo", "6. inc/dec valore", "7. solo inc.to Fdo"}),
                  -1);
  r.Row();
  DESMOV = r.Text("DESMOV_", QStringLiteral("Descrizione"), 30);
  r.Row();
  PERC = r.Number("PERC_", QStringLiteral("% Amm."), 2, 7);
  PERC->SetEnableNeg(false);
  INC = r.Number("INC_", QStringLiteral("Incr./decr."), 2, 14);
  DATDOC = r.Date("DATDOC_", QStringLiteral("Data documento"));
  r.Row();
  QUOTAAMM = r.Number("QUOTAAMM_", QStringLiteral("Quota amm.to"), 2, 14);
  QUOTANOAMM = r.Number("QUOTANOAMM_", QStringLiteral("Quota non amm.le"), 2, 14);
  r.Stretch();
  Config->FocusNEW = ANNO;
  Config->FocusVAR = ANNO;
  ANNO->OnValid = [this](QObject*, bool& abort) { ANNOValid(abort); };
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ANNOChangeValue(); };
  TIPO->OnChangeValue = [this](QObject*, int, int) { TIPOChangeValue(); };
  PERC->OnChangeValue = [this](QObject*, double, double) { PERCChangeValue(); };
  resize(640, 280);
}

// The combo's value is the TIPO code itself and needs no translation: Execute loads kind "3" as 3
// and it is read back here as "3".
QString TWinCespiti_F1::Kind() const { return QString::number(TIPO->Value()); }

// Vetoes a year earlier than the purchase date, which Execute has read from the card into
// purchase_. Outside edit mode any year passes.
void TWinCespiti_F1::ANNOValid(bool& abort) {
  if (!Config->EditMode() || !YearBeforePurchase(CurrentCompanyContext(), ANNO->Value(), purchase_)) return;
  ShowErrorBox(QString::fromUtf8(kYearBeforePurchase));
  abort = true;
}

void TWinCespiti_F1::ANNOChangeValue() { Propose(); }

void TWinCespiti_F1::TIPOChangeValue() {
  ApplyKind();
  Propose();
}

void TWinCespiti_F1::PERCChangeValue() { Propose(); }

void TWinCespiti_F1::ApplyKind() {
  const RowKindFields f = EditableFieldsOfKind(Kind());
  auto editable = [](TMEdit* e, bool on) {
    if (on) e->SetEditableStyle();
    else e->SetReadOnlyStyle();
  };
  editable(INC, f.INC);
  editable(DATDOC, f.DATDOC);
  // Required follows editability: a kind that locks the date would otherwise demand a value nobody
  // can type.
  DATDOC->Required = f.DATDOC;
  for (TMEdit* e : std::initializer_list<TMEdit*>{PERC, QUOTAAMM, QUOTANOAMM}) editable(e, f.quotas);
}

void TWinCespiti_F1::Propose() {
  // Only a new row gets a proposal, so changing the rate of a recorded row leaves its stored
  // quotas alone. proposing_ stops recursion: PERC->SetValue below can fire PERCChangeValue, which
  // leads back here.
  if (!newRow_ || proposing_ || !Config->EditMode() || Config->Silent) return;
  proposing_ = true;
  CompanyContext company = CurrentCompanyContext();
  TRecQuoteAmm q;
  bool found = false;
  // q starts from the card's record and the calculation completes it; when the card cannot be
  // read, the fields keep what they hold.
  if (QuotaRecordOfCard(company, code_, &q, &found) && found) {
    ComputeDepreciationQuota(company, ANNO->Value().toInt(), Kind(), PERC->Value(), q);
    PERC->SetValue(q.PERC);
    DESMOV->SetValue(q.CALCDES);
    QUOTAAMM->SetValue(q.CALCAMM);
    QUOTANOAMM->SetValue(q.CALCNOAMM);
  }
  proposing_ = false;
}

bool TWinCespiti_F1::Execute(const QString& code, const QString& year, int mode, int nrig) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  code_ = code;
  year_ = year;
  nrig_ = nrig;
  newRow_ = false;
  adding_ = mode == 1;
  CompanyContext company = CurrentCompanyContext();
  QList<QVariantList> card;
  if (!company.Connection().Select(QStringLiteral("SELECT DES, DATACQ FROM CESPITINEW WHERE COD = ?"), {code}, &card) ||
      card.isEmpty()) {
    ShowErrorBox(QStringLiteral("Codice cespite ") + code + QStringLiteral(" inesistente"));
    return false;
  }
  purchase_ = card[0][1].toDate();
  // Deleting needs no filled form, but it comes after the card check, so an unknown asset is
  // reported in this mode too.
  if (mode == 3) return Delete();

  {
    SilentScope silent(Config);
    Config->ClearValues();
    COD->SetValue(code);
    DES->SetValue(card[0][0].toString());
    ANNO->SetValue(year);
  }
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  if (mode == 2) {
    AssetRow row;
    bool found = false;
    if (!ReadAssetRow(company, code, year, nrig, &row, &found) || !found) return false;
    SilentScope silent(Config);
    ANNO->SetValue(row.ANNO);
    DESMOV->SetValue(row.DES);
    TIPO->SetValue(row.TIPO.toInt());
    PERC->SetValue(row.PERC);
    INC->SetValue(row.INC);
    QUOTAAMM->SetValue(row.AMM);
    QUOTANOAMM->SetValue(row.NOAMM);
    DATDOC->SetValue(row.DATACQ);
    ANNO->SetReadOnlyStyle();
    TIPO->setEnabled(false);
  } else {
    SilentScope silent(Config);
    TIPO->SetValue(1);
    // Set after the starting kind, so that filling the form cannot set off a proposal.
    newRow_ = true;
  }
  // An earlier call in mode 2 on this same dialog may have left TIPO disabled.
  if (mode == 1) TIPO->setEnabled(true);
  // Called directly because the field styles must fit the loaded kind even when the silent
  // SetValue fires no change handler.
  ApplyKind();
  Config->StoreOriginalValues();
  const bool ok = ShowModal() == mrOk;
  SetStatus(sfNORMAL);
  newRow_ = false;
  return ok && Save();
}

bool TWinCespiti_F1::Save() {
  CompanyContext company = CurrentCompanyContext();
  AssetRow row;
  row.ANNO = ANNO->Value().trimmed();
  row.TIPO = Kind();
  row.DES = DESMOV->Value();
  row.PERC = PERC->Value();
  row.INC = INC->Value();
  row.AMM = QUOTAAMM->Value();
  row.NOAMM = QUOTANOAMM->Value();
  row.DATACQ = DATDOC->Date();
  Outcome r = Outcome::Success();
  // Only ChangeAssetRow writes found. Starting from true lets a successful addition return true,
  // while a row that was not there to change gives false.
  bool found = true;
  if (adding_) {
    if (row.ANNO.isEmpty()) {
      ShowErrorBox(QStringLiteral("Indicare l'esercizio di competenza"));
      return false;
    }
    int nrig = 0;
    r = AddAssetRow(company, code_, row, &nrig);
  } else {
    // year_ and nrig_ locate the row as Execute received it; the new values travel in row.
    r = ChangeAssetRow(company, code_, year_, nrig_, row, &found);
  }
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  return found;
}

bool TWinCespiti_F1::Delete() {
  CompanyContext company = CurrentCompanyContext();
  RowDeletion kind = RowDeletion::Missing;
  if (Outcome r = ClassifyRowDeletion(company, code_, year_, nrig_, &kind); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  // Missing ends without a message, Refused explains why, AskFirst goes on only after a yes and
  // Direct goes straight on. Only the last two reach DeleteAssetRow.
  switch (kind) {
    case RowDeletion::Missing: return false;
    case RowDeletion::Refused: ShowErrorBox(QString::fromUtf8(kPurchaseRowRefusal)); return false;
    case RowDeletion::AskFirst:
      if (!AskConfirmation(QString::fromUtf8(kAutomaticRowQuestion))) return false;
      break;
    case RowDeletion::Direct: break;
  }
  bool deleted = false;
  if (Outcome r = DeleteAssetRow(company, code_, year_, nrig_, &deleted); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  return deleted;
}

}  // namespace crv
