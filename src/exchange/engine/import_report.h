#pragma once
// What the transfer import (transfer_import.h) asks the operator and what
// it tells when it is through.
#include <QMap>
#include <QString>
#include <QStringList>

#include "exchange/engine/transfer_row.h"
#include "ledger/engine/period_marks.h"

namespace crv {

// Where nothing in the company stands for a master row of the transfer the
// operator decides: a code to use (chosen, or inserted through the
// register window), or empty to give the import up. Asked with no write
// transaction open.
class TransferResolver {
 public:
  virtual ~TransferResolver() = default;
  virtual QString ChooseOrInsertSottoc(const TransferRow& row) = 0;
  virtual QString InsertCustomer(const TransferRow& row) = 0;
  virtual QString InsertSupplier(const TransferRow& row) = 0;
  virtual QString ChooseOrInsertCodiva(const TransferRow& row) = 0;
  virtual QString ChooseOrInsertCauiva(const TransferRow& row, const QString& registerType) = 0;
  // A mapped customer or supplier changed at the sender: the register
  // window on the company's code, filled with the incoming data.
  virtual void EditCustomer(const TransferRow& row, const QString& code) = 0;
  virtual void EditSupplier(const TransferRow& row, const QString& code) = 0;
  // A sub-account about to be inserted lacks its group or account: the
  // import adds them from the transfer first (see AddAccountParents).
};

// What an import wrote, for the closing message.
struct TransferImportReport {
  QMap<QString, int> written;  // rows per table
  QStringList notes;           // documents left out, links emptied
  int removed = 0;             // documents removed as the sender deleted them
  // The periods the written documents touch, which the import applied
  // (ApplyPeriodMarks) with its rows; empty when it wrote no document.
  PeriodMarks marks;
  QString Text() const;
};

}  // namespace crv
