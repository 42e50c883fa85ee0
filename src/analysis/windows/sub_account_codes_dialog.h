#pragma once
#include <QSet>
#include <QString>

#include "framework/window_dialog.h"

namespace crv {

class TMEdit;
class TMEditNum;
class TMEditStr;

// " Riclassificazione sottoconto": every reclassification code of one
// sub-account at once, with the rules of reclassification_codes.h. The
// analysis windows open it on the sub-account of their current row and
// reload when it reports a change.
class TWinDLGRICAUE_F1 : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDLGRICAUE_F1(QWidget* parent = nullptr);

  // True when the operator confirmed and the row was saved; false when the
  // code does not exist, the save failed or the operator cancelled.
  bool Execute(const QString& code);
  // Some column of the sub-account took a new value.
  bool Changed = false;

  // Leaving a debit or credit EU item: a total item is refused and cleared.
  void RICADAREValid(QObject* sender, bool& abort);
  void RICAAVEREValid(QObject* sender, bool& abort) { RICADAREValid(sender, abort); }
  // The multi-year item brings and locks the fiscal codes.
  void RICAPLURIChangeValue();
  // The primary fiscal code opens the secondary one and proposes the
  // dormant-company item.
  void CODFISCChangeValue();
  bool FormValid() override;

  TMEditStr *COD, *DES, *CLASSE, *CODFISC, *RICAFISCIND, *RICADARE, *RICAAVERE, *RICACOMODO, *RICACAPITALE,
      *RICAPLURI;
  TMEditNum* PERCIND;
  // Shown beside the codes: the descriptions and EU groups of the items.
  TMEditStr *RICAFISC_ORDCEE, *RICAFISCIND_ORDCEE, *RICADARE_ORDCEE, *RICAAVERE_ORDCEE;

 private:
  void SetEditable(TMEdit* edit, bool editable);
  void Lock(TMEdit* edit);
  // Fields locked for the company's kind stay read-only whatever the
  // handlers ask.
  QSet<TMEdit*> locked_;
};

}  // namespace crv
