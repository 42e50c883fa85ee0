#pragma once
#include <QString>

#include <functional>

#include "data/mem_dataset.h"
#include "exchange/engine/transfer_import.h"

class QWidget;

namespace crv {

// The operator's answers during a transfer import: the code choosers
// (whose "Inserisci" opens the register window filled from the incoming
// row) and the customer and supplier windows. A register window the
// operator leaves without saving asks the Part's message again; answering
// No gives the import up, with nothing written.
class TWinTransferResolver : public TransferResolver {
 public:
  // openProcedure opens a register window modally (procedure, mode 1 new,
  // 2 modify) and returns when it closes.
  TWinTransferResolver(TransferImport& import, TMAdoConnection& company, QWidget* parent,
                       std::function<void(int procedure, int mode)> openProcedure);

  QString ChooseOrInsertSottoc(const TransferRow& row) override;
  QString InsertCustomer(const TransferRow& row) override;
  QString InsertSupplier(const TransferRow& row) override;
  QString ChooseOrInsertCodiva(const TransferRow& row) override;
  QString ChooseOrInsertCauiva(const TransferRow& row, const QString& registerType) override;
  void EditCustomer(const TransferRow& row, const QString& code) override;
  void EditSupplier(const TransferRow& row, const QString& code) override;

  // The register window filled from row (new when code is empty, else on
  // code); answers the code it saved last, empty when none.
  QString OpenRegister(int procedure, const TransferRow& row, const QString& code = QString());

 private:
  // Asks again after a failed attempt; false gives the import up.
  bool Retry(const QString& message);
  // The register window of procedure on a row the sender changed; kind is
  // "cliente" or "fornitore".
  void EditCounterparty(int procedure, const QString& kind, const TransferRow& row, const QString& code);
  bool Exists(const QString& table, const QString& code, const QString& registerType = QString());
  void MarkImported(const QString& table, const QString& code);

  TransferImport& import_;
  TMAdoConnection& company_;
  QWidget* parent_;
  std::function<void(int, int)> openProcedure_;
};

// The row as a one-record dataset, for a register window's prefill.
void FillPresetDataSet(const TransferRow& row, TMemDataSet& data);

}  // namespace crv
