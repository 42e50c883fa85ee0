#pragma once
#include <QDate>

#include "framework/window_dialog.h"

namespace crv {

class TMComboBox;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// " Cespiti modifica dettagli amm.ti/incr-desc ..": adds, changes or
// deletes one yearly row of an asset (MOVCESPNEW), proposing the quota of
// a new depreciation row from the asset's card.
class TWinCespiti_F1 : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinCespiti_F1(QWidget* parent = nullptr);

  // mode 1 adds a row to the asset, 2 changes the row (year, nrig), 3
  // deletes it; true when MOVCESPNEW was changed.
  bool Execute(const QString& code, const QString& year, int mode, int nrig);

  // Published handlers.
  void ANNOValid(bool& abort);
  void ANNOChangeValue();
  void TIPOChangeValue();
  void PERCChangeValue();

  TMEditStr *COD, *DES, *ANNO, *DESMOV;
  TMComboBox* TIPO;
  TMEditNum *PERC, *INC, *QUOTAAMM, *QUOTANOAMM;
  TMEditDate* DATDOC;

 private:
  QString Kind() const;
  void ApplyKind();
  void Propose();
  bool Save();
  bool Delete();

  QString code_, year_;
  int nrig_ = 0;
  QDate purchase_;
  bool newRow_ = false;
  bool adding_ = false;
  bool proposing_ = false;
};

}  // namespace crv
