#include "data/audit_stamps.h"

#include <exception>

#include "common/clock.h"
#include "common/run_values.h"
#include "data/dataset.h"

namespace crv {

namespace {

// FLAGTRASF: written here, arrived through a transfer, changed after it.
constexpr int kWrittenHere = 1;
constexpr int kChangedAfterTransfer = 2;
constexpr int kTransferred = 3;

template <typename Fn>
bool Guarded(Fn fn) {
  try {
    fn();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool StampNewRecord(TDataSet& ds) {
  return Guarded([&] {
    ds.FieldByName("NEWOP")->SetAsString(OperatorCode);
    ds.FieldByName("NEWDATA")->SetAsDateTime(Now());
    ds.FieldByName("VAROP")->SetAsString(OperatorCode);
    ds.FieldByName("VARDAT")->SetAsDateTime(Now());
    ds.FieldByName("VARWEB")->SetAsDateTime(Now());
    ds.FieldByName("FLAGTRASF")->SetAsInteger(kWrittenHere);
    ds.FieldByName("STATMODE")->SetAsInteger(0);
    ds.FieldByName("STATOP")->SetAsString(QString());
  });
}

bool StampChangedRecord(TDataSet& ds) {
  return Guarded([&] {
    ds.FieldByName("VAROP")->SetAsString(OperatorCode);
    ds.FieldByName("VARDAT")->SetAsDateTime(Now());
    ds.FieldByName("VARWEB")->SetAsDateTime(Now());
    TField* transfer = ds.FieldByName("FLAGTRASF");
    if (!transfer->IsNull() && transfer->AsInteger() == kTransferred) transfer->SetAsInteger(kChangedAfterTransfer);
  });
}

bool CopyRecordStamp(TDataSet& source, TDataSet& target) {
  return Guarded([&] {
    for (const char* name : {"NEWOP", "NEWDATA", "VAROP", "VARDAT"})
      target.FieldByName(name)->SetValue(source.FieldByName(name)->Value());
  });
}

}  // namespace crv
