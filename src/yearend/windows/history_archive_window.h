#pragma once
// TWinGENSTO ("Crea archivio storico movimenti"): the movements of a closed
// year moved to its history copy (yearend/engine/history_archive.h), with
// the company locked and its connection closed while the files are worked
// on.
#include <functional>

#include "framework/window_dialog.h"

namespace crv {

class TMEditStr;

class TWinGENSTO : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 667;
  explicit TWinGENSTO(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;

  // Opens the current company again after the transfer (set by the
  // program: the company opening is the shell's).
  static std::function<bool()> ReopenCompany;

  TMEditStr *ANNOTRASF, *TESTAVVIA;
};

}  // namespace crv
