#pragma once
#include "framework/window_dialog.h"

namespace crv {

class TMEditStr;
class TMLabel;

// The company-code dialog of the main window ("Selezione ditta .."): a code
// tested against DITTE, or a name searched into it.
class TWinSelDittaCod : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinSelDittaCod(QWidget* parent = nullptr);

  // True when the operator confirmed a code other than the current
  // company's; the code is then CODDITTA's value.
  bool Execute();
  // The list file CODDITTA's link opens ("DITTE" unless the installation
  // names another).
  static QString CompanyListName;

  TMLabel* MLabel1;
  TMEditStr* CODDITTA;
  TMEditStr* DITTA_DES;

  bool ConfirmNew() override;
  bool ConfirmVar() override;
};

}  // namespace crv
