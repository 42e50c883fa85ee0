/*
 * Gives the columns of a transfer list their Italian headings by looking each field name up in one
 * fixed table, letter case ignored.
 */
#include "exchange/windows/transfer_list_captions.h"

#include <QString>

#include "data/dataset.h"

namespace crv {

QString TransferListCaption(const QString& column) {
  static const struct {
    const char* column;
    const char* caption;
  } kCaptions[] = {{"IDDOC", "Id"},          {"DESIVA", "Causale"},        {"DATREG", "Data reg."},
                   {"NRDOC", "Nr.doc."},     {"DATDOC", "Data doc."},      {"DES", "Ragione sociale"},
                   {"TOTFATT", "Totale"},    {"DESMOV", "Descrizione"}};
  for (const auto& c : kCaptions)
    if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0) return QString::fromUtf8(c.caption);
  // An empty result means the column is not in the table; CaptionTransferList then leaves that
  // field's label as it was, so a new column shows its own label until a row is added above.
  return QString();
}

void CaptionTransferList(TDataSet& data) {
  for (int i = 0; i < data.FieldCount(); ++i) {
    TField* field = data.Fields(i);
    const QString caption = TransferListCaption(field->FieldName());
    if (!caption.isEmpty()) field->DisplayLabel = caption;
    // The document total in euro and cents, as every amount is shown.
    if (field->FieldName().compare(QLatin1String("TOTFATT"), Qt::CaseInsensitive) == 0)
      field->DisplayFormat = QStringLiteral("#,##0.00");
  }
}

}  // namespace crv
