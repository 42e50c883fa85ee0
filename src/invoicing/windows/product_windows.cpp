/*
 * Builds two register windows, one on table CATMAG and one on PRODOTTI. Each constructor creates
 * its fields row by row, then calls a shared template that binds the table, the code search and
 * the check on new codes. The fields must exist before that call, because it copies the COD and
 * DES pointers into Config. The products window also derives one price from the other through the
 * VAT rate during editing, and a flag keeps its two price handlers from answering each other.
 */
#include "invoicing/windows/product_windows.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "data/ado_table.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "invoicing/engine/goods_movement.h"
#include "ledger/windows/register_form_rows.h"
#include "ledger/windows/register_window_checks.h"

namespace crv {

namespace {

// The register settings both windows share: their table on its key, the
// code search and the code's refusal while adding.
template <class W>
void SetUpCodeTable(W* w, const QString& table, const QString& findPrompt) {
  w->Master->SetTableName(table);
  w->Master->SetIndexName(QStringLiteral("PrimaryKey"));
  w->Config->ClassView = table;
  w->Config->ClassPrint = table;
  w->Config->FindKeyName = QStringLiteral("PrimaryKey");
  w->Config->SyncKey = QStringLiteral("PrimaryKey");
  w->Config->FindFieldName = QStringLiteral("COD");
  w->Config->FindDefInput = findPrompt;
  w->Config->PrimaryField = w->COD;
  w->Config->PrimaryDes = w->DES;
  w->Config->FocusNEW = w->COD;
  w->Config->FocusVAR = w->DES;
  // The lambda copies the table name, since the callers pass a temporary that is gone when the
  // handler runs.
  w->COD->OnValid = [w, table](QObject*, bool& abort) {
    // A record being changed already has its code in the table, so the check would refuse it
    // outside sfNEW.
    if (w->Config->StatusForm() != sfNEW) return;
    const QString code = w->COD->Value().trimmed();
    // The code is trimmed first, so " A1 " is looked up as "A1". An empty code is not looked up
    // here.
    if (!code.isEmpty() && RefuseExistingCode(w->Master->Connection(), table, code)) abort = true;
  };
}

}  // namespace

TWinCATMAG::TWinCATMAG(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinCATMAG");
  setWindowTitle(QStringLiteral("Categoria prodotti"));
  ProcedureNo = kProductCategoriesProcedure;
  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Codice"), 4, 5);
  COD->Required = true;
  r.Row();
  DES = r.Text("DES", QStringLiteral("Descrizione"), 30);
  r.Row();
  CODSETT = r.Upper("CODSETT", QStringLiteral("Rif. Settori"), 8, 9);
  CODSETT->HelpOnLine = QStringLiteral("Riferimento nome campo modello studi di settore");
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  SetUpCodeTable(this, QStringLiteral("CATMAG"), QStringLiteral("Codice, B, 4"));
  resize(620, 240);
}

TWinPRODOTTI::TWinPRODOTTI(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinPRODOTTI");
  setWindowTitle(QStringLiteral("Prodotti"));
  ProcedureNo = kProductsProcedure;
  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Codice"), 20, 21);
  COD->Required = true;
  r.Row();
  DES = r.Text("DES", QStringLiteral("Descrizione"), 40);
  r.Row();
  CODIVA = r.VatCode("CODIVA", QStringLiteral("Cod. IVA"));
  CODIVA->Required = true;
  r.Row();
  CATMAG = r.Code("CATMAG", QStringLiteral("Categoria"), 4, QStringLiteral("CATMAG"));
  CATMAG->Required = true;
  CATMAG->HelpOnLine = QStringLiteral("Inserire la classe abbinata al prodotto");
  r.Row();
  UM = r.Upper("UM", QStringLiteral("Um"), 2, 3);
  UM->Required = true;
  UM->HelpOnLine = QStringLiteral("Unita di misura");
  r.Row();
  PREZZO = r.Number("PREZZO", QStringLiteral("&Prezzo"), 2, 14);
  PREZZO->HelpOnLine = QStringLiteral("Prezzo escluso iva");
  PREZZOIVATO = r.Number("PREZZOIVATO", QStringLiteral("Prezzo &ivato"), 2, 14);
  PREZZOIVATO->HelpOnLine = QStringLiteral("Prezzo IVA compresa");
  r.Row();
  NOMENC = r.Upper("NOMENC", QStringLiteral("Nomencl."), 8, 9);
  NOMENC->HelpOnLine = QStringLiteral("Nomenclatura");
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  SetUpCodeTable(this, QStringLiteral("PRODOTTI"), QStringLiteral("Codice Articolo, B, 20"));
  // The flag tells PriceChanged which price was typed: true for the net one, false for the one
  // with VAT.
  PREZZO->OnChangeValue = [this](QObject*, double, double) { PriceChanged(true); };
  PREZZOIVATO->OnChangeValue = [this](QObject*, double, double) { PriceChanged(false); };
  resize(760, 330);
}

// Recomputes the price that was not typed, using the rate of the current CODIVA. Outside edit mode
// it does nothing, so showing a stored record leaves both its prices as saved.
void TWinPRODOTTI::PriceChanged(bool net) {
  if (!Config->EditMode() || pricing_) return;
  CompanyContext company = CurrentCompanyContext();
  // A code CODIVA lacks counts as rate 0.
  const std::optional<GoodsVatCode> code = CompanyVatCodes(company)(CODIVA->Value());
  const double rate = code ? code->PERCIVA : 0;
  const bool euro = company.Decimals().accountsInEuro;
  // While the flag is up, a change event raised by SetValue returns at once. Without it the typed
  // price could be recomputed from its own rounded result.
  pricing_ = true;
  if (net)
    PREZZOIVATO->SetValue(PriceWithVat(PREZZO->Value(), rate, euro));
  else
    PREZZO->SetValue(PriceWithoutVat(PREZZOIVATO->Value(), rate, euro));
  pricing_ = false;
}

}  // namespace crv
