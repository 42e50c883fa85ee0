#pragma once

namespace crv {

class TDataSet;

// The audit columns every register row carries: NEWOP, NEWDATA, VAROP,
// VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP. The dataset is in insert or
// edit state and the caller posts it; false when a column is missing or
// cannot be set. The operator written is the logged-in one.

// A row created here: both operators and dates, FLAGTRASF 1, no record lock.
bool StampNewRecord(TDataSet& dataSet);
// A row changed here: VAROP, VARDAT, VARWEB; a row that came through a data
// transfer (FLAGTRASF 3) becomes 2.
bool StampChangedRecord(TDataSet& dataSet);
// NEWOP, NEWDATA, VAROP and VARDAT of target := those of source.
bool CopyRecordStamp(TDataSet& source, TDataSet& target);

}  // namespace crv
