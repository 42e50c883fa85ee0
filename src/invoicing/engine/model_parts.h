#pragma once
// How many instalments and VAT rates a model prints on its page, and the
// model laid out for a document's: each row its printer adds below or
// beside the model's last row of a part (repeated_parts.h) lies clear of
// the other fields, and with it every field still prints its widest value
// whole (model_content.h). The designer says these limits when it opens a
// model; both printers refuse a document beyond them, saying what to
// change.
#include <QList>
#include <QString>

#include "common/outcome.h"
#include "invoicing/engine/model_check.h"
#include "invoicing/engine/repeated_parts.h"

namespace crv {

struct TPartCounts {
  int instalments = 0;
  int vatRates = 0;
  int Of(TRepeatedPart part) const { return part == TRepeatedPart::Instalments ? instalments : vatRates; }
};

struct TPartCapacity {
  bool repeats = false;  // the model prints the part at all
  int capacity = 0;      // the most of it a document may have
};
TPartCapacity PartCapacity(const QList<ModelFieldRecord>& records, const TModelPrintPage& page, TRepeatedPart part);

// The model's records with a row for each of the document's instalments
// and VAT rates. A document with more than the page has room for is
// refused: "Il modello <file> non ha spazio per le <n> scadenze del
// documento: ne stampa <m>; aggiungere al modello ..." (PartShortMessage).
Outcome LayOutDocumentParts(const QList<ModelFieldRecord>& records, const TModelPrintPage& page,
                            const QString& modelPath, const TPartCounts& counts, QList<ModelFieldRecord>* laidOut);

// What the designer says of a model as it opens it: the documents it will
// not print, one line a part that holds fewer than `most` (the most the
// office's documents carry), with what to change; empty when it prints
// them all. A part whose lines skip one is told apart (PartGapMessage).
QString ModelPartLimits(const QString& modelPath, const QList<ModelFieldRecord>& records, const TModelPrintPage& page,
                        const TPartCounts& most);

}  // namespace crv
