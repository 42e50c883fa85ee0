#pragma once
// The designer's check of what each field shows: the widest value its
// format can print (widest_text.h), in the field's font on the page
// printer or in characters on the dot-matrix printer, must fit the room the
// printer gives the field (field_room.h). A model whose every field passes
// prints any document whole; the printers still check each text they print.
#include <QList>
#include <QStringList>

#include "invoicing/engine/model_check.h"

namespace crv {

// "Errore nel campo <Campo>: <reason>" for each field whose widest value
// does not fit its room, or whose text would print over another field's
// (a description's anywhere in its room; a text laid on the whole page over
// a text of any detail row or of the footer, as the page printer places it
// first on every page), in the model's order; fields its printer does not
// print whole (or whose box already crosses an edge) are not looked at.
QStringList ModelContentErrors(const QList<ModelFieldRecord>& records, const TModelPrintPage& page);
// The same, one reason a record (empty when it prints whole), in the
// records' order.
QStringList FieldContentProblems(const QList<ModelFieldRecord>& records, const TModelPrintPage& page);

// What the field shows, for a message: its table and column, or its text.
QString FieldSource(const ModelFieldRecord& record);
// Why a text the document gives a field does not print: "\"<text>\" di
// <source> non entra nello spazio del campo" and how to mend the model.
QString TextMisfit(const ModelFieldRecord& record, const QString& text, bool dotMatrix);
// Why a text the document gives a field does not print though its room
// holds it: "\"<text>\" di <source> andrebbe sopra al testo del campo
// <other>" and how to mend the model.
QString TextOverOther(const ModelFieldRecord& record, const QString& text, const QString& other);
// How to give a field more room, in the words of the properties dialog: on
// the dot-matrix printer an instalment's width is its "Numero caratteri",
// any other field's its box; on the page printer its box and its font.
QString WidthHint(const ModelFieldRecord& record, bool dotMatrix);
// A document the printer refuses because some of its texts do not fit their
// fields: "Il documento non è stato stampato: il modello <file> non ha
// spazio per tutto il suo contenuto" and the fields' errors, one a line.
QString DocumentMisfitMessage(const QString& modelPath, const QStringList& fieldErrors);

}  // namespace crv
