#pragma once
#include <QStringList>

#include "exchange/engine/transfer_import.h"

namespace crv::test {

// Answers no question of a transfer import: a receiver holding the
// sender's registers is never asked; any question is recorded and gives
// the import up.
class NoAnswers : public TransferResolver {
 public:
  QString ChooseOrInsertSottoc(const TransferRow& r) override { return Asked("SOTTOC " + r.Text("COD")); }
  QString InsertCustomer(const TransferRow& r) override { return Asked("CLIENTI " + r.Text("COD")); }
  QString InsertSupplier(const TransferRow& r) override { return Asked("FORNITO " + r.Text("COD")); }
  QString ChooseOrInsertCodiva(const TransferRow& r) override { return Asked("CODIVA " + r.Text("COD")); }
  QString ChooseOrInsertCauiva(const TransferRow& r, const QString&) override { return Asked("CAUIVA " + r.Text("COD")); }
  void EditCustomer(const TransferRow& r, const QString&) override { Asked("edit CLIENTI " + r.Text("COD")); }
  void EditSupplier(const TransferRow& r, const QString&) override { Asked("edit FORNITO " + r.Text("COD")); }
  QString Asked(const QString& what) {
    questions << what;
    return {};
  }
  QStringList questions;
};

}  // namespace crv::test
