#pragma once
// TWinREGISTRI ("Stampa registri iva"): the VAT registers of the company,
// their drafts and the single register of art. 39, as a trial print or on
// the stamped book. The window binds the choice and the print options; the
// register is built by the engine (printing/engine/vat_register_print.h),
// and a definitive print is stored only after its pages went out.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/window_dialog.h"
#include "printing/engine/vat_register_print.h"
#include "printing/windows/book_print_fields.h"

class QLabel;

namespace crv {

class TMComboBox;
class TMEditDate;
class TMEditStr;
class TMRadioButton;

class TWinREGISTRI : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 602;
  explicit TWinREGISTRI(QWidget* parent = nullptr);
  ~TWinREGISTRI() override;

  TMRadioButton* SELREG;
  TMEditStr *CODATT, *CODATT_DES, *NRSEZ, *SEZIONALI_DES, *ANNO;
  TMEditDate* DATULTSTP;
  TMEditStr *ULTPAG, *ULTPROT, *ULTSERIE;
  TMEditStr *CODREG, *MULTIREG_DES, *PAGINI;
  TMEditDate *DAT1, *DAT2;
  TMComboBox* OKBOLL;
  QLabel* DESREG;
  TMEditStr *SELCODCAU, *SELCODCAU_DES, *SELKEYCONTO, *SELCODIVA, *SELCODIVA_DES, *DESBROGLIACCIO;

  void InitDisplay() override;
  // The print run; false always, so the window stays in input.
  bool ConfirmNew() override;

  void ApplyRegisterKind();
  void ShowLastPrint();
  void UpdateTitlePanel();
  QString RegisterKindTitle() const;
  VatRegisterChoice Choice() const;
  // Prints the register the fields describe; silent: no box, no dialog,
  // the pages go to pdfFile. False when nothing was printed.
  bool RunRegisterPrint(bool silent, const QString& pdfFile);
  int PagesPrinted = 0;
  // The page after which the last run's pages were numbered.
  int StartedAfterPage = 0;
  // Why the last run failed; empty when it succeeded or had nothing to print.
  QString PrintError;

  // The archive copy of one register kind (1-7) for a month (1-12) or a
  // quarter (13-16): one file per activity and section (one for kind 7),
  // its pages running on from the nearest earlier period. False on a
  // refused kind or period, a definitive draft, or any failure.
  bool AutoPrintPdf(int kind, const QString& year, int period, bool definitive);

  // Replaceable by tests: the print options (false: cancelled), the page
  // preview (returns the pages printed from it) and the text preview.
  std::function<bool()> OptionsRunner;
  std::function<int(TPageStore& pages)> PreviewRunner;
  std::function<int(const std::vector<TTextPage>& pages, const QString& title)> TextPreviewRunner;

 private:
  void DateValid(TMEditDate* date, TMEditDate* other, bool& abort);
  bool ItemsWithSingleRegister_ = false;
  // Where the print's numbering starts, read again as the print begins.
  Outcome StartBook(bool silent, VatRegisterChoice* choice);
  TShownBookNumbering numbering_;
  // While an archive copy prints: the page its archive's pages ran to.
  std::optional<int> archiveStart_;
};

}  // namespace crv
