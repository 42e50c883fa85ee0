#pragma once
// The fields of a model as a document print lays them out: what each record
// becomes (a fixed text, an expression, a column of the document, a due
// date, the page number, a picture or nothing), and its text at the moment
// its element prints. Both printers build their elements from these.
#include <QMap>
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
  int instalment = 0;  // DueDate: 1..the document's instalments
};

// What a stored record becomes; nothing for records that print nothing
// (barcodes, containers, unknown system data, unbound columns, due dates
// beyond the document's instalments). Input fields are asked here.
std::optional<TPreparedField> PrepareField(TDocumentData& data, ModelFieldRecord record, qint64 documentId,
                                           const TInputServices& inputs, const TCompanyMoney& money);

// The text of a prepared field as its element prints on page `page`;
// *print false leaves the element out (dot-matrix continuation fields).
// Expressions follow their field's page rules like any other text. A failing
// expression prints empty and its reason goes into *problems under the
// field's name (the first reason of each field). A column's text is whole:
// the field's characters (Lunghezza) cut nothing. What the field cannot
// print truly goes into *refusals under its name, and the document must not
// print: an amount too large for its words. *description tells whether the
// text is a description, which the printer cuts visibly where its room ends
// rather than refuse the document (printed_fields.h): a column of text of
// such a field, or a decoded name.
QString FieldText(const TPreparedField& field, TDocumentData& data, const TCompanyMoney& money,
                  const TPrintMoment& moment, int page, bool* print, QMap<QString, QString>* problems = nullptr,
                  QMap<QString, QString>* refusals = nullptr, bool* description = nullptr);

// What a print tells the operator about its failing expressions, once:
// "Errore nel campo <name>: <reason>", one line a field; empty when none.
QString ExpressionProblemsText(const QMap<QString, QString>& problems);

}  // namespace crv
