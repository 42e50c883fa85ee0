#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMEditStr;

// "Archivio domiciliazione atti": the domiciles for the notification of
// deeds (DOMATTI of the common registry). A saved change reaches every
// subject that uses the domicile, in the same transaction; a domicile in use
// is never deleted.
class TWinDlgDomAtti : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinDlgDomAtti(TMAdoConnection* registry, QWidget* parent = nullptr);

  bool CanDelete() override;

  TMEditStr *COD, *ATTICOGNOME;

 private:
  void CODDefault();
  bool PropagateToSubjects();
  TMAdoConnection* registry_;
};

inline constexpr int kDeedDomicilesProcedure = 208;

}  // namespace crv
