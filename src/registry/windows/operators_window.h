#pragma once
#include <QList>
#include <functional>

#include "framework/window_tabelle.h"

class QPushButton;
class QTabWidget;

namespace crv {

class GroupMemberList;
class TMEditStr;

// "Gestione utenti": the office's operators (USER of the global database)
// with their password, the agendas they may open, the group of companies
// they are limited to and the functions forbidden to them. Only SYS
// changes them; the companies of the operator's group are added and removed
// here too, on the companies' rows.
class TWinUSER : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinUSER(TMAdoConnection* global, QWidget* parent = nullptr);

  bool CanNew() override;
  bool CanModify() override;
  bool CanDelete() override;
  bool FormValid() override;
  void ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus, TStatusForm newStatus) override;
  void FormShow() override;

  // The 18 limits "copia da .." takes from another operator (not
  // NOMENUFISC, the group or the agendas).
  static QStringList CopiedLimits();

  // Picks a code from a list with a caption; true when chosen. Replaced by
  // tests.
  std::function<bool(const QString& list, const QString& caption, QString& code)> Pick;

  TMEditStr *COD, *USERNAME, *PASSWORD, *CONFPASS, *CODAZ, *GRUPPO;
  QList<TMEditStr*> Limits;  // the NO flags in the order of the form
  QTabWidget* PAGER = nullptr;
  QPushButton* BCOPIA = nullptr;
  // "Libera blocchi ..": what an operator no longer connected (or deleted)
  // left marked and locked, released for the office.
  QPushButton* BSBLOCCA = nullptr;
  GroupMemberList* COMPANIES = nullptr;

  void CopyLimits();
  // Asks for an operator's code (the one shown proposed) and releases what
  // he holds after naming it; refused while he is connected.
  void ReleaseHoldings();

 private:
  bool OnlySys(const char* refusal);
  // True when the operator about to be deleted holds nothing, or what he
  // holds was released after the question.
  bool HoldingsLetGo(const QString& code);
  void ApplyButtonRule();
  void ShowGroupCompanies();
};

inline constexpr int kOperatorsProcedure = 203;

}  // namespace crv
