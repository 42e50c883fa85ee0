#include "invoicing/engine/repeated_parts.h"

#include <QFileInfo>
#include <QMap>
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

// The fields of the row of `n`, as "SCA13 DATASC e TOTSC" or "TMag1 CIVA4,
// DIVA4, TOTIMP4 e TOTIVA4".
QString RowFields(const QList<ModelFieldRecord>& records, TRepeatedPart part, int n) {
  QMap<int, QList<int>> rows;
  for (int i = 0; i < records.size(); ++i)
    if (const int k = RepetitionOfField(records[i], part); k > 0) rows[k] << i;
  if (rows.isEmpty()) return {};
  QStringList names;
  QString table;
  for (int i : rows.last()) {
    const ModelFieldRecord r = AsRepetition(records[i], part, n);
    table = r.Tabella.trimmed();
    if (!names.contains(r.NomeCampo.trimmed())) names << r.NomeCampo.trimmed();
  }
  const QString last = names.takeLast();
  const QString listed = names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
  return table + QLatin1Char(' ') + listed;
}

}  // namespace

int MostOfPart(TRepeatedPart part) { return part == TRepeatedPart::Instalments ? kManyInstalments : kVatRates; }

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

QString MorePartHint(const QList<ModelFieldRecord>& records, TRepeatedPart part, int capacity) {
  const QString row = part == TRepeatedPart::Instalments ? QStringLiteral("le righe delle scadenze seguenti")
                                                         : QStringLiteral("le righe delle aliquote seguenti");
  return QStringLiteral("aggiungere al modello ") + row + QStringLiteral(" (campi ") +
         RowFields(records, part, capacity + 1) +
         QStringLiteral(" ...) o lasciare libero lo spazio sotto e accanto all'ultima riga");
}

QString PartShortMessage(const QString& modelPath, const QList<ModelFieldRecord>& records, TRepeatedPart part,
                         int count, int capacity) {
  return QStringLiteral("Il modello ") + QFileInfo(modelPath).fileName() + QStringLiteral(" non ha spazio per le ") +
         QString::number(count) + QLatin1Char(' ') + PartName(part) + QStringLiteral(" del documento: ne stampa ") +
         QString::number(capacity) + QStringLiteral("; ") + MorePartHint(records, part, capacity);
}

TRepeatedLayout LayOutRepeated(const QList<ModelFieldRecord>& records, TRepeatedPart part, int count,
                               const TFitsOnPage& fits, int minimumPitch) {
  TRepeatedLayout out;
  out.records = records;
  out.copyOf = QList<int>(records.size(), -1);
  QMap<int, QList<int>> rows;  // n -> positions of its fields
  for (int i = 0; i < records.size(); ++i)
    if (const int n = RepetitionOfField(records.at(i), part); n > 0) rows[n] << i;
  if (rows.isEmpty()) return out;
  out.repeats = true;
  const int last = rows.lastKey();
  out.placed = std::min(count, last);
  const QList<int>& model = rows.value(last);
  const QString section = records.at(model.first()).Sez.trimmed();
  if (count <= last || (section != QLatin1String("T") && section != QLatin1String("P"))) return out;

  // Positions beyond what a page can hold are refused before a part is laid
  // out; the arithmetic is kept in 64 bits all the same.
  const TRowBox lastRow = BoxOf(records, model);
  qint64 pitch = 0;
  if (rows.contains(last - 1)) pitch = lastRow.top - BoxOf(records, rows.value(last - 1)).top;
  if (pitch <= 0) pitch = std::max<qint64>(lastRow.bottom - lastRow.top, minimumPitch);
  pitch = std::max<qint64>(pitch, 1);
  const qint64 firstTop = BoxOf(records, rows.first()).top;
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
  qint64 top = lastRow.top;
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
