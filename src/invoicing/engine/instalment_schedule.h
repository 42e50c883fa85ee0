#pragma once
// The instalments of a document as a model prints them. A model names the
// rows of its schedule by their instalment fields (Tabella "SCA" and the
// instalment's number, printed_fields.h); a document may have more
// instalments than the model has rows. Every instalment still prints: the
// model's last row is repeated one row pitch lower for each further
// instalment and, once its section of the page is full, in a further
// column to the right, from the top of the schedule again.
#include <QList>
#include <functional>

#include "invoicing/engine/model_records.h"

namespace crv {

// The instalment a due-date field shows (the number ending its Tabella);
// 0 for any other field.
int InstalmentOfField(const ModelFieldRecord& record);

// Whether a field placed there lies whole inside the part of the page its
// section prints on (each printer knows its own page).
using TFitsOnPage = std::function<bool(const ModelFieldRecord& record)>;

struct TScheduleLayout {
  QList<ModelFieldRecord> records;  // the model's records with the added rows after the last row's fields
  bool hasSchedule = false;         // the model prints due dates at all
  int placed = 0;                   // instalments that have a row
  // A model with a schedule that has no room for every instalment.
  bool Short(int instalments) const { return hasSchedule && placed < instalments; }
};

// `records`: the stored records of a model, in their order. `minimumPitch`:
// the smallest distance between two rows (a text line on dot-matrix
// models). Rows are added only below a schedule printed in the header or
// the footer; `placed` below `instalments` means the page had no room for
// the rest.
// "Il modello <file> non ha spazio per le <n> scadenze del documento".
QString ScheduleShortMessage(const QString& modelPath, int instalments);

TScheduleLayout LayOutSchedule(const QList<ModelFieldRecord>& records, int instalments, const TFitsOnPage& fits,
                               int minimumPitch);

}  // namespace crv
