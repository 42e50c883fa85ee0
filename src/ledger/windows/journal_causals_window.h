#pragma once
#include <optional>

#include "data/mem_dataset.h"
#include "framework/window_tabelle.h"
#include "ledger/engine/journal_causal_rows.h"

namespace crv {

class TMDBGrid;
class TMEditStr;

// "Causali di contabilità": templates of general journal entries, each a
// list of accounts with their side and the label of the amount asked for.
// The rows are rewritten whole, numbered 1..n, at every save.
class TWinCAUCON : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinCAUCON(QWidget* parent = nullptr);

  bool CanNew() override;
  bool CanModify() override;
  bool CanDelete() override;
  bool DeleteRecord() override;

  TMEditStr *COD, *DES;
  TMemDataSet CAUCONRIG_MEM;
  TMDBGrid* ListaRighi;

 private:
  // The rows of the causal the master stands on, read before any of the
  // record is shown; ReadRows shows them.
  bool StageRecord() override;
  // The rows of causal (none for no causal); false after a failure, shown.
  bool ReadCausalRows(const QString& causal, QList<JournalCausalRow>* rows);
  std::optional<QList<JournalCausalRow>> stagedRows_;
  QString stagedCausal_;
  bool ReadRows();
  bool WriteRows();
  void SEGNOValidate(TField* field, bool& abort);
};

inline constexpr int kJournalCausalsProcedure = 270;

}  // namespace crv
