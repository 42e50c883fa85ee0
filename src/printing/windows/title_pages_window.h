#pragma once
// TWinINTREG ("Intesta registri"): the title pages of a register for the
// stamping office (printing/engine/title_pages.h), on the page printer or
// the dot-matrix port. Nothing is written to a database.
#include <functional>

#include "framework/window_dialog.h"
#include "printing/engine/title_pages.h"

namespace crv {

class TMComboBox;
class TMEditStr;
class TMRadioButton;

class TWinINTREG : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 613;
  explicit TWinINTREG(QWidget* parent = nullptr);
  ~TWinINTREG() override;

  TMRadioButton* SELREG;
  TMEditStr *ANNO, *PAGINI, *PAGEND, *PREFISSO, *TITREG;
  TMComboBox* TIPOINT;

  void InitDisplay() override;
  // The print; false always, so the window stays in input.
  bool ConfirmNew() override;
  TitlePagesJob Job() const;
  // Prints the job; silent: into pdfFile without options.
  bool PrintTitlePages(bool silent, const QString& pdfFile);

  // Replaceable by tests: the print options.
  std::function<bool()> OptionsRunner;
};

}  // namespace crv
