/*
 * Answers the questions a transfer import raises by putting choosers and register windows in front
 * of the operator. Each question about a missing code runs a loop: a chooser or register window
 * opens, the code it yields is looked up in the company, and a failed attempt goes to Retry, whose
 * No returns an empty string to the import. The register windows get their values through shared
 * run state, PresetDataSet and the current lookup key, and hand the saved code back through
 * LastPostedKey, so OpenRegister sets and reads these around one blocking call.
 */
#include "exchange/windows/transfer_import_resolver.h"

#include "entry/windows/import_code_dialog.h"
#include "framework/operator_boxes.h"
#include "framework/window_list_services.h"
#include "framework/window_run_values.h"

namespace crv {

// Builds the field list from the row's own columns, then posts one record and stands on it. Any
// earlier content and definitions of data are dropped first, so the same dataset can be filled
// again.
void FillPresetDataSet(const TransferRow& row, TMemDataSet& data) {
  data.Close();
  data.FieldDefs().Clear();
  for (int i = 0; i < row.columns.size(); ++i) {
    const QVariant& v = row.values.value(i);
    const int type = v.typeId();
    // Only doubles and integers keep a numeric field; everything else, nulls and dates included,
    // becomes a string field.
    const TFieldType kind = type == QMetaType::Double                                  ? ftFloat
                            : (type == QMetaType::LongLong || type == QMetaType::Int) ? ftInteger
                                                                                       : ftString;
    // String fields get 60 characters beyond the incoming text so the operator can lengthen it:
    // "ROSSI" gives 65, and a null or empty value gives 1 + 60 = 61.
    data.FieldDefs().Add(row.columns[i], kind, kind == ftString ? qMax(1, int(v.toString().size())) + 60 : 0);
  }
  data.Open();
  data.Append();
  for (int i = 0; i < row.columns.size(); ++i)
    if (!row.values.value(i).isNull()) data.FieldByName(row.columns[i])->SetValue(row.values.value(i));
  data.Post();
  data.First();
}

TWinTransferResolver::TWinTransferResolver(TransferImport& import, TMAdoConnection& company, QWidget* parent,
                                           std::function<void(int, int)> openProcedure)
    : import_(import), company_(company), parent_(parent), openProcedure_(std::move(openProcedure)) {}

bool TWinTransferResolver::Retry(const QString& message) {
  return AskConfirmation(message + QStringLiteral("\rRiprovare? (No interrompe l'importazione)"), 1);
}

// The table name is pasted into the statement, so callers must pass a fixed identifier; code and
// register type are bound as parameters.
bool TWinTransferResolver::Exists(const QString& table, const QString& code, const QString& registerType) {
  // OpenRegister returns an empty code when nothing was saved, and this turns it into a failed
  // attempt.
  if (code.trimmed().isEmpty()) return false;
  if (!registerType.isEmpty())
    return company_.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD = ? AND TIPOREG = ?").arg(table),
                                {code, registerType})
               .toInt() > 0;
  return company_.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD = ?").arg(table), {code}).toInt() > 0;
}

// An insertion accepted during an import counts as imported.
void TWinTransferResolver::MarkImported(const QString& table, const QString& code) {
  company_.Execute(QStringLiteral("UPDATE %1 SET FLAGTRASF = 3 WHERE COD = ?").arg(table), {code});
}

QString TWinTransferResolver::OpenRegister(int procedure, const TransferRow& row, const QString& code) {
  if (!openProcedure_) return {};
  TMemDataSet preset;
  FillPresetDataSet(row, preset);
  // Cleared before the window opens, otherwise a code saved by an earlier window would be taken
  // for this one's.
  LastPostedKey.clear();
  {
    // preset is a local, so the shared pointer to it is confined to this block and must not
    // outlive the call.
    ValueScope<TDataSet*> prefill(PresetDataSet, &preset);
    if (!code.isEmpty()) SetCurrentLookupKey(code);
    openProcedure_(procedure, code.isEmpty() ? 1 : 2);
    if (!code.isEmpty()) SetCurrentLookupKey(QString());
  }
  return LastPostedKey.trimmed();
}

// The chooser has three outcomes: a code picked, which is returned at once; true with chosen
// empty, which asks for an insertion; and false, which goes straight to Retry. Only an inserted
// code is looked up in the company.
QString TWinTransferResolver::ChooseOrInsertSottoc(const TransferRow& row) {
  for (;;) {
    TWinImpAutoIns chooser(company_, parent_);
    QString chosen;
    if (chooser.ChooseSottoc(row.Text(QStringLiteral("COD")), row.Text(QStringLiteral("DES")), chosen)) {
      if (!chosen.isEmpty()) return chosen;
      // The register window cannot save a sub-account without its group
      // and account: they come from the transfer first.
      if (Outcome r = import_.AddAccountParents(row.Text(QStringLiteral("COD"))); !r) ShowErrorBox(r.Message());
      const QString posted = OpenRegister(260, row);
      if (Exists(QStringLiteral("SOTTOC"), posted)) return posted;
    }
    if (!Retry(QStringLiteral("Selezionare o inserire un sottoconto"))) return {};
  }
}

QString TWinTransferResolver::ChooseOrInsertCodiva(const TransferRow& row) {
  for (;;) {
    TWinImpAutoIns chooser(company_, parent_);
    QString chosen;
    if (chooser.ChooseCodIva(row.Text(QStringLiteral("COD")), row.Text(QStringLiteral("DES")), chosen)) {
      if (!chosen.isEmpty()) return chosen;
      const QString posted = OpenRegister(265, row);
      if (Exists(QStringLiteral("CODIVA"), posted)) {
        MarkImported(QStringLiteral("CODIVA"), posted);
        return posted;
      }
    }
    if (!Retry(QStringLiteral("Selezionare o inserire un codice iva"))) return {};
  }
}

// The register type narrows both the chooser and the lookup: a cause saved with another TIPOREG
// does not count, and the question is asked again.
QString TWinTransferResolver::ChooseOrInsertCauiva(const TransferRow& row, const QString& registerType) {
  for (;;) {
    TWinImpAutoIns chooser(company_, parent_);
    QString chosen;
    if (chooser.ChooseCauIva(row.Text(QStringLiteral("COD")), row.Text(QStringLiteral("DES")), registerType.toInt(),
                             chosen)) {
      if (!chosen.isEmpty()) return chosen;
      const QString posted = OpenRegister(269, row);
      if (Exists(QStringLiteral("CAUIVA"), posted, registerType)) {
        MarkImported(QStringLiteral("CAUIVA"), posted);
        return posted;
      }
    }
    if (!Retry(QStringLiteral("Selezionare o inserire una causale iva con tiporeg=") + registerType)) return {};
  }
}

// There is no chooser here: the customer must be entered, and the loop ends only with a code found
// in CLIENTI or with No.
QString TWinTransferResolver::InsertCustomer(const TransferRow& row) {
  for (;;) {
    const QString posted = OpenRegister(271, row);
    if (Exists(QStringLiteral("CLIENTI"), posted)) {
      MarkImported(QStringLiteral("CLIENTI"), posted);
      return posted;
    }
    if (!Retry(QStringLiteral("Per proseguire e necessario inserire il cliente"))) return {};
  }
}

QString TWinTransferResolver::InsertSupplier(const TransferRow& row) {
  for (;;) {
    const QString posted = OpenRegister(272, row);
    if (Exists(QStringLiteral("FORNITO"), posted)) {
      MarkImported(QStringLiteral("FORNITO"), posted);
      return posted;
    }
    if (!Retry(QStringLiteral("Per proseguire e necessario inserire il fornitore"))) return {};
  }
}

// The window opens in Varia on the stored row with the sender's values over
// it; what the operator confirms is saved, and a window left without a save
// is told, since the import goes on with the row as the company holds it.
void TWinTransferResolver::EditCounterparty(int procedure, const QString& kind, const TransferRow& row,
                                            const QString& code) {
  const QString named = kind + QLatin1Char(' ') + row.Text(QStringLiteral("DES"));
  ShowErrorBox(QStringLiteral("Il ") + named + QStringLiteral(" è stato variato"));
  // The code is passed, so the window opens in mode 2. Its answer is only tested for being empty;
  // nothing is retried and the import is not stopped.
  if (OpenRegister(procedure, row, code).isEmpty())
    ShowErrorBox(QStringLiteral("Le variazioni del ") + named +
                 QStringLiteral(" non sono state salvate: l'importazione prosegue con i dati in archivio"));
}

void TWinTransferResolver::EditCustomer(const TransferRow& row, const QString& code) {
  EditCounterparty(271, QStringLiteral("cliente"), row, code);
}

void TWinTransferResolver::EditSupplier(const TransferRow& row, const QString& code) {
  EditCounterparty(272, QStringLiteral("fornitore"), row, code);
}

}  // namespace crv
