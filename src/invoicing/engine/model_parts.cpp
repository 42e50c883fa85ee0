#include "invoicing/engine/model_parts.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "invoicing/engine/model_content.h"
#include "printing/engine/rect_index.h"

namespace crv {

namespace {

// The smallest distance between two rows: a text line on dot-matrix models.
int MinimumPitch(const TModelPrintPage& page) { return page.dotMatrix ? 18 : 1; }

// A row added to a part lies inside its section of the page and clear of
// every field of the model.
TFitsOnPage FitsClear(const QList<ModelFieldRecord>& records, const TModelPrintPage& page) {
  auto boxes = std::make_shared<TRectIndex>(page.dotMatrix ? 8 : 64);
  for (int i = 0; i < records.size(); ++i)
    if (const QRectF box = FieldPageBox(records[i], page); !box.isEmpty()) boxes->Add(box, i);
  return [boxes, page](const ModelFieldRecord& r) {
    if (!FieldInside(r, page)) return false;
    const QRectF box = FieldPageBox(r, page);
    return box.isEmpty() || !boxes->Meets(box);
  };
}

TRepeatedLayout LaidOut(const QList<ModelFieldRecord>& records, const TModelPrintPage& page, TRepeatedPart part,
                        int count) {
  return LayOutRepeated(records, part, count, FitsClear(records, page), MinimumPitch(page));
}

// Whether the model's fields still print as they do without the added
// rows: no field that prints whole without them, nor any added row of
// one, has a problem with them (a row of a field an old model cannot hold
// prints what fits, as its model row does).
bool AllWhole(const TRepeatedLayout& layout, const QStringList& before, const TModelPrintPage& page) {
  const QStringList problems = FieldContentProblems(layout.records, page);
  int original = 0;
  for (int i = 0; i < layout.records.size(); ++i) {
    const int source = layout.copyOf[i];
    const bool own = source < 0;
    if (!problems[i].isEmpty() && before.value(own ? original : source).isEmpty()) return false;
    if (own) ++original;
  }
  return true;
}

}  // namespace

TPartCapacity PartCapacity(const QList<ModelFieldRecord>& records, const TModelPrintPage& page, TRepeatedPart part) {
  const TRepeatedLayout most = LaidOut(records, page, part, MostOfPart(part));
  if (!most.repeats) return {};
  // The model's own lines print; a part whose lines skip one stops there.
  const int low = std::min(PartLinesOf(records, part).whole, most.placed);
  if (most.placed == low) return {true, low};
  // The rows for n are those for n + 1 less the last: the largest n whose
  // rows all print whole.
  const QStringList before = FieldContentProblems(records, page);
  int high = most.placed;
  if (AllWhole(most, before, page)) return {true, high};
  --high;
  int held = low;
  while (held < high) {
    const int n = (held + high + 1) / 2;
    if (AllWhole(LaidOut(records, page, part, n), before, page))
      held = n;
    else
      high = n - 1;
  }
  return {true, held};
}

Outcome LayOutDocumentParts(const QList<ModelFieldRecord>& records, const TModelPrintPage& page,
                            const QString& modelPath, const TPartCounts& counts, QList<ModelFieldRecord>* laidOut) {
  QList<ModelFieldRecord> out = records;
  for (TRepeatedPart part : kRepeatedParts) {
    const int count = counts.Of(part);
    const TRepeatedLayout layout = LaidOut(out, page, part, count);
    if (layout.Short(count) || (layout.Adds() && !AllWhole(layout, FieldContentProblems(out, page), page))) {
      const int capacity = std::min(layout.placed, PartCapacity(out, page, part).capacity);
      return Outcome::Failure(PartShortMessage(modelPath, records, part, count, capacity));
    }
    out = layout.records;
  }
  *laidOut = out;
  return Outcome::Success();
}

QString ModelPartLimits(const QString& modelPath, const QList<ModelFieldRecord>& records, const TModelPrintPage& page,
                        const TPartCounts& most) {
  QStringList limits;
  for (TRepeatedPart part : kRepeatedParts) {
    if (PartLinesOf(records, part).Gap()) continue;
    const TPartCapacity held = PartCapacity(records, page, part);
    if (!held.repeats || held.capacity >= std::min(most.Of(part), MostOfPart(part))) continue;
    limits << QStringLiteral("- i documenti con più di %1 %2: per stamparli ").arg(held.capacity).arg(PartName(part)) +
                  MorePartHint(records, part, held.capacity);
  }
  if (limits.isEmpty()) return {};
  return QStringLiteral("Il modello ") + QFileInfo(modelPath).fileName() + QStringLiteral(" non stampa:\n") +
         limits.join(QLatin1Char('\n'));
}

}  // namespace crv
