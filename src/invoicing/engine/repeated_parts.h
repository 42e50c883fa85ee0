#pragma once
// The parts of a document a model prints one row each in its header or
// footer: the instalments (Tabella "SCA" and the instalment's number,
// printed_fields.h) and the VAT rates (the goods header's CIVAn, DIVAn,
// TOTIMPn and TOTIVAn). A document may have more of them than the model has
// rows. Each still prints: the model's last row of the part is repeated one
// row pitch lower for each further one and, once its section of the page
// is full, in a further column to the right, from the part's top again.
// What the page has no room for is refused, saying what to change; it is
// never left out.
//
// A part prints lines 1, 2, ... of the document's: a model whose lines
// skip one (a deleted line 5 of the VAT rates, a schedule without SCA2),
// or whose line lacks a field the part's other lines have, prints the
// lines before it and no further; the line to mend is named. A line held
// twice (copied elsewhere) prints twice, and is named too. Rows are added
// after the lines as they stand on the page, whatever their numbers.
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>

#include "invoicing/engine/model_records.h"

namespace crv {

enum class TRepeatedPart { Instalments, VatRates };
constexpr TRepeatedPart kRepeatedParts[] = {TRepeatedPart::Instalments, TRepeatedPart::VatRates};

// The VAT rates a goods header keeps (TMAG CIVA1 .. CIVA6).
constexpr int kVatRates = 6;
// More instalments than any page has room for.
constexpr int kManyInstalments = 999;
// The most of a part a document can carry.
int MostOfPart(TRepeatedPart part);

// Which one of the part a field shows: instalment n of a due-date field,
// VAT rate n of a field of the goods header's n-th rate; 0 for any other
// field.
int RepetitionOfField(const ModelFieldRecord& record, TRepeatedPart part);

// Whether a field placed there lies whole inside the part of the page its
// section prints on, clear of the model's other fields (each printer knows
// its own page).
using TFitsOnPage = std::function<bool(const ModelFieldRecord& record)>;

// How a model's fields make up the lines of a part.
struct TPartLines {
  bool repeats = false;  // the model prints the part at all
  int last = 0;          // the highest line number present
  int whole = 0;         // lines 1..whole each have every field of the part
  bool Gap() const { return whole < last; }  // a line before the last is missing or lacks a field
};
TPartLines PartLinesOf(const QList<ModelFieldRecord>& records, TRepeatedPart part);

struct TRepeatedLayout {
  QList<ModelFieldRecord> records;  // the model's records with the added rows after the last row's fields
  QList<int> copyOf;                // for each of records: the model's record an added row copies, -1 for the model's own
  bool Adds() const { return std::any_of(copyOf.begin(), copyOf.end(), [](int i) { return i >= 0; }); }
  bool repeats = false;             // the model prints the part at all
  int placed = 0;                   // how many have a row
  // A model that prints the part and has no room for `count` of it.
  bool Short(int count) const { return repeats && placed < count; }
};

// `records`: the stored records of a model, in their order. `minimumPitch`:
// the smallest distance between two rows (a text line on dot-matrix
// models). Rows are added only below a part printed in the header or the
// footer; `placed` below `count` means the page had no room for the rest.
TRepeatedLayout LayOutRepeated(const QList<ModelFieldRecord>& records, TRepeatedPart part, int count,
                               const TFitsOnPage& fits, int minimumPitch);

// "Il modello <file> non ha spazio per le <count> scadenze del documento"
// (or "aliquote IVA"), how many it prints and what to change.
QString PartShortMessage(const QString& modelPath, const QList<ModelFieldRecord>& records, TRepeatedPart part,
                         int count, int capacity);
// How a model is given room for more than `capacity` of the part, in the
// words of the designer: the next row's fields to add, or free room below
// and beside the last row; for a model whose line capacity + 1 is missing
// or short of a field, the fields that line lacks.
QString MorePartHint(const QList<ModelFieldRecord>& records, TRepeatedPart part, int capacity);
// "Il modello <file> salta la riga <n> delle scadenze (mancano i campi ...):
// stampa solo i documenti fino a <n - 1> scadenze", one line a part whose
// lines skip one; empty when none does.
QString PartGapMessage(const QString& modelPath, const QList<ModelFieldRecord>& records);
// "Il modello <file> ripete in un altro punto la riga <n> delle aliquote IVA
// (campi TMag1 CIVA2 e TOTIMP2): ogni documento la stampa due volte", one
// line a line of a part whose fields stand twice on the page (a line copied
// elsewhere); empty when none does.
QString PartRepeatMessage(const QString& modelPath, const QList<ModelFieldRecord>& records);
// "scadenze", "aliquote IVA"; one: "scadenza", "aliquota IVA".
QString PartName(TRepeatedPart part);
QString OneOfPart(TRepeatedPart part);

}  // namespace crv
