// The settlement window's prints: the list of the page shown printed or
// exported, the summaries print opened on this window, and the colours of
// every list on screen and in print.
#include <QPushButton>
#include <QTabWidget>

#include "framework/colour.h"
#include "framework/export_file_dialog.h"
#include "framework/grid_print_hook.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "vat/engine/settlement_report.h"
#include "vat/windows/settlement_window.h"
#include "vat/windows/vat_summaries_window.h"

namespace crv {
namespace {

// These values are in blue-green-red order, with red in the low byte: 255 is pure red and 0xFF0000
// pure blue.
constexpr int kTotalsBackground = 0xEEEEEE;
constexpr int kNegative = 255;
constexpr int kPercentage = 0xFF0000;
constexpr int kRegisterKindBackground = 11642767;
constexpr int kWhite = 0xFFFFFF;

}  // namespace

// Created at the first request and then kept, which matters because the hidden print grid holds a
// pointer to its STPIVA data set.
SettlementReport& TWinDlgCalcIva::Report() {
  if (!report_) report_ = std::make_unique<SettlementReport>();
  return *report_;
}

// Must run after the pages have built their lists and buttons, since it writes to each of those
// pointers.
void TWinDlgCalcIva::ConnectPrintButtons() {
  ListaStpiva = new TMDBGrid(this, Config);
  ListaStpiva->setObjectName("ListaStpiva");
  ListaStpiva->NotReadTable = true;
  ListaStpiva->NotWriteTable = true;
  ListaStpiva->SetDataSet(&Report().STPIVA);
  ShowAmountsInItalian(Report().STPIVA);
  ListaStpiva->SetReadOnly(true);
  // The grid never appears on screen; it only gives the report lines columns and cell colours for
  // printing.
  ListaStpiva->hide();
  for (TMDBGrid* grid : {ListaStpiva, ListaAcq, ListaVen, ListaCor, ListaCorVen, ListaInfo, ListaLiquidazioni,
                         ListaVersamenti, ListaTest})
    grid->OnCellLook = [](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
      ControlColorRowListe(field, row, look);
    };
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });
  connect(BSTPIVA, &QPushButton::clicked, this, [this] { BSTPIVAClick(); });
}

// Also prepares the data: the settlement and tax pages refill the shared report lines on each
// call, so what is printed matches the current run. The two texts are set only when a grid is
// returned; a page without a printable list gives null.
TMDBGrid* TWinDlgCalcIva::ListOfPage(QString* title, QString* secondLine) {
  QWidget* page = PageControl->currentWidget();
  const QString period = MESEREG->currentText() + QLatin1Char(' ') + ANNOREG->Value().trimmed();
  const QString activity = CODATT_DES->Value().trimmed();
  if (page == pagI) {
    struct SubPage {
      TMDBGrid* grid;
      const char* title;
    };
    // The order must match the tabs of pagI, because the current tab index picks the entry.
    const SubPage subPages[] = {{ListaAcq, "Prospetto acquisti\rattività: "},
                                {ListaVen, "Prospetto vendite con fattura\rattività: "},
                                {ListaCor, "Prospetto corrispettivi\rattività: "},
                                {ListaCorVen, "Prospetto ventilazione corrispettivi\rattività: "},
                                {ListaInfo, "Prospetto riepilogo per tipologia\rattività: "}};
    const int index = static_cast<QTabWidget*>(pagI)->currentIndex();
    if (index < 0 || index >= int(std::size(subPages))) return nullptr;
    *title = QString::fromUtf8(subPages[index].title) + activity;
    *secondLine = period;
    return subPages[index].grid;
  }
  if (page == pagLIQ) {
    Report().BuildSettlementReport(1, *run_);
    *title = QStringLiteral("Prospetto riepilogativo liquidazione iva");
    *secondLine = period;
    return ListaStpiva;
  }
  if (page == pagL) {
    Report().BuildTaxReport(run_->Sheet);
    *title = QStringLiteral("Prospetto iva\rattività: ") + activity;
    *secondLine = period;
    return ListaStpiva;
  }
  // Payments are headed by the year alone, without the period.
  if (page == pagVERS) {
    *title = QStringLiteral("Prospetto versamenti");
    *secondLine = QStringLiteral("Anno: ") + ANNOREG->Value().trimmed();
    return ListaVersamenti;
  }
  return nullptr;
}

void TWinDlgCalcIva::BPRINTClick() {
  if (!ResultsShown || !run_) return;
  QString title, second;
  TMDBGrid* grid = ListOfPage(&title, &second);
  if (!grid || !grid->DataSet()) return;
  // A carriage return separates the heading lines, as in "Prospetto versamenti\rAnno: 2023".
  if (!second.isEmpty()) title = title.trimmed() + QLatin1Char('\r') + second.trimmed();
  TDataSet& data = *grid->DataSet();
  // Each DisableControls needs its EnableControls, so no return may be added between the two.
  data.DisableControls();
  PrintGridReport(*grid, title);
  data.EnableControls();
}

// The titles are discarded here, but ListOfPage is still needed to choose the list and fill the
// report lines.
void TWinDlgCalcIva::BEXPORTClick() {
  if (!ResultsShown || !run_) return;
  QString title, second;
  TMDBGrid* grid = ListOfPage(&title, &second);
  if (!grid || !grid->DataSet()) return;
  TDataSet& data = *grid->DataSet();
  data.DisableControls();
  ExportGridToFile(data, ExportChooser ? ExportChooser : ExportFileChooser(ChooseExportFile));
  data.EnableControls();
}

void TWinDlgCalcIva::BSTPIVAClick() {
  CommitCurrentField();
  // Remembered before the modal window opens, because it is given this window and may leave other
  // values in these fields.
  const QString activity = CODATT->Value();
  const QString year = ANNOREG->Value();
  const int period = MESEREG->Value();
  {
    // The inner block destroys the summaries window before the settlement is shown again.
    TWinSTPIVA print(this);
    print.SettlementWindow = this;
    print.Execute(QString(), 0, false);
  }
  if (run_ && run_->RecomputeAfterPrint) {
    // Lowered before the new run, so one request leads to one recomputation.
    run_->RecomputeAfterPrint = false;
    running_ = true;
    CODATT->SetValue(activity);
    ANNOREG->SetValue(year);
    MESEREG->SetValue(period);
    running_ = false;
    ShowSettlement();
  }
  if (ResultsShown) PageControl->setFocus(Qt::OtherFocusReason);
}

// Later rules override earlier ones: totals first, then the sign or percentage colour, then the
// register kind. A highlighted cell keeps the look it came with.
void TWinDlgCalcIva::ControlColorRowListe(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
  if (look.highlighted || !field.DataSet()) return;
  // The row kind is looked up by name because not every list has it; without it the kind is empty
  // and no row counts as a total.
  const TField* kindField = field.DataSet()->FindField(QStringLiteral("TIPORIGA"));
  const int kindIndex = kindField ? kindField->Index() : -1;
  const QString kind = kindIndex >= 0 && kindIndex < int(row.size()) ? row[kindIndex].toString() : QString();
  // The register kind of the calculation details (INFO, the one list with it).
  const bool registerKind = field.FieldName() == QLatin1String("TIPOREG");
  const bool totals = kind == QLatin1String("T");
  if (totals && !registerKind) {
    look.color = ColorFromBgr(0);
    look.background = ColorFromBgr(kTotalsBackground);
  }
  // Separator lines stop here, before their cells are coloured as amounts.
  if (kind == kReportLineSeparator) return;
  const QVariant value = field.Index() < int(row.size()) ? row[field.Index()] : QVariant();
  if (field.DataType() == ftCurrency) {
    // A negative total, say -12.50, becomes red over the black set above but keeps the totals
    // background. An empty cell converts to 0 and is left as it is.
    if (value.toDouble() < 0) look.color = ColorFromBgr(kNegative);
    if (totals) look.font.setBold(true);
  } else if (field.DataType() == ftFloat) {
    look.color = ColorFromBgr(kPercentage);
  }
  // Only filled cells get the coloured block, so rows without a register kind stay plain.
  if (registerKind && !value.toString().trimmed().isEmpty()) {
    look.background = ColorFromBgr(kRegisterKindBackground);
    look.color = ColorFromBgr(kWhite);
    look.font.setBold(true);
  }
}

}  // namespace crv
