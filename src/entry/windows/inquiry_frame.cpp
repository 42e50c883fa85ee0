/*
 * Runs the part that list inquiries have in common: it builds the filters, buttons, calendar and
 * grid, and keeps the list in step with the filters. The derived class supplies LoadList, which
 * puts rows into Dettagli and ends through AfterLoad or ReadFailed. A filter change drops the rows
 * through ClearList and resets Loaded, and printing and exporting do nothing until a load sets it
 * again. A modal run goes through BeginRun, ShowModal and EndRun, which takes the picked document
 * from the current row before the rows are dropped.
 */
#include "entry/windows/inquiry_frame.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/outcome.h"
#include "common/program_identity.h"
#include "data/data_control.h"
#include "framework/export_file_dialog.h"
#include "framework/form_placement.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/medit_date.h"
#include "framework/operator_boxes.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/statusgrid_item.h"
#include "framework/statusgrid_widget.h"
#include "ledger/windows/accounts_window_support.h"
#include "registry/windows/registry_form.h"

namespace crv {

TInquiryFrame::TInquiryFrame(QWidget* parent) : TWinDialog(parent) {
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  PANEL_KEY->hide();
  BOK->setText(QStringLiteral("Selez."));
  // The search and export handlers read InputBox and ChooseFile when they run, so replacing either
  // member later takes effect at once.
  InputBox = DefaultInquiryInputBox(this);
  ChooseFile = [](const QString& proposed, int* filterIndex) { return ChooseExportFile(proposed, filterIndex); };
}

TInquiryFrame::~TInquiryFrame() {
  // The grid is a child widget and outlives the member Dettagli, so it must let go of the data set
  // here. An exception leaving a destructor would end the program, hence the catch.
  try {
    ListaDettagli->SetDataSet(nullptr);
    Dettagli.Close();
  } catch (const std::exception&) {
  }
}

void TInquiryFrame::BuildFilters(FieldRows& r, int groupWidth, const QString& agentCaption, bool dueAndPaidTotals) {
  // Code that sets the filters itself raises filling_ so that its changes do not drop the list.
  auto forget = [this] {
    if (!filling_) ClearList();
  };
  // With a groupWidth of 0 both fields stay null, which FilterTitleParts checks for.
  if (groupWidth > 0) {
    SELNRPART = r.Upper("SELNRPART", QStringLiteral("seleziona x gruppo"), groupWidth, groupWidth + 1);
    SELNRPART->HelpOnLine = QStringLiteral("seleziona solo le partite del gruppo");
    TCODAG = r.Upper("TCODAG", agentCaption, 6, 6);
    TCODAG->HelpOnLine = QStringLiteral("Codice Agente");
    // The agent is a filter of the invoicing program's kind only.
    const bool agents = QLatin1String(ProgramKind) == QLatin1String("VIVURA");
    // The agent field exists even when hidden, so its value can be read without a null check. Its
    // caption is found through the buddy link and hidden with it.
    TCODAG->setVisible(agents);
    for (QLabel* label : findChildren<QLabel*>())
      if (label->buddy() == TCODAG) label->setVisible(agents);
    SELNRPART->OnChangeValue = [forget](QObject*, const QString&, const QString&) { forget(); };
    TCODAG->OnChangeValue = [forget](QObject*, const QString&, const QString&) { forget(); };
  }
  SELDAT1 = r.Date("SELDAT1", QStringLiteral("dalla data"));
  SELDAT2 = r.Date("SELDAT2", QStringLiteral(" .. alla data "));
  BLOAD = r.Button("BLOAD", QStringLiteral("Lettura dati .."));
  BLOAD->setToolTip(QStringLiteral("Rileggi i dati\r\ndall'archivio .."));
  r.Row();
  // Without this row the three total pointers stay null and SetTotals returns at once.
  if (dueAndPaidTotals) {
    TOTDAPAGARE = r.Number("TOTDAPAGARE", QStringLiteral("totale da Pagare"), 2, 14);
    TOTPAGATO = r.Number("TOTPAGATO", QStringLiteral("totale pagato"), 2, 14);
    TOTSALDO = r.Number("TOTSALDO", QStringLiteral("Saldo"), 2, 14);
    for (TMEditNum* total : {TOTDAPAGARE, TOTPAGATO, TOTSALDO}) total->SetReadOnlyStyle();
  }
  BPRINT = r.Button("BPRINT", QStringLiteral("Stampa"));
  BPRINT->setToolTip(QStringLiteral("Stampa il contenuto \r\ndella lista corrente .."));
  BEXPORT = r.Button("BEXPORT", QStringLiteral("Esporta su file .."));
  BEXPORT->setToolTip(QStringLiteral("Esporta su file il \r\ncontenuto della lista corrente"));
  BFINDFIELD = r.Button("BFINDFIELD", QStringLiteral("Ricerca su campo  F3"));
  BFINDFIELD->setToolTip(QStringLiteral("Ricerca\r\nsu campo corrente"));

  SELDAT1->OnChangeValue = [forget](QObject*, const QDateTime&, const QDateTime&) { forget(); };
  SELDAT2->OnChangeValue = [forget](QObject*, const QDateTime&, const QDateTime&) { forget(); };
  // Going on from the end date reads only when the list is not loaded, whereas BLOAD rereads in
  // any case.
  SELDAT2->OnExitEnter = [this](QObject*, bool&) {
    if (!Loaded) LoadList();
    ListaDettagli->setFocus();
  };
  connect(BLOAD, &QPushButton::clicked, this, [this] {
    ClearList();
    LoadList();
    ListaDettagli->setFocus();
  });
  connect(BPRINT, &QPushButton::clicked, this, [this] { PrintList(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { ExportList(); });
  connect(BFINDFIELD, &QPushButton::clicked, this, [this] { SearchInCurrentColumn(*ListaDettagli, InputBox); });
}

QCheckBox* TInquiryFrame::Option(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                                 bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setToolTip(hint);
  box->setChecked(checked);
  // Qt emits clicked for the operator's action and not for setChecked, so setting a box from code
  // starts no load.
  connect(box, &QCheckBox::clicked, this, [this] {
    LoadList();
    ListaDettagli->setFocus();
  });
  return box;
}

void TInquiryFrame::BuildList(FieldRows& r) {
  Calendar = new TScheduling(this);
  Calendar->setObjectName("Calendar");
  Calendar->SetNrAnni(2);
  Calendar->SetQueryConnection(&CompanyDatabase());
  r.Layout()->addWidget(Calendar);
  ListaDettagli = new TDBGrid(this);
  ListaDettagli->setObjectName("ListaDettagli");
  ListaDettagli->SetReadOnly(true);
  ListaDettagli->SetDataSet(&Dettagli);
  // CellLook is virtual, so the derived class decides the look of a cell each time the grid asks
  // for it.
  ListaDettagli->OnCellLook = [this](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    CellLook(field, row, look);
  };
  DrawCellsWithLook(*ListaDettagli);
  r.Layout()->addWidget(ListaDettagli, 1);
  PlaceFormOnMonitor(this, 0, 0.8);
}

bool TInquiryFrame::ConfirmNew() { return true; }

void TInquiryFrame::FormShow() {
  TWinDialog::FormShow();
  // Focus is set after the base class has done its own showing steps, so that this choice is the
  // last one; a null firstFocus_ leaves the base's choice.
  if (firstFocus_) firstFocus_->setFocus(Qt::OtherFocusReason);
}

// The grid is detached while the rows go and attached again afterwards, so it does not follow the
// set through the change. The calendar item is hidden too, since it was built from the same
// filters as the dropped rows.
void TInquiryFrame::ClearList() {
  ListaDettagli->SetDataSet(nullptr);
  Dettagli.ClearRows();
  ListaDettagli->SetDataSet(&Dettagli);
  Loaded = false;
  BPRINT->setEnabled(false);
  BEXPORT->setEnabled(false);
  BFINDFIELD->setEnabled(false);
  HideCalendarItem(*Calendar, calendarItem_);
}

void TInquiryFrame::SetTotals(Currency due, Currency paid, Currency balance) {
  if (!TOTDAPAGARE) return;
  TOTDAPAGARE->SetValue(due);
  TOTPAGATO->SetValue(paid);
  TOTSALDO->SetValue(balance);
}

// The result is true on failure, so a LoadList can return at once on it. The totals and the grid
// are put in order before the message box, which would otherwise stand over stale figures.
bool TInquiryFrame::ReadFailed(const Outcome& read) {
  if (read) return false;
  SetTotals({}, {}, {});
  AfterLoad(false, {}, {}, 0);
  ShowErrorBox(read.Message());
  return true;
}

void TInquiryFrame::AfterLoad(bool ok, const QString& itemWhere, const QVariantMap& params, int year,
                              const QString& table, const QString& dateField, const QString& itemTitle) {
  // A failed read leaves Loaded untouched, while a successful read without rows still counts as
  // loaded.
  if (ok) {
    ShowCalendarItem(*Calendar, calendarItem_, table, dateField, itemWhere, params, year);
    if (!itemTitle.isEmpty())
      if (Tsch_item* item = Calendar->FindItem(calendarItem_)) item->SetTitle(itemTitle);
    Loaded = true;
  }
  // The grid is connected again on success and failure alike. The buttons follow the rows and not
  // ok: a good read with 0 rows sets Loaded but leaves print, export and search disabled.
  ListaDettagli->SetDataSet(&Dettagli);
  StyleGrid(ListaDettagli);
  const bool rows = !Dettagli.IsEmpty();
  BPRINT->setEnabled(rows);
  BEXPORT->setEnabled(rows);
  BFINDFIELD->setEnabled(rows);
  if (rows) Dettagli.First();
}

void TInquiryFrame::BeginRun() {
  // The form is built once, but its display is initialised for each run.
  if (!Prepared) PrepareForm();
  DoInitDisplay();
  Picked = false;
  PickedDocument = 0;
}

void TInquiryFrame::EndRun(bool confirmed) {
  Picked = false;
  PickedDocument = 0;
  // IDDOC has to be read before ClearList below empties the set. OK on a row with IDDOC 815 gives
  // PickedDocument 815 and Picked true; on a row with 0, RunModal returns false as after a cancel.
  if (confirmed && Dettagli.Active() && !Dettagli.IsEmpty()) {
    const qint64 iddoc = Dettagli.FieldByName("IDDOC")->AsLargeInt();
    if (iddoc > 0) {
      PickedDocument = iddoc;
      Picked = true;
    }
  }
  ClearList();
}

bool TInquiryFrame::RunModal() {
  const bool confirmed = ShowModal() == mrOk;
  EndRun(confirmed);
  return Picked;
}

QString TInquiryFrame::PeriodText() const {
  QString period;
  if (SELDAT1->Value().isValid()) period += QStringLiteral("dal ") + DateToDMYText(SELDAT1->Value().date());
  // With only the end date set the text begins with a blank, which trimmed removes below. With
  // neither date it is empty and WithPeriodLine adds no line.
  if (SELDAT2->Value().isValid()) period += QStringLiteral(" al ") + DateToDMYText(SELDAT2->Value().date());
  return period.trimmed();
}

QString TInquiryFrame::WithPeriodLine(QString title) const {
  const QString period = PeriodText();
  if (!period.isEmpty()) title += QStringLiteral("\r") + period;
  return title;
}

QString TInquiryFrame::FilterTitleParts() const {
  QString parts;
  // BuildFilters creates both fields together, so one null check covers the two. Group A1 without
  // an agent gives " : gruppo (A1)".
  if (!SELNRPART) return parts;
  if (!SELNRPART->Value().isEmpty()) parts += QStringLiteral(" : gruppo (") + SELNRPART->Value() + QStringLiteral(")");
  if (!TCODAG->Value().isEmpty()) parts += QStringLiteral(" : agente (") + TCODAG->Value() + QStringLiteral(")");
  return parts;
}

void TInquiryFrame::PrintList() {
  if (!Loaded || Dettagli.IsEmpty()) return;
  try {
    PrintGridReport(*ListaDettagli, PrintTitle());
  } catch (const std::exception&) {
    // A failed print leaves the list as it was.
  }
}

void TInquiryFrame::ExportList() {
  if (!Loaded || Dettagli.IsEmpty()) return;
  ExportGridToFile(Dettagli, ChooseFile);
}

bool TInquiryFrame::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // F3 is consumed while the grid has the focus even if the search is disabled, so the base class
  // does not act on it. With a modifier or another focus it goes to the base.
  if (key == Qt::Key_F3 && shift == Qt::NoModifier && ListaDettagli->hasFocus()) {
    if (BFINDFIELD->isEnabled()) SearchInCurrentColumn(*ListaDettagli, InputBox);
    return true;
  }
  return TWinDialog::FormKeyDown(key, shift);
}

}  // namespace crv
