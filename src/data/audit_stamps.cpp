/*
 * Fills the author, time and transfer columns of a row through its dataset fields, without posting
 * it. The three stamping functions turn an exception into false, while SetNextChangeStamp lets it
 * through. Change times move forward by at least a second, by the same rule in C++ and in SQL.
 */
#include "data/audit_stamps.h"

#include <exception>

#include "common/clock.h"
#include "common/run_values.h"
#include "data/dataset.h"

namespace crv {

namespace {

// FLAGTRASF: written here, changed after a transfer, arrived or sent through
// one, sent to the accountant.
constexpr int kWrittenHere = 1;
constexpr int kChangedAfterTransfer = 2;
constexpr int kTransferred = 3;
constexpr int kSentToAccountant = 4;

// Nothing is rolled back on a throw: fields set before it keep their new values.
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
    // One moment: a row changed since it was made is told by VARDAT other
    // than NEWDATA.
    const QDateTime now = Now();
    ds.FieldByName("NEWOP")->SetAsString(OperatorCode);
    ds.FieldByName("NEWDATA")->SetAsDateTime(now);
    ds.FieldByName("VAROP")->SetAsString(OperatorCode);
    ds.FieldByName("VARDAT")->SetAsDateTime(now);
    ds.FieldByName("VARWEB")->SetAsDateTime(now);
    ds.FieldByName("FLAGTRASF")->SetAsInteger(kWrittenHere);
    ds.FieldByName("STATMODE")->SetAsInteger(0);
    ds.FieldByName("STATOP")->SetAsString(QString());
  });
}

bool StampChangedRecord(TDataSet& ds) {
  return Guarded([&] {
    ds.FieldByName("VAROP")->SetAsString(OperatorCode);
    SetNextChangeStamp(ds);
    ds.FieldByName("VARWEB")->SetAsDateTime(Now());
    TField* transfer = ds.FieldByName("FLAGTRASF");
    // Null counts as 0, and only 3 and 4 become 2; other marks stay as they are.
    const int mark = transfer->IsNull() ? 0 : transfer->AsInteger();
    if (mark == kTransferred || mark == kSentToAccountant) transfer->SetAsInteger(kChangedAfterTransfer);
  });
}

bool CopyRecordStamp(TDataSet& source, TDataSet& target) {
  return Guarded([&] {
    for (const char* name : {"NEWOP", "NEWDATA", "VAROP", "VARDAT"})
      target.FieldByName(name)->SetValue(source.FieldByName(name)->Value());
  });
}

QDateTime NextChangeStamp(const QDateTime& stored, const QDateTime& now) {
  if (!stored.isValid()) return now;
  // Compared as stored: to the second.
  const QDateTime last = stored.addMSecs(-stored.time().msec());
  const QDateTime next = now.addMSecs(-now.time().msec());
  // With 10:00:05.800 stored and 10:00:05.900 now, both cut to 10:00:05, so the result is
  // 10:00:06. A stored time ahead of the clock also gains one second.
  return next > last ? now : last.addSecs(1);
}

void SetNextChangeStamp(TDataSet& ds) {
  TField* stamp = ds.FieldByName("VARDAT");
  stamp->SetAsDateTime(NextChangeStamp(stamp->IsNull() ? QDateTime() : stamp->AsDateTime(), Now()));
}

// Both arguments are pasted in as SQL expressions, not bound as values. A null stored time makes
// the comparison null, so ELSE yields the current time.
QString NextChangeStampSql(const QString& stored, const QString& now) {
  return QStringLiteral("CASE WHEN datetime(%1) >= datetime(%2) THEN strftime('%Y-%m-%d %H:%M:%S', %1, '+1 second') "
                        "ELSE %2 END")
      .arg(stored, now);
}

}  // namespace crv
