/*
 * Fits a model's due-date rows to the number of instalments a document has, by copying the last
 * row downwards and then into new columns. LayOutSchedule groups the records by the number
 * InstalmentOfField gives, measures rows with BoxOf and asks the caller's `fits` about each copied
 * field. It works on a copy of the records and reports in `placed` how far it got, from which the
 * caller can tell whether ScheduleShortMessage is due.
 */
#include "invoicing/engine/instalment_schedule.h"

#include <QFileInfo>
#include <QMap>
#include <algorithm>

#include "invoicing/engine/doc_text_helpers.h"
#include "invoicing/engine/document_data.h"
#include "invoicing/engine/printed_fields.h"

namespace crv {

namespace {

struct TRowBox {
  qint64 top = 0, bottom = 0, left = 0, right = 0;
};

// The box starts inside out, so the first field sets all four edges. The row must not be empty, or
// those extreme values would be returned.
TRowBox BoxOf(const QList<ModelFieldRecord>& records, const QList<int>& row) {
  TRowBox box{INT64_MAX, INT64_MIN, INT64_MAX, INT64_MIN};
  for (int i : row) {
    const ModelFieldRecord& r = records.at(i);
    box.top = std::min<qint64>(box.top, r.Top);
    box.bottom = std::max<qint64>(box.bottom, qint64(r.Top) + r.Height);
    box.left = std::min<qint64>(box.left, r.Left);
    box.right = std::max<qint64>(box.right, qint64(r.Left) + r.Width);
  }
  return box;
}

}  // namespace

int InstalmentOfField(const ModelFieldRecord& record) {
  if (!record.Stored() || !IsInstalmentField(record)) return 0;
  return std::max(0, TrailingNumber(record.Tabella.trimmed()));
}

QString ScheduleShortMessage(const QString& modelPath, int instalments) {
  return QStringLiteral("Il modello ") + QFileInfo(modelPath).fileName() + QStringLiteral(" non ha spazio per le ") +
         QString::number(instalments) + QStringLiteral(" scadenze del documento");
}

TScheduleLayout LayOutSchedule(const QList<ModelFieldRecord>& records, int instalments, const TFitsOnPage& fits,
                               int minimumPitch) {
  TScheduleLayout out;
  out.records = records;
  // The map is sorted by instalment, so its first and last keys are the lowest and highest rows of
  // the model.
  QMap<int, QList<int>> rows;  // instalment -> positions of its fields
  for (int i = 0; i < records.size(); ++i)
    if (const int n = InstalmentOfField(records.at(i)); n > 0) rows[n] << i;
  if (rows.isEmpty()) return out;
  out.hasSchedule = true;
  const int last = rows.lastKey();
  out.placed = std::min(instalments, last);
  const QList<int>& model = rows.value(last);
  const QString section = records.at(model.first()).Sez.trimmed();
  if (instalments <= last || (section != QLatin1String("T") && section != QLatin1String("P"))) return out;

  // Positions beyond what a page can hold are refused before a schedule is
  // laid out; the arithmetic is kept in 64 bits all the same.
  const TRowBox lastRow = BoxOf(records, model);
  // The pitch is the distance between the last two rows: tops at 100 and 112 give 12. If the row
  // before is missing or not higher up, the last row's height or minimumPitch serves, whichever is
  // larger. It is at least 1, so copies cannot land on each other.
  qint64 pitch = 0;
  if (rows.contains(last - 1)) pitch = lastRow.top - BoxOf(records, rows.value(last - 1)).top;
  if (pitch <= 0) pitch = std::max<qint64>(lastRow.bottom - lastRow.top, minimumPitch);
  pitch = std::max<qint64>(pitch, 1);
  const qint64 firstTop = BoxOf(records, rows.first()).top;
  const qint64 columnShift = (lastRow.right - lastRow.left) + pitch;

  // Moves the whole model row, keeping its fields' offsets to each other. One field that does not
  // fit rejects the row, and Tabella is renumbered so that the copy shows its own instalment.
  auto rowAt = [&](int instalment, int column, qint64 top, QList<ModelFieldRecord>* added) {
    added->clear();
    for (int i : model) {
      ModelFieldRecord r = records.at(i);
      const qint64 left = r.Left + column * columnShift, down = r.Top + (top - lastRow.top);
      if (left > INT32_MAX || down > INT32_MAX) return false;
      r.Left = qint32(left);
      r.Top = qint32(down);
      r.Tabella = QStringLiteral("SCA") + QString::number(instalment);
      if (!fits(r)) return false;
      *added << r;
    }
    return true;
  };

  QList<ModelFieldRecord> extra, row;
  int column = 0;
  qint64 top = lastRow.top;
  // With model rows at 100, 112 and 124 and room down to a top of 140, instalment 4 goes to 136, 5
  // would need 148 and so starts the next column at 100, and 6 follows at 112.
  for (int n = last + 1; n <= instalments; ++n) {
    bool placed = rowAt(n, column, top + pitch, &row);
    if (placed) {
      top += pitch;
    } else {
      // The column is full: the next one starts at the schedule's top.
      ++column;
      top = firstTop;
      placed = rowAt(n, column, top, &row);
    }
    // A row that does not fit even at the top of a new column ends the layout; `placed` keeps the
    // last instalment that got a row.
    if (!placed) break;
    extra << row;
    out.placed = n;
  }
  const int after = *std::max_element(model.begin(), model.end());
  for (int i = 0; i < extra.size(); ++i) out.records.insert(after + 1 + i, extra.at(i));
  return out;
}

}  // namespace crv
