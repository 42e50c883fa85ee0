#pragma once
// The fields of a model as a document print lays them out: what each record
// becomes (a fixed text, an expression, a column of the document, a due
// date, the page number, a picture or nothing), and its text at the moment
// its element prints. Both printers build their elements from these.
#include <QSet>
#include <QString>
#include <optional>

#include "invoicing/engine/document_data.h"
#include "invoicing/engine/field_evaluation.h"

namespace crv {

struct TPreparedField {
  enum Kind { Text, Expression, Data, DueDate, PageNumber, Picture };
  Kind kind = Text;
  ModelFieldRecord record;  // as laid out: inputs became "C", formulas "E"
  quint32 flags = 0;
  TNumberMask mask;
  int slot = 0;        // Data: the bound slot
  int instalment = 0;  // DueDate: 1..6
};

// What a stored record becomes; nothing for records that print nothing
// (barcodes, containers, unknown system data, unbound columns, due dates
// beyond the document's instalments). Input fields are asked here.
std::optional<TPreparedField> PrepareField(TDocumentData& data, ModelFieldRecord record, qint64 documentId,
                                           const TInputServices& inputs, const TCompanyMoney& money);

// The text of a prepared field as its element prints on page `page`;
// *print false leaves the element out (dot-matrix continuation fields).
// Expression failures are added to *problems (each once).
QString FieldText(const TPreparedField& field, TDocumentData& data, const TCompanyMoney& money,
                  const TPrintMoment& moment, int page, bool* print, QSet<QString>* problems = nullptr);

}  // namespace crv
