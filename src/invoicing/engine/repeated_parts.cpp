#include "invoicing/engine/repeated_parts.h"

#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QRegularExpression>
#include <algorithm>

#include "invoicing/engine/doc_text_helpers.h"
#include "invoicing/engine/document_data.h"
#include "invoicing/engine/printed_fields.h"

namespace crv {

namespace {

struct TRowBox {
  qint64 top = 0, bottom = 0, left = 0, right = 0;
};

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

// A column of the goods header's n-th VAT rate: its name and n.
const QRegularExpression& VatRateColumn() {
  static const QRegularExpression column(QStringLiteral("^(CIVA|DIVA|TOTIMP|TOTIVA)([1-9][0-9]*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
  return column;
}

bool IsGoodsHeader(const ModelFieldRecord& r) {
  return r.TipoRec.trimmed().toUpper() == QLatin1String("L") && SlotTables(r.Tabella) == QStringList{"TMAG"};
}

// The field of row `n` made from a field of the last row.
ModelFieldRecord AsRepetition(ModelFieldRecord r, TRepeatedPart part, int n) {
  if (part == TRepeatedPart::Instalments) {
    r.Tabella = QStringLiteral("SCA") + QString::number(n);
    return r;
  }
  const QRegularExpressionMatch m = VatRateColumn().match(r.NomeCampo.trimmed());
  r.NomeCampo = m.captured(1).toUpper() + QString::number(n);
  // The element's name stays apart from the model row's.
  r.Campo = r.Campo.trimmed() + QLatin1Char('.') + QString::number(n);
  return r;
}

// The field's column in its part, without the line's number: DATASC,
// TOTSC; CIVA, DIVA, TOTIMP, TOTIVA.
QString ColumnInPart(const ModelFieldRecord& r, TRepeatedPart part) {
  if (part == TRepeatedPart::Instalments) return r.NomeCampo.trimmed().toUpper();
  return VatRateColumn().match(r.NomeCampo.trimmed()).captured(1).toUpper();
}

// The lines of a part: the fields of each, and every column some line has,
// in the order of the last line's fields and then of the model's.
struct TLines {
  QMap<int, QList<int>> rows;  // n -> positions of its fields
  QStringList columns;
  QMap<QString, int> sample;   // column -> a field of it
  QSet<QString> ColumnsOf(const QList<ModelFieldRecord>& records, TRepeatedPart part, int n) const {
    QSet<QString> present;
    for (int i : rows.value(n)) present.insert(ColumnInPart(records[i], part));
    return present;
  }
};

TLines LinesOf(const QList<ModelFieldRecord>& records, TRepeatedPart part) {
  TLines lines;
  for (int i = 0; i < records.size(); ++i)
    if (const int n = RepetitionOfField(records[i], part); n > 0) lines.rows[n] << i;
  if (lines.rows.isEmpty()) return lines;
  QList<int> order = lines.rows.last();
  for (const QList<int>& row : lines.rows) order << row;
  for (int i : order) {
    const QString column = ColumnInPart(records[i], part);
    if (lines.columns.contains(column)) continue;
    lines.columns << column;
    lines.sample.insert(column, i);
  }
  return lines;
}

// The fields line `n` lacks (all of them when it is missing), as "SCA13
// DATASC e TOTSC" or "TMag1 CIVA4, DIVA4, TOTIMP4 e TOTIVA4".
QString LineFields(const QList<ModelFieldRecord>& records, TRepeatedPart part, int n) {
  const TLines lines = LinesOf(records, part);
  if (lines.rows.isEmpty()) return {};
  const QSet<QString> present = lines.ColumnsOf(records, part, n);
  QStringList names;
  QString table;
  for (const QString& column : lines.columns) {
    if (present.contains(column)) continue;
    const ModelFieldRecord r = AsRepetition(records[lines.sample.value(column)], part, n);
    table = r.Tabella.trimmed();
    names << r.NomeCampo.trimmed();
  }
  if (names.isEmpty()) return {};
  const QString last = names.takeLast();
  const QString listed = names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
  return table + QLatin1Char(' ') + listed;
}

}  // namespace

int MostOfPart(TRepeatedPart part) { return part == TRepeatedPart::Instalments ? kManyInstalments : kVatRates; }

QString OneOfPart(TRepeatedPart part) {
  return part == TRepeatedPart::Instalments ? QStringLiteral("scadenza") : QStringLiteral("aliquota IVA");
}

QString PartName(TRepeatedPart part) {
  return part == TRepeatedPart::Instalments ? QStringLiteral("scadenze") : QStringLiteral("aliquote IVA");
}

int RepetitionOfField(const ModelFieldRecord& r, TRepeatedPart part) {
  if (!r.Stored()) return 0;
  if (part == TRepeatedPart::Instalments)
    return IsInstalmentField(r) ? std::max(0, TrailingNumber(r.Tabella.trimmed())) : 0;
  if (!IsGoodsHeader(r)) return 0;
  const QRegularExpressionMatch m = VatRateColumn().match(r.NomeCampo.trimmed());
  return m.hasMatch() ? m.captured(2).toInt() : 0;
}

TPartLines PartLinesOf(const QList<ModelFieldRecord>& records, TRepeatedPart part) {
  const TLines lines = LinesOf(records, part);
  TPartLines out;
  if (lines.rows.isEmpty()) return out;
  out.repeats = true;
  out.last = lines.rows.lastKey();
  while (out.whole < out.last && lines.ColumnsOf(records, part, out.whole + 1).size() == lines.columns.size())
    ++out.whole;
  return out;
}

QString MorePartHint(const QList<ModelFieldRecord>& records, TRepeatedPart part, int capacity) {
  if (capacity < PartLinesOf(records, part).last)
    return QStringLiteral("aggiungere al modello i campi che mancano alla riga %1 delle %2 (")
               .arg(capacity + 1)
               .arg(PartName(part)) +
           LineFields(records, part, capacity + 1) + QLatin1Char(')');
  const QString row = part == TRepeatedPart::Instalments ? QStringLiteral("le righe delle scadenze seguenti")
                                                         : QStringLiteral("le righe delle aliquote seguenti");
  return QStringLiteral("aggiungere al modello ") + row + QStringLiteral(" (campi ") +
         LineFields(records, part, capacity + 1) +
         QStringLiteral(" ...) o lasciare libero lo spazio sotto e accanto all'ultima riga");
}

QString PartShortMessage(const QString& modelPath, const QList<ModelFieldRecord>& records, TRepeatedPart part,
                         int count, int capacity) {
  const bool gap = capacity < PartLinesOf(records, part).last;
  return QStringLiteral("Il modello ") + QFileInfo(modelPath).fileName() +
         (gap ? QStringLiteral(" non stampa le ") : QStringLiteral(" non ha spazio per le ")) +
         QString::number(count) + QLatin1Char(' ') + PartName(part) + QStringLiteral(" del documento: ne stampa ") +
         QString::number(capacity) + QStringLiteral("; ") + MorePartHint(records, part, capacity);
}

QString PartGapMessage(const QString& modelPath, const QList<ModelFieldRecord>& records) {
  QStringList gaps;
  for (TRepeatedPart part : kRepeatedParts) {
    const TPartLines lines = PartLinesOf(records, part);
    if (!lines.Gap()) continue;
    const QString printed = lines.whole == 0
                                ? QStringLiteral("non stampa i documenti con %1").arg(PartName(part))
                                : QStringLiteral("stampa solo i documenti fino a %1 %2")
                                      .arg(lines.whole)
                                      .arg(lines.whole == 1 ? OneOfPart(part) : PartName(part));
    gaps << QStringLiteral("Il modello %1 salta la riga %2 delle %3 (mancano i campi %4): %5")
                .arg(QFileInfo(modelPath).fileName())
                .arg(lines.whole + 1)
                .arg(PartName(part), LineFields(records, part, lines.whole + 1), printed);
  }
  return gaps.join(QLatin1Char('\n'));
}

QString PartRepeatMessage(const QString& modelPath, const QList<ModelFieldRecord>& records) {
  QStringList repeats;
  const QList<int> copyOf = CopiesOf(records);
  for (TRepeatedPart part : kRepeatedParts) {
    const TLines lines = LinesOf(records, part);
    for (auto line = lines.rows.cbegin(); line != lines.rows.cend(); ++line) {
      // A copy standing on its field is told as a copy (model_content.h).
      QMap<QString, int> placed;
      QString table;
      for (int i : line.value())
        if (copyOf[i] < 0) {
          ++placed[ColumnInPart(records[i], part)];
          table = records[i].Tabella.trimmed();
        }
      QStringList twice;
      for (auto column = placed.cbegin(); column != placed.cend(); ++column)
        if (column.value() > 1)
          for (int i : line.value())
            if (ColumnInPart(records[i], part) == column.key()) {
              twice << records[i].NomeCampo.trimmed();
              break;
            }
      if (twice.isEmpty()) continue;
      const QString last = twice.takeLast();
      const QString fields = twice.isEmpty() ? last : twice.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
      repeats << QStringLiteral("Il modello %1 ripete in un altro punto la riga %2 delle %3 (campi %4 %5): "
                                "ogni documento la stampa due volte")
                     .arg(QFileInfo(modelPath).fileName())
                     .arg(line.key())
                     .arg(PartName(part), table, fields);
    }
  }
  return repeats.join(QLatin1Char('\n'));
}

TRepeatedLayout LayOutRepeated(const QList<ModelFieldRecord>& records, TRepeatedPart part, int count,
                               const TFitsOnPage& fits, int minimumPitch) {
  TRepeatedLayout out;
  out.records = records;
  out.copyOf = QList<int>(records.size(), -1);
  const TPartLines lines = PartLinesOf(records, part);
  if (!lines.repeats) return out;
  out.repeats = true;
  const QMap<int, QList<int>> rows = LinesOf(records, part).rows;
  const int last = lines.last;
  // A line missing before the last stops the part there: nothing is added
  // after a part whose own lines skip one.
  out.placed = std::min(count, lines.whole);
  // The fields a new row repeats: the last line's own, not the copies a
  // damaged file repeats of one (they would print over it).
  QList<int> model;
  {
    const QList<int> copyOf = CopiesOf(records);
    for (int i : rows.value(last))
      if (copyOf[i] < 0) model << i;
  }
  const QString section = records.at(model.first()).Sez.trimmed();
  if (count <= last || lines.Gap() || (section != QLatin1String("T") && section != QLatin1String("P"))) return out;

  // Positions beyond what a page can hold are refused before a part is laid
  // out; the arithmetic is kept in 64 bits all the same.
  const TRowBox lastRow = BoxOf(records, model);
  // The part's lines as they stand on the page, whatever their numbers: the
  // rows added continue below the lowest, as far apart as it is from the
  // line above it, and a further column starts at the topmost.
  QList<qint64> tops;
  for (const QList<int>& line : rows) tops << BoxOf(records, line).top;
  std::sort(tops.begin(), tops.end());
  tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
  const qint64 lowest = tops.last(), firstTop = tops.first();
  qint64 pitch = tops.size() > 1 ? lowest - tops.at(tops.size() - 2) : 0;
  if (pitch <= 0) pitch = std::max<qint64>(lastRow.bottom - lastRow.top, minimumPitch);
  pitch = std::max<qint64>(pitch, 1);
  const qint64 columnShift = (lastRow.right - lastRow.left) + pitch;

  QList<ModelFieldRecord> extra, row;
  QList<int> extraSources, sources;
  auto rowAt = [&](int n, int column, qint64 top, QList<ModelFieldRecord>* added) {
    added->clear();
    sources.clear();
    for (int i : model) {
      ModelFieldRecord r = AsRepetition(records.at(i), part, n);
      const qint64 left = r.Left + column * columnShift, down = r.Top + (top - lastRow.top);
      if (left > INT32_MAX || down > INT32_MAX) return false;
      r.Left = qint32(left);
      r.Top = qint32(down);
      if (!fits(r)) return false;
      *added << r;
      sources << i;
    }
    return true;
  };


  int column = 0;
  qint64 top = lowest;
  for (int n = last + 1; n <= count; ++n) {
    bool placed = rowAt(n, column, top + pitch, &row);
    if (placed) {
      top += pitch;
    } else {
      // The column is full: the next one starts at the part's top.
      ++column;
      top = firstTop;
      placed = rowAt(n, column, top, &row);
    }
    if (!placed) break;
    extra << row;
    extraSources << sources;
    out.placed = n;
  }
  const int after = *std::max_element(model.begin(), model.end());
  for (int i = 0; i < extra.size(); ++i) {
    out.records.insert(after + 1 + i, extra.at(i));
    out.copyOf.insert(after + 1 + i, extraSources.at(i));
  }
  return out;
}

}  // namespace crv
