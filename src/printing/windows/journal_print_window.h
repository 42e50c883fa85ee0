#pragma once
// TWinSTPGIO ("Stampa giornale di contabilità"): the general journal of a
// range of dates, as a trial or on the stamped book, and the brogliaccio
// of the general entries. The journal's rules and layout are in the engine
// (printing/engine/journal_print.h); a definitive print is stored only
// after its pages went out.
#include <QString>
#include <functional>
#include <vector>

#include "framework/window_dialog.h"
#include "printing/engine/journal_print.h"
#include "printing/windows/book_print_fields.h"

class QLabel;

namespace crv {

class TMComboBox;
class TMEditDate;
class TMEditStr;
class TMRadioButton;

class TWinSTPGIO : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 604;
  explicit TWinSTPGIO(QWidget* parent = nullptr);
  ~TWinSTPGIO() override;

  TMRadioButton* SELREG;
  TMEditStr *CODCENTRO, *CENTRI_DES, *ANNO;
  TMEditDate *DAT1, *DAT2;
  TMComboBox *OKBOLL, *OKPROVV;
  TMEditDate* DATULTSTP;
  TMEditStr *ULTPAG, *ULTPROT, *CODREG, *MULTIREG_DES, *PAGINI;
  QLabel* DESREG;

  void InitDisplay() override;
  bool ConfirmNew() override;
  void ApplyChoice();
  void ShowLastPrint();
  JournalChoice Choice() const;
  // The print of the choice; silent: no box, no dialog, into pdfFile.
  bool RunPrint(bool silent, const QString& pdfFile);
  int PagesPrinted = 0;

  // Replaceable by tests: the print options and the page preview.
  std::function<bool()> OptionsRunner;
  std::function<int(TPageStore& pages)> PreviewRunner;

 private:
  // Where the book's numbering starts, read again as the print begins.
  Outcome StartBook(bool silent, JournalChoice* choice);
  TShownBookNumbering numbering_;
};

}  // namespace crv
