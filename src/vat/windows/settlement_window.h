#pragma once
#include <QMap>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "framework/db_grid.h"
#include "framework/export_file_dialog.h"
#include "framework/window_dialog.h"
#include "vat/engine/settlement_run.h"
#include "vat/windows/settlement_section_pages.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace crv {

class CompanyContext;
class TMCheckBox;
class TMComboBox;
class TMDBGrid;
class TMEditNum;
class TMEditStr;
class SettlementReport;
class TField;

// Currency columns of a settlement list shown as "1.665,10", on screen and
// in the print of its grid; the row kind (TIPORIGA) is not a column.
void ShowAmountsInItalian(TDataSet& data);

// " Liquidazione iva": the periodic VAT settlement of the open company for
// a year and a period, of one activity or of the whole company. The run,
// its storage and its lists are the engine's (SettlementRun); the window
// binds its amount controls to the run's sheet by name, and sends the
// operator's edits of the company page back to it.
class TWinDlgCalcIva : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgCalcIva(QWidget* parent = nullptr);
  ~TWinDlgCalcIva() override;

  // Where the F24 line of the company page comes from (installed at
  // start-up); none leaves the stored line.
  static F24CreditSource F24Source;
  // The year of the tax forms whose annual settlement may be saved.
  static QString TaxFormsYear;
  // Opens a module of the tax-return package (year, module, key, record
  // number, parameters); installed at start-up.
  static std::function<bool(const QString& year, const QString& module, const QString& key, const QString& recordNumber,
                            const QString& parameters)>
      FiscalLink;
  // Saves the year's data for the annual VAT return from this window's
  // annual settlement; the save button stays disabled without it.
  static std::function<bool(TWinDlgCalcIva& window, const QString& year)> SaveAnnualReturnData;
  // Shows an F24 form of the tax-return package (year, model, form key);
  // the view buttons stay disabled without it.
  static std::function<void(const QString& year, const QString& model, const QString& key)> ShowF24Form;

  // Prepares the window and shows it modally: year empty for today's year,
  // periodValue -1 for the first period; autoRun computes at once.
  void Execute(const QString& year, int periodValue, bool autoRun);
  bool OpenTables();
  void CloseTables();
  // The run for the year, activity and period shown (BLOAD).
  void ShowSettlement();
  void ClearResults();
  bool ComputeHeadless(const QString& year, const QString& activity, bool definitive, int periodValue);

  SettlementRun* Run() const { return run_.get(); }
  // The printable lines of the settlement (filled by every run).
  SettlementReport& Report();

  // The list of the page shown, printed or exported; the summaries print
  // opened on this window. Nothing while results are hidden.
  void BPRINTClick();
  void BEXPORTClick();
  void BSTPIVAClick();
  // The colours of a cell of any list of the window, on screen and in print.
  static void ControlColorRowListe(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look);
  // Where an export goes (the save dialog unless replaced).
  ExportFileChooser ExportChooser;
  bool ResultsShown = false;

  // The period list for the periodicity of the year shown.
  void RebuildPeriodList();
  void PageControlChange();

  // The period's consolidation and reopening, the annual save and the
  // links to the tax-return package.
  void BCONSOLIDAClick();
  void BRIAPRIClick();
  void BSAVEANNClick();
  void BFISC_IVAClick();
  void BFISC_F24Click();
  void BFISC_COMPClick();
  void ShowConsolidatedMonths();
  // The credit-use proposal, the manual F24 line and the F24 views.
  void BAUTO18Click();
  void OK_MODUTIF24Click();
  void BOPENF24Click();
  void BVISF241Click();
  void BVISF242Click();
  void TABLIQAfterScroll();
  void VERSAfterScroll();

  TMEditStr *CODATT, *CODATT_DES, *ANNOREG, *OKDEF;
  TMComboBox* MESEREG;
  std::array<QLabel*, 12> MonthLabels{};
  QPushButton *BLOAD, *BPRINT, *BEXPORT, *BSTPIVA, *BFISC_IVA, *BFISC_F24, *BFISC_COMP, *BOPENF24, *BSAVEANN,
      *BCONSOLIDA, *BRIAPRI, *BAUTO18, *BVISF241, *BVISF242;
  QTabWidget* PageControl;
  QWidget *pagP1, *pagP2, *pagE, *pagF, *pagG, *pagJ, *pagL, *pagI, *pagLIQ, *pagVERS, *PagT;
  TMCheckBox* OK_MODUTIF24;
  QLabel *METCALCACC, *LAB_RESCRE;
  TMDBGrid *ListaLiquidazioni, *ListaVersamenti, *ListaTest;
  TMDBGrid *ListaAcq, *ListaVen, *ListaCor, *ListaCorVen, *ListaInfo;
  TMDBGrid* ListaStpiva = nullptr;  // the report lines, printed and exported only
  // Every amount control, by the sheet name it shows.
  QMap<QString, TMEditNum*> Amounts;

 private:
  QWidget* BuildSectionPage(const SectionPageLayout& layout);
  QWidget* BuildSettlementPage();
  QWidget* BuildPaymentsPage();
  QWidget* BuildCreditTestPage();
  QWidget* BuildSummaryPage();
  TMEditNum* AmountEdit(QWidget* page, const QString& name);
  void ShowPages(bool allActivities);
  // Sheet -> controls (values and, for the operator inputs, editability).
  void ShowValues();
  void SetInputsEditable(bool editable);
  void OnYearChanged();
  void OnActivityChanged();
  void OnAmountEdited(const QString& name, Currency value);
  void ShowOutcome(const Outcome& r);
  // The office overview's row of the period shown (after a run, or saved).
  void StoreArchive(bool saved);
  QString SelectedActivity() const;

  std::unique_ptr<CompanyContext> company_;
  std::unique_ptr<SettlementRun> run_;
  std::unique_ptr<SettlementReport> report_;
  void ConnectPrintButtons();
  TMDBGrid* ListOfPage(QString* title, QString* secondLine);
  bool running_ = false;
};

}  // namespace crv
