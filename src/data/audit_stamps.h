#pragma once
#include <QDateTime>
#include <QString>

namespace crv {

class TDataSet;

// The audit columns every register row carries: NEWOP, NEWDATA, VAROP,
// VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP. The dataset is in insert or
// edit state and the caller posts it; false when a column is missing or
// cannot be set. The operator written is the logged-in one.

// A row created here: both operators and dates, FLAGTRASF 1, no record lock.
bool StampNewRecord(TDataSet& dataSet);
// A row changed here: VAROP, VARDAT, VARWEB; a row a transfer brought or
// sent (FLAGTRASF 3, or 4 sent to the accountant) becomes 2.
bool StampChangedRecord(TDataSet& dataSet);
// NEWOP, NEWDATA, VAROP and VARDAT of target := those of source.
bool CopyRecordStamp(TDataSet& source, TDataSet& target);

// The same mark as an SQL assignment, for the writers that change a row by
// statement: a change made after a row went out travels again, whichever
// export sent it (a row sent to the accountant would otherwise never be
// selected by that export again).
#define CRV_CHANGED_ROW_TRANSFER_MARK "FLAGTRASF = CASE WHEN FLAGTRASF IN (3, 4) THEN 2 ELSE FLAGTRASF END"

// The change stamp (VARDAT) of a row changed at now whose stamp was stored:
// now, or one second past the stored stamp when now is not later. Two
// versions of a row saved in one second, or at a station whose clock is
// behind, still bear two stamps: the receiver of a transfer tells the
// versions of a row apart by its stamp (stored as the data layer stores
// times, to the second).
QDateTime NextChangeStamp(const QDateTime& stored, const QDateTime& now);
// The same as an SQL expression: stored names the column, now the new
// stamp's expression (a bound "?" is then bound twice).
QString NextChangeStampSql(const QString& stored, const QString& now);
// VARDAT of a row of dataSet being changed now := NextChangeStamp of its
// value (throws as the dataset does when the column is missing).
void SetNextChangeStamp(TDataSet& dataSet);

}  // namespace crv
