#pragma once
// TWinSTPRIEP ("Stampa registro riepilogativo iva"): the VAT summary
// register of a month or a quarter (printing/engine/vat_summary_register.h)
// on screen, as a trial or on the stamped book, printed as the lines of its
// grid. A definitive print advances the progressives only once its pages
// went out.
#include <functional>
#include <optional>

#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "printing/engine/vat_summary_register.h"
#include "printing/windows/book_print_fields.h"

namespace crv {

class TDBGrid;
class TMComboBox;
class TMEditDate;
class TMEditStr;

class TWinSTPRIEP : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 603;
  explicit TWinSTPRIEP(QWidget* parent = nullptr);
  ~TWinSTPRIEP() override;

  TMEditStr* ANNO;
  TMComboBox *MESEREG, *TIPOSTAMPA;
  TMEditDate* DATULTSTP;
  TMEditStr *ULTPAG, *ULTPROT, *ULTSERIE, *CODREG, *MULTIREG_DES, *PAGINI;
  TMemDataSet TabRiep;
  TDBGrid* Lista;

  void InitDisplay() override;
  // Builds the lines and, unless shown on screen, prints them; false always.
  bool ConfirmNew() override;
  SummaryRegisterChoice Choice() const;
  bool BuildLines();
  // Prints the lines built (a definitive print then stores, unless reprint).
  bool PrintLines(bool reprint, const QString& pdfFile = QString());
  void ShowLastPrint();
  int PagesPrinted = 0;

  // The archive copy of a month (1-12, monthly year) or a quarter (13-16,
  // quarterly year) as a trial print, its pages running on from the
  // nearest earlier period. False on a refused kind or period or any
  // failure; definitive is ignored (the archive never marks).
  bool AutoPrintPdf(int kind, const QString& year, int period, bool definitive);

  // Replaceable by tests: the print options.
  std::function<bool()> OptionsRunner;

 private:
  bool quarterly_ = false;
  // The lines in TabRiep as the register built them: a definitive store
  // holds the period to them.
  QStringList builtLines_;
  // Where the print's numbering starts, read again as it begins.
  Outcome StartBook(bool definitive, SummaryRegisterChoice* choice);
  TShownBookNumbering numbering_;
  // While an archive copy prints: the page its archive's pages ran to.
  std::optional<int> archiveStart_;
};

}  // namespace crv
