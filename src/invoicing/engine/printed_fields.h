#pragma once
// The fields a document print decodes by name instead of printing a column
// as it reads: an instalment's due date and amount (on "SCA" and the
// instalment's number), the page number (on "SYSTEM") and the columns whose
// value stands for a name (the document's type, who transports, the
// carriage). They are listed here once; the printers, the designer's widest
// values and the schedule's layout all read this list.
//
// And what kind of value any other data field prints: a description (a
// name, an address, an article's description) may be cut visibly when its
// room is too small, whereas an amount, a date, a number or a code prints
// whole or the document is refused.
#include <QString>
#include <QStringList>

#include "invoicing/engine/document_data.h"
#include "invoicing/engine/model_records.h"

namespace crv {

enum class TDecodedField { None, DueDate, DueAmount, PageNumber, DocumentType, TransportBy, Carriage };

// What a data field ("L") decodes; None for a plain column, for a due-date
// or system field of another name, and for other kinds of field.
TDecodedField DecodedFieldOf(const ModelFieldRecord& record);
bool IsInstalmentField(const ModelFieldRecord& record);  // DueDate or DueAmount

// The field-flag bits a field's name sets (its NomeCampo, trimmed, compared
// letter case included, whatever the field's kind).
quint32 DecodedNameFlags(const ModelFieldRecord& record);

// The name a column's value stands for, and every name it may print.
QString DecodedName(TDecodedField field, int value, int documentSign, PrinterVariant variant);
QStringList DecodedNames(TDecodedField field, PrinterVariant variant);

// How the column a data field shows is kept in the tables its slot stands
// for (SlotTables): whether some table has it, whether it is text (or a
// date) there, and the most characters it holds in any of them. A code, a number or a
// series may be as long as its column holds, whatever the field's own
// "Numero caratteri" (Lunghezza) says.
struct TStoredColumn {
  bool known = false;
  bool text = false;
  bool date = false;
  int characters = 0;  // text columns only
};
TStoredColumn StoredColumnOf(const ModelFieldRecord& record);

// A column whose value is a code (an article's or a VAT code, a VAT number,
// a document's number or series, a postcode): printed whole or not at all.
bool IsCodeColumn(const QString& column);
// A column named as a date (DATDOC, DATREG ...).
bool IsDateColumn(const QString& column);

// Whether a data field prints a description, judged by its format and
// column before any document is read: a plain text column neither
// formatted as a number nor named as a code or a date, or a decoded name.
// The printer cuts such a text only when its column holds text (see
// FieldText).
bool PrintsDescription(const ModelFieldRecord& record);

}  // namespace crv
