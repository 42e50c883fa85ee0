/*
 * Works on tables and datasets as a whole: proposes the next code, writes a dataset's rows to a
 * text file, deletes movements by date and appends rows with lire amounts turned into euro. Code
 * numbering and deletion each have a form that finds its connection through DataControl and hands
 * over to one that takes the connection. The export builds each line from the visible fields
 * through the cell and padding helpers. Failures come back as an empty string or false.
 */
#include "data/table_tools.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <cmath>

#include "platform/codepage.h"
#include "common/program_identity.h"
#include "common/rounding.h"
#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/db_errors.h"
#include "data/disabled_controls.h"
#include "data/schema/ddl.h"

namespace crv {

QString NextNumericCode(const QString& table, int width) {
  if (!DataControl || width < 1) return QString();
  QString name;
  TMAdoConnection* connection = DataControl->ConnectionOfTable(table, &name);
  if (!connection) return QString();
  return NextNumericCodeOn(*connection, name, width);
}

QString NextNumericCodeOn(TMAdoConnection& connection, const QString& table, int width) {
  if (width < 1 || !connection.Connected()) return QString();
  QList<QVariantList> rows;
  if (!connection.Select("SELECT COUNT(*) AS N, MAX(INT(COD)) AS VCOD FROM " + QuoteIdentifier(table) +
                             " WHERE COD >= ? AND COD <= ?",
                         {"0", QString(20, '9')}, &rows) ||
      rows.isEmpty())
    return QString();
  const int count = rows[0].value(0).toInt();
  // On an empty table the maximum is null and reads as 0, so next is 1.
  const qint64 next = qint64(rows[0].value(1).toDouble()) + 1;
  // Zeros are put in front and the last width characters kept: width 4 and next 42 give "000042",
  // then "0042".
  const QString result = (QString(width, '0') + QString::number(next)).right(width);
  // The first code, "0001" at width 4, is given only while no code is in the range; otherwise the
  // answer is empty.
  if (count > 0 && result == QString(width - 1, '0') + "1") return QString();
  return result;
}

namespace {

bool IsDateType(TFieldType t) { return t == ftDate || t == ftDateTime; }

// A width set on the field wins; the fallbacks go by type, and 10 for dates is the length of
// dd/MM/yyyy.
int DisplayWidthOf(const TField& f) {
  if (f.DisplayWidth > 0) return f.DisplayWidth;
  if (IsTextType(f.DataType())) return f.Size() > 0 ? f.Size() : 20;
  if (IsDateType(f.DataType())) return 10;
  switch (f.DataType()) {
    case ftSmallint: return 6;
    case ftInteger: case ftAutoInc: case ftWord: return 11;
    default: return 10;
  }
}

// The picture "#.##": at most two decimals, no trailing zeros, no leading
// zero before the separator, and nothing at all for zero.
QString FormatHashPicture(double v) {
  // Whole hundredths keep the digits exact from here on. A value that rounds to zero leaves at the
  // next line, so it never shows as "-".
  const qint64 hundredths = std::llround(std::fabs(RoundHalfUp(2, v)) * 100);
  if (hundredths == 0) return QString();
  QString text = QString::number(hundredths / 100);
  if (text == "0") text.clear();
  qint64 frac = hundredths % 100;
  if (frac) {
    // Two digits are needed before the zeros are cut: 12.05 leaves 5, which must read "05", while
    // 0.5 leaves 50 and ends as "5" after the separator.
    QString digits = QStringLiteral("%1").arg(frac, 2, 10, QChar('0'));
    while (digits.endsWith('0')) digits.chop(1);
    text += QLocale().decimalPoint() + digits;
  }
  return v < 0 ? "-" + text : text;
}

QString CellText(const TField& f) {
  if (IsTextType(f.DataType())) return f.AsString();
  if (IsDateType(f.DataType())) {
    if (f.IsNull()) return QString();
    const QDate d = f.AsDateTime().date();
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
  }
  if (f.IsNull()) return QString();
  bool ok = false;
  const double v = f.Value().toDouble(&ok);
  return ok ? FormatHashPicture(v) : QString();
}

// A text longer than width is kept whole rather than cut, which pushes the rest of its line to the
// right.
QString Pad(const QString& text, int width, bool left) {
  if (text.size() >= width) return text;
  return left ? text.leftJustified(width) : text.rightJustified(width);
}

}  // namespace

// Mode 1 puts ';' between the fields; any other mode pads each to its display width, text and
// dates to the left, numbers to the right. An existing file is emptied on opening, even if a later
// write fails. The dataset is left on its first row.
bool WriteGridFile(TDataSet& ds, const QString& fileName, int mode) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  std::vector<TField*> fields;
  for (int i = 0; i < ds.FieldCount(); ++i)
    if (ds.Fields(i)->Visible) fields.push_back(ds.Fields(i));
  TField* last = ds.FieldCount() ? ds.Fields(ds.FieldCount() - 1) : nullptr;
  auto line = [&](const std::function<QString(TField&)>& text) {
    QString out;
    for (TField* f : fields) {
      const QString t = text(*f);
      if (mode == 1) {
        out += t;
        if (f != last) out += ';';
      } else {
        const bool left = IsTextType(f->DataType()) || IsDateType(f->DataType());
        out += Pad(t, DisplayWidthOf(*f), left) + ' ';
      }
    }
    return out + "\r\n";
  };
  // Written as the rows are walked: a long list never sits whole in memory.
  QByteArray bytes;
  bool written = true;
  auto flush = [&] {
    // After one failed write no other is tried, but the buffer is still emptied, so memory stays
    // bounded while the remaining rows are walked.
    written = written && file.write(bytes) == bytes.size();
    bytes.clear();
  };
  {
    DisabledControls quiet(ds);
    bytes += EncodeText(line([](TField& f) { return f.DisplayName(); }));
    ds.First();
    while (!ds.Eof()) {
      bytes += EncodeText(line([](TField& f) { return CellText(f); }));
      if (bytes.size() >= 1 << 16) flush();
      ds.Next();
    }
    ds.First();
  }
  flush();
  // Flushing here lets an error in the file's own buffer still reach the result.
  return written && file.flush();
}

QString ExportFileName(const QString& chosen, int filterIndex) {
  // Only the file's own name decides whether an extension is missing.
  if (QFileInfo(chosen).fileName().contains('.')) return chosen;
  return chosen + (filterIndex == 1 ? ".txt" : ".csv");
}

bool DeleteMovementsByDate(bool outside, const QDate& from, const QDate& to, const QStringList& sideTables) {
  if (!DataControl || !DataControl->DBDitta.Connected()) return false;
  return DeleteMovementsByDate(DataControl->DBDitta, outside, from, to, sideTables);
}

// Deletes the same date range from all the tables, or from none if one fails. Inside the range
// both end dates are deleted; outside, both are kept. An invalid date drops its bound, and with
// neither date valid there is no WHERE, so every row of these tables goes. With a bound, rows
// whose DATREG is null stay.
bool DeleteMovementsByDate(TMAdoConnection& db, bool outside, const QDate& from, const QDate& to,
                           const QStringList& sideTables) {
  QStringList conditions;
  QVariantList values;
  if (from.isValid()) {
    conditions << (outside ? "DATREG < ?" : "DATREG >= ?");
    values << from;
  }
  if (to.isValid()) {
    conditions << (outside ? "DATREG > ?" : "DATREG <= ?");
    values << to;
  }
  const QString where =
      conditions.isEmpty() ? QString() : " WHERE " + conditions.join(outside ? " OR " : " AND ");
  QStringList tables = QStringList{"GIOCON", "MOVCON", "MOVIVA", "RIGIVA"} + sideTables;
  if (QLatin1String(ProgramKind) == QLatin1String("CRVWIN")) tables << "RIGMAG" << "TMAG";
  if (!db.BeginNested()) return false;
  for (const QString& t : tables)
    if (!db.Execute("DELETE FROM " + QuoteIdentifier(t) + where, values)) {
      // The error is kept aside because the rollback runs on the same connection and may replace
      // it.
      const FailureText why = db.LastError();
      db.RollbackNested();
      db.SetLastError(why);
      return false;
    }
  return db.CommitNested();
}

// Divides by the fixed rate and rounds to cents: 1,000,000 lire give 516.46. A result that is not
// finite becomes 0.
double LireToEuro(double amount) {
  const double euro = amount / 1936.27;
  return std::isfinite(euro) ? RoundAmount(2, euro) : 0.0;
}

// Fills the current row if ds is already in edit or insert, else a new one, and posts it. Fields
// are matched by name, and those missing from the query or calculated are skipped. On a conversion
// error it returns before Post, with the fields set so far still in the open row.
bool AppendConvertedRow(TMAdoQuery& query, TDataSet& ds, const QString& fieldList,
                        bool inThousands, QString* why) {
  try {
    if (ds.State() != dsEdit && ds.State() != dsInsert) ds.Append();
    const int n = std::min(ds.FieldCount(), query.FieldCount());
    // The added ";" lets the last name of the list be found like the others.
    const QString list = fieldList + ";";
    for (int i = 0; i < n; ++i) {
      TField* target = ds.Fields(i);
      TField* source = query.FindField(target->FieldName());
      if (!source || target->Calculated()) continue;
      QVariant v = source->Value();
      if (!fieldList.isEmpty() && list.contains(target->FieldName() + ";")) {
        bool ok = true;
        const double lire = v.isValid() ? v.toDouble(&ok) : 0.0;
        if (!ok) {
          if (why) *why = target->FieldName() + " errore di conversione";
          return false;
        }
        // With inThousands, 5 stands for 5000 lire and is stored as 2.58; an invalid source value
        // is stored as 0.
        v = LireToEuro(inThousands ? lire * 1000 : lire);
      }
      target->SetValue(v);
    }
    ds.Post();
    return true;
  } catch (const std::exception&) {
    // An exception leaves why untouched, so only a conversion error carries a text.
    return false;
  }
}

}  // namespace crv
