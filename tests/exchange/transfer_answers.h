#pragma once
#include <QStringList>

#include "data/ado_connection.h"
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

// As NoAnswers, but an operator confirms the register window of a customer
// or supplier the sender changed: the company's row takes the incoming
// data. edits lists them ("FORNITO <code> <name>").
class ConfirmedChanges : public NoAnswers {
 public:
  explicit ConfirmedChanges(TMAdoConnection& company) : company_(company) {}
  void EditCustomer(const TransferRow& r, const QString& code) override { Confirm(r, code); }
  void EditSupplier(const TransferRow& r, const QString& code) override { Confirm(r, code); }
  QStringList edits;

 private:
  void Confirm(const TransferRow& r, const QString& code) {
    QStringList set;
    QVariantList values;
    for (int i = 0; i < r.columns.size(); ++i) {
      const QString& c = r.columns[i];
      if (c == "COD" || c == "NEWOP" || c == "NEWDATA" || c == "VAROP" || c == "VARDAT" || c == "FLAGTRASF") continue;
      set << c + " = ?";
      values << r.values[i];
    }
    values << code;
    if (!company_.Execute("UPDATE " + r.table + " SET " + set.join(", ") + " WHERE COD = ?", values))
      questions << "edit " + r.table + " " + code + ": " + company_.LastError();
    edits << r.table + " " + code + " " + r.Text("DES");
  }
  TMAdoConnection& company_;
};

}  // namespace crv::test
