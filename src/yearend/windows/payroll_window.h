#pragma once
#include <map>

#include "framework/window_tabelle.h"
#include "yearend/engine/payroll_postings.h"

class QLabel;

namespace crv {

class TMEditDate;
class TMEditNum;
class TMEditStr;

// "Rilevazione paghe e stipendi": the monthly payroll summaries of the
// company (WIZPAG), each posted as a fixed set of journal entries under
// its own operation id. Saving a summary writes (or rewrites) its
// entries inside the save; deleting it removes them with it.
class TWinWIZPAG : public TWinTabelle {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 307;
  explicit TWinWIZPAG(QWidget* parent = nullptr);

  void FormShow() override;
  bool TableOpen() override;
  bool CanModify() override;

  // The journal's way in: 1 new, 2 modify, 3 rewrite the entries and
  // close, 6 show the card of operation card. The first entry of the
  // operation the window leaves (0: none).
  static qint64 RunForJournal(int mode, qint64 card);

  // The summary on screen with its derived amounts.
  PayrollSummary SummaryOnScreen() const;
  // The column titles shown (WIZPAGCG's, or the defaults).
  QString ColumnTitle(const QString& name) const;

  TMEditStr *PERIODO, *CODCENTRO, *UNIPRO;
  TMEditDate* DATREG;
  TMEditStr* IDWIZ;
  std::map<QString, TMEditNum*> amounts;  // by WIZPAG column

 private:
  // The operation's earlier entries could not be removed: told once the
  // transaction is over, a refusal of an entry's state (another operator
  // changing it) as it is.
  void ShowReversalRefusal(const Outcome& why);
  bool ReadConfiguration();
  void Recompute();
  bool AfterWrite();

  PayrollAccounts accounts_;
  std::map<QString, QLabel*> titles_;
  bool recomputing_ = false;
};

}  // namespace crv
