/*
 * Fills an in-memory table with the rows of one journal causal, lets the operator type an amount
 * on each in a grid, and leaves the table for the caller to read. Execute clears the previous
 * results, loads the rows and runs the dialog modally. A typed amount reaches AmountChanged, which
 * only notes the row; SpreadPending then copies the amount to the other rows from the event loop.
 * ConfirmNew runs any spread still waiting before it works out Difference. spreading_ and the
 * grid's DisableEvent keep the copied amounts from starting a spread of their own.
 */
#include "ledger/windows/causal_amounts_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "ledger/engine/causal_amounts.h"

namespace crv {

namespace {

QString Text(TMemDataSet& rows, const char* field) {
  return rows.FieldByName(QString::fromLatin1(field))->AsString().trimmed();
}

}  // namespace

TWinAUTOMOV::TWinAUTOMOV(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinAUTOMOV");
  setWindowTitle(QStringLiteral("Inserimento valori causale di contabilità"));
  // The order of these fields matters: the titles, TypeInput, HelpOnLine and the read-only columns
  // below all address them by position. NRIG comes last so that the five titles fall on the five
  // visible fields.
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("NOTE"), ftString, 30);
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("SEGNO"), ftString, 1);
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("IMPORTO"), ftFloat);
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("KEYCONTO"), ftString, 8);
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("ANNOTAZIONI"), ftString, 20);
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("NRIG"), ftInteger);
  CAUCONRIG_MEM.Open();
  const QStringList titles = {QStringLiteral("Valore da inserire"), QStringLiteral("S"), QStringLiteral("Importo"),
                              QStringLiteral("Sottoconto"), QStringLiteral("Note")};
  for (int i = 0; i < titles.size(); ++i) CAUCONRIG_MEM.Fields(i)->DisplayLabel = titles[i];
  CAUCONRIG_MEM.FieldByName(QStringLiteral("NRIG"))->Visible = false;

  auto* box = new QVBoxLayout(LayoutArea());
  ListaRighi = new TMDBGrid(LayoutArea(), Config);
  ListaRighi->setObjectName("ListaRighi");
  ListaRighi->NotReadTable = true;
  ListaRighi->NotWriteTable = true;
  ListaRighi->DisableInsert = true;
  ListaRighi->DisableDelete = true;
  ListaRighi->SetDataSet(&CAUCONRIG_MEM);
  ListaRighi->TypeInput = {QString(), QString(), QStringLiteral("A,I")};
  ListaRighi->HelpOnLine = {QString(), QString(), QStringLiteral("Importo")};
  StyleGrid(ListaRighi);
  // Column 2, IMPORTO, is left out because it is the one cell the operator fills in.
  for (int c : {0, 1, 3, 4}) ListaRighi->Model()->Columns()[c].ReadOnly = true;
  box->addWidget(ListaRighi, 1);
  Config->FocusNEW = ListaRighi;
  ListaRighi->onFieldChange = [this](TField* field) { AmountChanged(field); };
  // Leaving the grid past its last cell confirms.
  ListaRighi->onAutoExit = [this](QObject*) {
    // Queued, so that BOKClick runs after the grid's own handler has returned.
    QMetaObject::invokeMethod(this, [this] { BOKClick(); }, Qt::QueuedConnection);
  };
  resize(760, 420);
}

void TWinAUTOMOV::AmountChanged(TField* field) {
  // Amounts written by SpreadPending are skipped here, as are changes to other fields.
  if (spreading_ || !Config->EditMode() ||
      field->FieldName().compare(QLatin1String("IMPORTO"), Qt::CaseInsensitive) != 0)
    return;
  // The row is remembered by NRIG and not by label, because several rows may carry the same label.
  // NRIG starts at 1, which leaves 0 free for "none".
  pendingRow_ = CAUCONRIG_MEM.FieldByName(QStringLiteral("NRIG"))->AsInteger();
  // The rows move once the cell's own write is over.
  QMetaObject::invokeMethod(this, [this] { SpreadPending(); }, Qt::QueuedConnection);
}

// Reads the whole table into a list, asks RowsSharingAmount which positions take the amount, then
// walks the table again and writes them. It is called from the event loop and from ConfirmNew;
// whichever comes second finds pendingRow_ at 0 and does nothing.
void TWinAUTOMOV::SpreadPending() {
  if (pendingRow_ == 0 || spreading_) return;
  const int from = pendingRow_;
  pendingRow_ = 0;
  spreading_ = true;
  // The earlier setting is kept and put back at the end, since events may already have been off.
  const bool events = ListaRighi->DisableEvent;
  ListaRighi->DisableEvent = true;
  try {
    // The typed amount may still sit in an open edit, which has to be posted before the cursor
    // starts moving.
    if (CAUCONRIG_MEM.State() == dsEdit || CAUCONRIG_MEM.State() == dsInsert) CAUCONRIG_MEM.Post();
    // Back afterwards to the row the operator is on now (the Enter that
    // committed the amount may have moved on).
    const int column = ListaRighi->SelectedIndex();
    const int current = CAUCONRIG_MEM.IsEmpty() ? 0 : CAUCONRIG_MEM.FieldByName(QStringLiteral("NRIG"))->AsInteger();
    // The rows as the engine sees them, in grid order.
    QList<CausalAmountRow> rows;
    // Stays -1 when the noted row is not in the table, and then nothing is spread.
    int start = -1;
    for (CAUCONRIG_MEM.First(); !CAUCONRIG_MEM.Eof(); CAUCONRIG_MEM.Next()) {
      // rows.size() is read before the append, so start is the position this row is about to take
      // in the list.
      if (CAUCONRIG_MEM.FieldByName(QStringLiteral("NRIG"))->AsInteger() == from) start = int(rows.size());
      CausalAmountRow r;
      r.row.label = Text(CAUCONRIG_MEM, "NOTE");
      r.amount = Currency::FromDouble(CAUCONRIG_MEM.FieldByName(QStringLiteral("IMPORTO"))->AsFloat());
      rows.append(r);
    }
    if (start >= 0) {
      const double amount = rows[start].amount.ToDouble();
      // With the labels Net, Tax, Net and 100 typed on the first row, from is 1 and start is 0;
      // the third row, position 2, shares the label and receives 100 as well.
      const QList<int> sharing = RowsSharingAmount(rows, start);
      int i = 0;
      // i counts the rows in the same order as the first walk, so the positions in sharing fit.
      // Writing IMPORTO does not change that order.
      for (CAUCONRIG_MEM.First(); !CAUCONRIG_MEM.Eof(); CAUCONRIG_MEM.Next(), ++i) {
        if (!sharing.contains(i) || i == start) continue;
        CAUCONRIG_MEM.Edit();
        CAUCONRIG_MEM.FieldByName(QStringLiteral("IMPORTO"))->SetAsFloat(amount);
        CAUCONRIG_MEM.Post();
      }
    }
    CAUCONRIG_MEM.Locate(QStringLiteral("NRIG"), current);
    ListaRighi->SetSelectedIndex(column);
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
  }
  // Reached after a caught exception too. With spreading_ left at true, AmountChanged would ignore
  // every later amount.
  ListaRighi->DisableEvent = events;
  spreading_ = false;
}

bool TWinAUTOMOV::Execute(const QString& causal) {
  // The same dialog can be run again, so the results of the last causal are cleared first. A
  // pendingRow_ left over would otherwise point at a row of the new causal.
  BalancingPosition = 0;
  BalancingAccount.clear();
  BalancingNote.clear();
  Difference = 0;
  pendingRow_ = 0;
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfNEW);
  Config->SetControlsInsertMode();
  QList<JournalCausalRow> rows;
  CompanyContext company = CurrentCompanyContext();
  // A causal that cannot be read shows the rows read so far.
  if (const Outcome r = ReadJournalCausalRows(company, causal, &rows); !r) ShowErrorBox(r.Message());
  const CausalAmounts amounts = PrepareCausalAmounts(rows);
  BalancingPosition = amounts.balancingPosition;
  BalancingAccount = amounts.balancingAccount;
  BalancingNote = amounts.balancingNote;
  const bool events = ListaRighi->DisableEvent;
  // Keeps the zeros written while loading from being handled as typed amounts.
  ListaRighi->DisableEvent = true;
  CAUCONRIG_MEM.EmptyTable();
  int nrig = 0;
  for (const CausalAmountRow& r : amounts.rows) {
    CAUCONRIG_MEM.Append();
    CAUCONRIG_MEM.FieldByName(QStringLiteral("NOTE"))->SetAsString(r.row.label);
    CAUCONRIG_MEM.FieldByName(QStringLiteral("SEGNO"))->SetAsString(r.row.side);
    CAUCONRIG_MEM.FieldByName(QStringLiteral("IMPORTO"))->SetAsFloat(0);
    CAUCONRIG_MEM.FieldByName(QStringLiteral("KEYCONTO"))->SetAsString(r.row.account);
    CAUCONRIG_MEM.FieldByName(QStringLiteral("ANNOTAZIONI"))->SetAsString(r.row.note);
    // NRIG numbers the rows that are asked for, not the causal's own rows. If the balancing row is
    // the second of three, BalancingPosition is 2 and the other two rows get NRIG 1 and 2.
    CAUCONRIG_MEM.FieldByName(QStringLiteral("NRIG"))->SetAsInteger(++nrig);
    CAUCONRIG_MEM.Post();
  }
  if (!CAUCONRIG_MEM.IsEmpty()) CAUCONRIG_MEM.First();
  ListaRighi->DisableEvent = events;
  ListaRighi->SetSelectedIndex(ListaRighi->ColumnOfField(QStringLiteral("IMPORTO")));
  // Queued before ShowModal, so the focus is set once the modal event loop is running.
  QMetaObject::invokeMethod(this, [this] { ListaRighi->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
  const bool confirmed = ShowModal() == mrOk;
  SetStatus(sfNORMAL);
  return confirmed;
}

// Commits the open cell, completes the spread and posts the row before adding up, in that order,
// so that Difference covers the amounts as they finally stand. False means that the cell or the
// row could not be committed, and Difference is then not updated.
bool TWinAUTOMOV::ConfirmNew() {
  if (!CommitCurrentField()) return false;
  // Confirming straight after typing can get here before the queued call has run. That call later
  // finds nothing pending.
  SpreadPending();
  try {
    if (CAUCONRIG_MEM.State() == dsEdit || CAUCONRIG_MEM.State() == dsInsert) CAUCONRIG_MEM.Post();
  } catch (const std::exception&) {
    return false;
  }
  QList<CausalAmountRow> rows;
  // The walk below moves the cursor; the bookmark brings it back to the operator's row.
  const TBookmark mark = CAUCONRIG_MEM.GetBookmark();
  for (CAUCONRIG_MEM.First(); !CAUCONRIG_MEM.Eof(); CAUCONRIG_MEM.Next()) {
    CausalAmountRow r;
    r.row.side = Text(CAUCONRIG_MEM, "SEGNO");
    r.amount = Currency::FromDouble(CAUCONRIG_MEM.FieldByName(QStringLiteral("IMPORTO"))->AsFloat());
    rows.append(r);
  }
  if (!CAUCONRIG_MEM.IsEmpty()) CAUCONRIG_MEM.GotoBookmark(mark);
  // Debits of 122 against credits of 100 give 22, the amount the balancing row has to absorb. The
  // sum is made on Currency values and turned into a double only at the end.
  Difference = CausalDifference(rows).ToDouble();
  return true;
}

}  // namespace crv
