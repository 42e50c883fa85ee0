#pragma once
// TWinSTPCESP ("Stampa registro cespiti"): the official fixed-asset book of
// a year (assets/engine/asset_register_print.h). The funds of every card
// are recalculated first; the rows of the year are marked printed only
// once the pages went out.
#include <functional>

#include "assets/engine/asset_register_print.h"
#include "framework/window_dialog.h"

namespace crv {

class TMComboBox;
class TMEditDate;
class TMEditStr;

class TWinSTPCESP : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 505;
  explicit TWinSTPCESP(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
  void ShowLastPrint();
  AssetRegisterChoice Choice() const;
  // The print of the choice; silent: no box, no dialog, into pdfFile.
  bool RunPrint(bool silent, const QString& pdfFile);
  int PagesPrinted = 0;

  TMEditStr* ANNO;
  TMComboBox* TIPOSTP;
  TMEditDate* DATULTSTP;
  TMEditStr *ULTPAG, *ULTPROT, *ULTSERIE;

  // Replaceable by tests: the print options and the page preview.
  std::function<bool()> OptionsRunner;
  std::function<int(TPageStore& pages)> PreviewRunner;
};

}  // namespace crv
