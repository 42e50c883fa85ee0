#pragma once
#include <functional>

#include "framework/window_tabelle.h"
#include "registry/engine/subject_rules.h"

namespace crv {

class TMEditStr;
class TMRadioButton;

// "Archivio ditte": the office's client companies (DITTE of the global
// database). A new row makes no files: the company is installed the first
// time it is opened; deleting a row removes the company's database and
// folder, under the company's lock.
class TWinDITTE : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinDITTE(TMAdoConnection* global, QWidget* parent = nullptr);

  // The registry dialog for the tax code of a company just added; the
  // start-up points it at the main window's registry dialog.
  std::function<void(const QString& taxCode, const NewSubjectPresets& presets)> OpenRegistryDialog;

  void FormCreate() override;
  void InitDisplay() override;
  bool CanNew() override;
  bool CanModify() override;
  bool CanDelete() override;
  bool ConfirmDel() override;
  void AfterNewPosted() override;
  void AfterVarPosted() override;

  TMEditStr *COD, *DES, *CODFISC, *GRUPPO, *DISABLE;
  TMRadioButton *TIPOCONT, *OKARCSTD;  // OKARCSTD is written by the save, not bound

 private:
  bool GroupAllows();
  void ApplyArchiveKind(bool clear);
  void AfterWrite(bool& abort);
  void MarkRegistrySubject();
  QString registryCode_;  // the registry subject of the row just written
};

inline constexpr int kCompaniesProcedure = 204;

}  // namespace crv
