/*
 * Edits a year's purchases by VAT code, for ventilation, in a grid over an in-memory table.
 * Execute sets the year, LoadYear fills the table from the engine, the operator works on it
 * modally, and SaveYear hands the rows back in one list after OK. Nothing reaches the archive
 * while the grid is being edited. The table lives as long as the dialog object, so it is emptied
 * before each fill and again after closing.
 */
#include "vat/windows/ventilation_purchases_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_str.h"
#include "vat/engine/ventilation_purchases.h"

namespace crv {

TWinDLGCALCIVA_F1::TWinDLGCALCIVA_F1(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDLGCALCIVA_F1");
  setWindowTitle(QStringLiteral(" Ripartizione acquisti per ventilazione"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;

  // NRIG only numbers the loaded rows and stays hidden. CODIVA is a required field, and DESIVA is
  // for display: neither LoadYear nor SaveYear touches it.
  PARAVENT_MEM.FieldDefs().Add(QStringLiteral("NRIG"), ftInteger);
  PARAVENT_MEM.FieldDefs().Add(QStringLiteral("CODIVA"), ftString, 2, true);
  PARAVENT_MEM.FieldDefs().Add(QStringLiteral("DESIVA"), ftString, 10);
  PARAVENT_MEM.FieldDefs().Add(QStringLiteral("TOTACQ"), ftCurrency);
  PARAVENT_MEM.Open();
  PARAVENT_MEM.FieldByName(QStringLiteral("NRIG"))->Visible = false;
  PARAVENT_MEM.FieldByName(QStringLiteral("CODIVA"))->DisplayLabel = QStringLiteral("Ci");
  PARAVENT_MEM.FieldByName(QStringLiteral("DESIVA"))->DisplayLabel = QStringLiteral("Descr.iva");
  PARAVENT_MEM.FieldByName(QStringLiteral("TOTACQ"))->DisplayLabel = QStringLiteral("Tot. Acquisti");
  PARAVENT_MEM.FieldByName(QStringLiteral("TOTACQ"))->DisplayWidth = 15;

  auto* box = new QVBoxLayout(LayoutArea());
  auto* yearRow = new QHBoxLayout;
  yearRow->addWidget(new QLabel(QStringLiteral("Anno"), LayoutArea()));
  ANNOREG = new TMEditStr(LayoutArea(), Config);
  ANNOREG->setObjectName("ANNOREG");
  ANNOREG->setMaxLength(4);
  ANNOREG->SetLenVis(4);
  ANNOREG->NotReadTable = true;
  ANNOREG->NotWriteTable = true;
  ANNOREG->SetReadOnlyStyle();
  yearRow->addWidget(ANNOREG);
  yearRow->addStretch(1);
  box->addLayout(yearRow);

  ListaIva = new TMDBGrid(LayoutArea(), Config);
  ListaIva->setObjectName("ListaIva");
  // Read and written by the dialog itself, whole.
  ListaIva->NotReadTable = true;
  ListaIva->NotWriteTable = true;
  ListaIva->SetDataSet(&PARAVENT_MEM);
  // The entries here and in HelpOnLine follow the visible columns: CODIVA, DESIVA, TOTACQ. A
  // change in the visible columns has to be carried into both lists.
  ListaIva->TypeInput = {QStringLiteral("B"), QString(), QStringLiteral("A,I")};
  ListaIva->HelpOnLine = {QStringLiteral("Codice iva, [F3] Lista"), QStringLiteral("Descrizione iva"),
                          QStringLiteral("Totale acquisti iva compresa")};
  // Links the code column to the CODIVA table by its COD key, with the description going to the
  // DESIVA column.
  ListaIva->LinkCol1.ColName = QStringLiteral("CODIVA");
  ListaIva->LinkCol1.Table = QStringLiteral("CODIVA");
  ListaIva->LinkCol1.FieldKey = QStringLiteral("COD");
  ListaIva->LinkCol1.FieldDes = QStringLiteral("DESIVA");
  ListaIva->LinkCol1.SyncCol1 = QStringLiteral("DESIVA");
  ListaIva->LinkCol1.LibName = QStringLiteral("CODIVA");
  ListaIva->LinkCol1.ObjName = QStringLiteral("DEFAULT");
  ListaIva->LinkCol1.DisableAutoF4 = true;
  ListaIva->LinkCol1.DisableAutoF8 = true;
  StyleGrid(ListaIva);
  ListaIva->Model()->Columns()[1].ReadOnly = true;
  box->addWidget(ListaIva, 1);
  Config->FocusVAR = ListaIva;
  resize(520, 420);
}

bool TWinDLGCALCIVA_F1::LoadYear() {
  std::vector<VentilationPurchase> rows;
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = LoadVentilationPurchases(company, ANNOREG->Value(), &rows);
  // The previous setting is kept and put back, rather than simply cleared, so a caller that had
  // already disabled the events finds them still disabled.
  const bool events = ListaIva->DisableEvent;
  ListaIva->DisableEvent = true;
  PARAVENT_MEM.DisableControls();
  PARAVENT_MEM.EmptyTable();
  int nrig = 0;
  for (const VentilationPurchase& p : rows) {
    PARAVENT_MEM.Append();
    // Counts from 1 in the order the engine returned the rows, so the third purchase gets 3.
    PARAVENT_MEM.FieldByName(QStringLiteral("NRIG"))->SetAsInteger(++nrig);
    PARAVENT_MEM.FieldByName(QStringLiteral("CODIVA"))->SetAsString(p.CODIVA);
    PARAVENT_MEM.FieldByName(QStringLiteral("TOTACQ"))->SetAsCurrency(p.TOTACQ);
    PARAVENT_MEM.Post();
  }
  PARAVENT_MEM.First();
  PARAVENT_MEM.EnableControls();
  ListaIva->DisableEvent = events;
  return r.Ok();
}

// Walks the whole table and passes code and total of each row in table order, without filtering:
// zero totals, repeated codes and an empty list all go to the engine as they are. A failure is
// shown here, so the caller needs only the result.
bool TWinDLGCALCIVA_F1::SaveYear() {
  std::vector<VentilationPurchase> rows;
  for (PARAVENT_MEM.First(); !PARAVENT_MEM.Eof(); PARAVENT_MEM.Next())
    rows.push_back({PARAVENT_MEM.FieldByName(QStringLiteral("CODIVA"))->AsString(),
                    PARAVENT_MEM.FieldByName(QStringLiteral("TOTACQ"))->AsCurrency()});
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = SaveVentilationPurchases(company, ANNOREG->Value(), rows);
  if (!r) ShowErrorBox(r.Message());
  return r.Ok();
}

// Settles pending input in two steps: first the cell being typed in, then the row that holds it.
// The order matters, because posting first would leave the last cell's value out of the row.
bool TWinDLGCALCIVA_F1::ConfirmVar() {
  if (!CommitCurrentField()) return false;
  try {
    // A refused Post throws; its message is shown and false is returned, so the row is not taken
    // as confirmed.
    if (PARAVENT_MEM.State() == dsEdit || PARAVENT_MEM.State() == dsInsert) PARAVENT_MEM.Post();
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

// True only when the operator confirmed and the save succeeded; cancelling and a failed save both
// give false.
bool TWinDLGCALCIVA_F1::Execute(const QString& year) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  ANNOREG->SetValue(year);
  ANNOREG->SetReadOnlyStyle();
  LoadYear();
  // Queued because ShowModal blocks: the call runs once its event loop is turning, when the grid
  // can take the focus.
  QMetaObject::invokeMethod(this, [this] { ListaIva->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
  const bool confirmed = ShowModal() == mrOk;
  SetStatus(sfNORMAL);
  // The save must come before the table is emptied below, as SaveYear reads its rows from there.
  const bool saved = confirmed && SaveYear();
  const bool events = ListaIva->DisableEvent;
  ListaIva->DisableEvent = true;
  PARAVENT_MEM.EmptyTable();
  ListaIva->DisableEvent = events;
  return saved;
}

}  // namespace crv
