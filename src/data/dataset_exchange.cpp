/*
 * Moves records between two datasets, or between a dataset and a text file, reporting a failure as
 * false rather than letting a standard exception out. Export turns the records into one text and
 * writes it at the end. Import parses the whole file first, ties header names to fields by
 * position, then posts one record per row. Both splitting functions share ParseRecord, whose pos
 * carries the reading place from one record to the next. Nothing is rolled back: records posted
 * before a failure stay.
 */
#include "data/dataset_exchange.h"

#include <QFile>
#include <QFileInfo>

#include "data/dataset.h"
#include "data/disabled_controls.h"
#include "platform/codepage.h"

namespace crv {

// Driven by dest's fields, so source fields without a namesake there are passed over and dest
// fields without one keep what they hold.
bool CopyRecordFields(TDataSet& source, TDataSet& dest) {
  try {
    for (int i = 0; i < dest.FieldCount(); ++i) {
      TField* to = dest.Fields(i);
      if (to->Calculated()) continue;  // computed by the destination itself
      if (TField* from = source.FindField(to->FieldName())) to->SetValue(from->Value());
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool CopyAllRecords(TDataSet& source, TDataSet& dest) {
  try {
    source.First();
    const int count = source.RecordCount();
    for (int i = 0; i < count; ++i) {
      dest.Append();
      if (!CopyRecordFields(source, dest)) {
        // Drops the half-filled record; the ones posted before it remain in dest.
        dest.Cancel();
        return false;
      }
      dest.Post();
      source.Next();
    }
  } catch (const std::exception&) {
    if (dest.Active()) {
      // Cancel may itself throw, and that must not replace the false owed to the caller.
      try { dest.Cancel(); } catch (...) {}
    }
    return false;
  }
  return true;
}

namespace {

QString Quoted(const QString& value) {
  QString v = value;
  v.replace('"', QStringLiteral("\"\""));
  return '"' + v + '"';
}

bool NeedsQuotes(const QString& value) {
  return value.contains(';') || value.contains('"') || value.contains('\r') || value.contains('\n');
}

// Parses one record from text at pos (advanced past its line end).
QStringList ParseRecord(const QString& text, qsizetype& pos) {
  QStringList fields;
  QString cur;
  bool quoted = false, wasQuoted = false;
  const qsizetype n = text.size();
  auto finish = [&] {
    // Blanks inside quotes belong to the value, while those around an unquoted one do not.
    fields << (wasQuoted ? cur : cur.trimmed());
    cur.clear();
    wasQuoted = false;
  };
  while (pos < n) {
    const QChar c = text[pos];
    if (quoted) {
      if (c == '"') {
        // A doubled quote stands for one: "a""b" is read as a"b.
        if (pos + 1 < n && text[pos + 1] == '"') {
          cur += '"';
          pos += 2;
          continue;
        }
        // A closing quote only before a separator, a line end or the end;
        // elsewhere it is a quote written without escaping.
        qsizetype k = pos + 1;
        while (k < n && (text[k] == ' ' || text[k] == '\t')) ++k;
        // In "a"b";c the second quote is followed by b, so it is kept, and the third closes the
        // value, giving a"b. Jumping to k drops blanks between the closing quote and the
        // separator.
        if (k >= n || text[k] == ';' || text[k] == '\r' || text[k] == '\n') {
          quoted = false;
          pos = k;
          continue;
        }
        cur += c;
        ++pos;
        continue;
      }
      cur += c;
      ++pos;
      continue;
    }
    if (c == ';') {
      finish();
      ++pos;
      continue;
    }
    if (c == '\r' || c == '\n') {
      // CR LF counts as one line end, so it does not produce an extra blank record; a lone CR or
      // LF ends the record too.
      if (c == '\r' && pos + 1 < n && text[pos + 1] == '\n') ++pos;
      ++pos;
      finish();
      return fields;
    }
    // A quote opens a quoted value only when nothing but blanks came before it; in ab"c it is an
    // ordinary character.
    if (c == '"' && cur.trimmed().isEmpty() && !wasQuoted) {
      cur.clear();
      quoted = wasQuoted = true;
      ++pos;
      continue;
    }
    cur += c;
    ++pos;
  }
  // The last value has no separator after it: "a;" gives a and an empty value, and an empty text
  // gives one empty value.
  finish();
  return fields;
}

}  // namespace

QStringList SplitExchangeLine(const QString& line) {
  qsizetype pos = 0;
  return ParseRecord(line, pos);
}

// Each pass consumes at least one character, so the loop ends, and a line end closing the file
// adds no further record.
QList<QStringList> ReadExchangeRecords(const QString& text) {
  QList<QStringList> out;
  qsizetype pos = 0;
  while (pos < text.size()) out << ParseRecord(text, pos);
  return out;
}

bool ExportDataSetToCsv(TDataSet& ds, const QString& path) {
  DisabledControls quiet(ds);
  bool opened = false;
  bool ok = false;
  QFile file(path);
  try {
    if (!ds.Active()) {
      ds.Open();
      opened = true;
    }
    ds.CheckBrowseMode();
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      QStringList names;
      for (int i = 0; i < ds.FieldCount(); ++i) names << Quoted(ds.Fields(i)->FieldName());
      QString out = names.join(';') + QStringLiteral("\r\n");
      ds.First();
      const int count = ds.RecordCount();
      for (int r = 0; r < count; ++r) {
        QString line;
        for (int i = 0; i < ds.FieldCount(); ++i) {
          TField* f = ds.Fields(i);
          if (i > 0) line += ';';
          const QString text = f->AsString();
          // Text fields are quoted whatever they hold, others only when needed: 12 is written "12"
          // from a string field and 12 from a number field.
          if (f->DataType() == ftString || f->DataType() == ftFixedChar || f->DataType() == ftWideString ||
              NeedsQuotes(text))
            line += Quoted(text);
          else
            line += text;
        }
        out += line + QStringLiteral("\r\n");
        ds.Next();
      }
      // Flushing here brings a failure to write buffered data into the result, which closing the
      // file would not report.
      ok = file.write(EncodeText(out)) >= 0 && file.flush();
    }
  } catch (const std::exception&) {
    ok = false;
  }
  file.close();
  // A dataset the caller had open stays open; a failure to close does not change the result.
  if (opened) {
    try { ds.Close(); } catch (...) {}
  }
  return ok;
}

bool ImportCsvToDataSet(TDataSet& ds, const QString& path, int mode) {
  // A missing or unreadable file is turned away before the dataset is touched, which matters in
  // mode 0, where its records are deleted.
  if (!QFileInfo::exists(path)) return false;
  QString text;
  if (!ReadTextFile(path, text)) return false;
  DisabledControls quiet(ds);
  bool opened = false;
  bool ok = true;
  try {
    if (!ds.Active()) {
      ds.Open();
      opened = true;
    }
    ds.CheckBrowseMode();
    if (mode == 0) {
      ds.First();
      while (!ds.IsEmpty()) ds.Delete();
    }
    const QList<QStringList> records = ReadExchangeRecords(text);
    QStringList header = records.value(0);
    // Names after the first empty one are ignored: A;B;;C gives n = 2. An empty file gives n = 0
    // and no rows.
    int n = 0;  // the leading non-empty names
    while (n < header.size() && !header[n].isEmpty()) ++n;
    std::vector<TField*> targets;
    for (int k = 0; k < n; ++k) {
      TField* f = ds.FindField(header[k]);
      // A null holds the place of a column that is not to be written, so targets[k] still matches
      // values[k].
      targets.push_back(f && f->DataType() != ftAutoInc && !f->Calculated() ? f : nullptr);
    }
    for (int r = 1; r < records.size(); ++r) {
      const QStringList& values = records[r];
      if (values.size() == 1 && values[0].isEmpty()) continue;  // blank line
      if (mode == 2) ds.Insert();
      else ds.Append();
      try {
        for (int k = 0; k < n && k < values.size(); ++k)
          if (targets[k] && !values[k].isEmpty()) targets[k]->SetAsString(values[k]);
        ds.Post();
      } catch (...) {
        // The unfinished record is dropped before the error goes on to the outer catch, which ends
        // the import.
        ds.Cancel();
        throw;
      }
      // Stepping from the new record to the one it was put before keeps the file's order: A and B
      // inserted before X give A, B, X.
      if (mode == 2) ds.Next();
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (opened) {
    try { ds.Close(); } catch (...) {}
  }
  return ok;
}

}  // namespace crv
