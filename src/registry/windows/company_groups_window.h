#pragma once
#include "framework/window_tabelle.h"

class QTabWidget;

namespace crv {

class GroupMemberList;
class TMEditStr;

// "Gestione gruppi ditte": the groups of companies (GRUPPI of the global
// database) and, from the group's side, its companies and its operators.
// Membership is the GRUPPO column of DITTE and USER: it is written at once
// from the pages, and deleting a group leaves it as it is.
class TWinGruppi : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinGruppi(TMAdoConnection* global, QWidget* parent = nullptr);

  void ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus, TStatusForm newStatus) override;
  void FormCreate() override;
  void FormShow() override;
  bool CanNew() override;
  bool CanModify() override;
  bool CanDelete() override;

  TMEditStr *COD, *DES;
  QTabWidget* PAGER = nullptr;
  GroupMemberList *COMPANIES = nullptr, *OPERATORS = nullptr;

 private:
  bool GroupsChangeableHere();
  void ShowMembers();
  void ApplyButtonRule();
};

inline constexpr int kCompanyGroupsProcedure = 202;

}  // namespace crv
