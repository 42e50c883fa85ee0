#pragma once
#include <QString>

namespace crv {

class TDataSet;

// Process-wide values through which windows hand each other results.

// A closed year is open: windows refuse new records and deletions.
extern bool HistoryConsultation;
// Primary-field value of the last record saved by any window (lookups read
// it after opening an archive for a new record).
extern QString LastPostedKey;
// The last change or deletion of any window was committed.
extern bool VarCommitted;
extern bool DelCommitted;
// The last insert, change or deletion of any window succeeded.
extern bool LastNewDoneAny;
extern bool LastVarDoneAny;
extern bool LastDelDoneAny;
// Handed to the next window created, which takes it and resets it to 0.
extern int SharedOpeningParameter;
// While set, a register window reads a new row's controls from this dataset
// (the import of transfer data prefills a window this way).
extern TDataSet* PresetDataSet;

// The value of a flag restored when the scope ends.
template <typename T>
class ValueScope {
 public:
  ValueScope(T& target, T value) : target_(target), saved_(target) { target_ = value; }
  ~ValueScope() { target_ = saved_; }
  ValueScope(const ValueScope&) = delete;
  ValueScope& operator=(const ValueScope&) = delete;

 private:
  T& target_;
  T saved_;
};

}  // namespace crv
