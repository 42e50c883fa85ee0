#pragma once
// " Stampa prospetti e liquidazioni iva": the VAT summaries of a settlement
// period, per activity and for the company, printed as fixed-width lines
// through the grid report. It computes nothing itself: a settlement run (its
// own, or the one of a settlement window handed over) computes the period
// and the engine turns its grids into lines. The register booklet files the
// same print unattended into the year's PDF archive (AutoPrintPdf).
#include <QString>

#include <functional>
#include <memory>

#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "printing/windows/book_print_fields.h"
#include "vat/engine/vat_summaries_print.h"

namespace crv {

class CompanyContext;
class SettlementReport;
class SettlementRun;
class TDBGrid;
class TMCheckBox;
class TMComboBox;
class TMEditDate;
class TMEditStr;
class TWinDlgCalcIva;

class TWinSTPIVA : public TWinNormal {
  Q_OBJECT
 public:
  explicit TWinSTPIVA(QWidget* parent = nullptr);
  ~TWinSTPIVA() override;

  // The settlement window to use, set before Execute by its own button.
  TWinDlgCalcIva* SettlementWindow = nullptr;
  bool SettlementWindowReused = false;
  int ActivitiesPrinted = 0;
  int PagesPrinted = 0;

  // Prepares the fields and shows the window modally.
  void Execute(const QString& year, int period, bool autoRun);
  bool InitFields(const QString& year, int period, bool autoRun);
  bool ConfirmNew() override;
  // Prints the choice (to the PDF file when given); false when nothing was
  // printed or the print, or the page counter after it, failed (the
  // operator has been told why).
  bool RunPrint(bool toPdf, const QString& pdfFile);
  // The unattended PDF of kind 9 for a print period of the archive (months
  // 1-12, quarters 13-16 of a quarterly year, 18 the year) into the year's
  // archive, numbered after the nearest earlier period's pages, with its
  // page information and document information. False when refused, when
  // the fields do not validate or when the print or its records failed.
  bool AutoPrintPdf(int kind, const QString& year, int period, bool definitive);
  // The last definitive print of section A of the activity's issued-invoice
  // register.
  void ShowLastPrint();

  // Field handlers.
  void OKAUTOChangeValue();
  void CODATTChangeValue();
  void ANNOREGChangeValue();

  // The choice as the engine takes it.
  VatSummariesChoice Choice() const;

  TMEditStr *ANNOREG, *CODATT, *CODATT_DES, *OKDEF, *ULTPAG, *ULTPROT, *ULTSERIE;
  TMComboBox *MESEREG, *OKBOLL;
  TMEditDate* DATULTSTP;
  TMCheckBox *OKAUTO, *OKACQ, *OKVEN, *OKCOR, *OKCORVEN, *OKINFO, *OKLIQATT, *OKLIQ, *OKVERS, *OKUTICRE;
  TMemDataSet STAMPA;
  TDBGrid* ListaStampa;

  // Replaceable by tests: the print options.
  std::function<bool()> OptionsRunner;

 private:
  SettlementRun& Run();
  SettlementReport& Report();
  void SetPeriodList(const QStringList& items, int value);
  // The issued-invoice register whose pages the summaries continue.
  TRecSezionali SalesRegisterKey() const;
  // The register's counter moves by the pages printed at its foot, while
  // the period's documents read as they did when the lines were built.
  bool AdvancePageCounter(const TBookStart& start, int storedCode, const QByteArray& documents);
  TShownBookNumbering numbering_;
  bool filling_ = false;
  bool printFailed_ = false;    // the last RunPrint failed (not: had nothing to print)
  bool continuePages_ = false;  // AutoPrintPdf numbers after the earlier period's pages,
  int archiveStart_ = 0;        // the page those ran to
  std::unique_ptr<CompanyContext> company_;
  std::unique_ptr<SettlementRun> ownRun_;
  std::unique_ptr<SettlementReport> ownReport_;
};

// The period lists of the form: months or quarters, then "Annuale" and
// "Liq. 20 Dic".
const QStringList& VatSummariesMonthlyPeriods();
const QStringList& VatSummariesQuarterlyPeriods();

}  // namespace crv
