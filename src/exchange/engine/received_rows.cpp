/*
 * Turns the rows of a received document into text and back, compares them with what the company
 * holds, and writes them in place of the held version. HeldRowsOf reads what HeldRowsText
 * produced; WriteHeldRows takes such a list, removes the document stored under the same id,
 * inserts the rows and then brings period marks, open items and ticks in line. RowsAlreadyHere
 * changes nothing and tells whether the stored rows match already. The order of the rows matters:
 * a VAT document is recognised by MOVIVA being the first row's table.
 */
#include "exchange/engine/received_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "data/schema/upkeep_columns.h"
#include "entry/engine/document_removal.h"
#include "exchange/engine/received_open_items.h"
#include "exchange/engine/transfer_tables.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/journal_line_ticks.h"
#include "ledger/engine/period_marks.h"

namespace crv {

namespace {

// Who wrote a row and when, and this company's own ticks: not what a
// document holds.
bool Compared(const QString& column) {
  static const QStringList kOwn = {"NEWOP", "NEWDATA", "VAROP", "VARDAT", "VARWEB",
                                   "FLAGTRASF", "STATMODE", "STATOP", "OKSPUNTA"};
  return !kOwn.contains(column);
}

// A value as both ends compare it: a number by its value, whatever type it
// was stored or kept in, a text trimmed.
QString Normal(const QVariant& v) {
  // Null gets a mark of its own, so that it differs from an empty text and from zero.
  if (v.isNull() || !v.isValid()) return QStringLiteral("\x01");
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      // Fifteen significant digits hide the rounding noise of a double: an integer 5 and a real
      // 5.0 both give 5, and 0.1 + 0.2 gives 0.3.
      return QString::number(v.toDouble(), 'g', 15);
    default:
      return v.toString().trimmed();
  }
}

}  // namespace

// The text is a compact JSON array with one object per row: t the table, c the column names, v the
// values. Names and values are matched by position, so the two arrays must keep the same order and
// length.
QString HeldRowsText(const QList<TransferRow>& rows) {
  QJsonArray out;
  for (const TransferRow& row : rows) {
    QJsonObject r;
    r.insert(QStringLiteral("t"), row.table);
    r.insert(QStringLiteral("c"), QJsonArray::fromStringList(row.columns));
    QJsonArray values;
    for (const QVariant& v : row.values) {
      // Dates as the data layer stores them.
      if (v.typeId() == QMetaType::QDateTime)
        values.append(SqlDateTime(v.toDateTime()));
      else if (v.typeId() == QMetaType::QDate)
        values.append(SqlDate(v.toDate()));
      else
        values.append(v.isNull() ? QJsonValue() : QJsonValue::fromVariant(v));
    }
    r.insert(QStringLiteral("v"), values);
    out.append(r);
  }
  return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

QList<TransferRow> HeldRowsOf(const QString& text) {
  QList<TransferRow> rows;
  // Text that is not JSON yields a document without an array, hence an empty list, which
  // WriteHeldRows refuses.
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  for (const QJsonValue& item : doc.array()) {
    const QJsonObject r = item.toObject();
    TransferRow row;
    row.table = r.value(QStringLiteral("t")).toString();
    for (const QJsonValue& c : r.value(QStringLiteral("c")).toArray()) row.columns << c.toString();
    for (const QJsonValue& v : r.value(QStringLiteral("v")).toArray()) {
      QVariant value = v.toVariant();
      // Whole numbers come back as the integers they were.
      if (v.isDouble() && v.toDouble() == double(qint64(v.toDouble()))) value = qint64(v.toDouble());
      row.values << value;
    }
    // One malformed row discards the whole list, since part of a document must not be written as
    // if it were complete.
    if (row.table.isEmpty() || row.columns.size() != row.values.size()) return {};
    rows << row;
  }
  return rows;
}

TMovconRow MovconRowOf(const TransferRow& row) {
  TMovconRow m;
  m.IDDOC = row.Value(QStringLiteral("IDDOC")).toLongLong();
  m.IDRIG = row.Value(QStringLiteral("IDRIG")).toInt();
  m.DATREG = DateFromSql(row.Value(QStringLiteral("DATREG")));
  m.ANNO = row.Text(QStringLiteral("ANNO"));
  m.MESE = row.Text(QStringLiteral("MESE"));
  m.CODCENTRO = row.Text(QStringLiteral("CODCENTRO"));
  m.KEYCONTO = row.Text(QStringLiteral("KEYCONTO"));
  m.DARE = Currency::FromDouble(row.Value(QStringLiteral("DARE")).toDouble());
  m.AVERE = Currency::FromDouble(row.Value(QStringLiteral("AVERE")).toDouble());
  m.UNIPRO = row.Text(QStringLiteral("UNIPRO"));
  m.NOTE = row.Text(QStringLiteral("NOTE"));
  // OKFISC and OKINI become flags, true for any nonzero number, whereas OKPROVV keeps its number.
  m.OKFISC = row.Value(QStringLiteral("OKFISC")).toInt() != 0;
  m.OKINI = row.Value(QStringLiteral("OKINI")).toInt() != 0;
  m.OKPROVV = row.Value(QStringLiteral("OKPROVV")).toInt();
  return m;
}

Outcome WriteHeldRows(CompanyContext& company, qint64 here, const QList<TransferRow>& rows) {
  if (rows.isEmpty()) return Outcome::Failure(QStringLiteral("Versione ricevuta non leggibile"));
  TMAdoConnection& db = company.Connection();
  const bool vat = rows.front().table == QLatin1String("MOVIVA");
  // What is written keeps the stamps it was received with.
  WritingReceived received(company);
  TickedJournalLines ticks;
  // The ticks are read before the old lines are deleted and restored after the new ones are in;
  // read any later, there would be no old lines to take them from.
  if (Outcome r = KeepJournalLineTicks(company, here, &ticks); !r) return r;
  bool held = false, heldVat = false;
  {
    Prepared find(db, QStringLiteral("SELECT (SELECT count(*) FROM GIOCON WHERE IDDOC = ?1), (SELECT count(*) FROM "
                                     "MOVIVA WHERE IDDOC = ?1)"));
    if (!find.Query({here}) || !find.Row()) return FailureWithReason(QStringLiteral("GIOCON"), find.Error());
    held = find.Int(0) > 0 || find.Int(1) > 0;
    heldVat = find.Int(1) > 0;
  }
  DocumentEdit edit(company, here, BookContent::Both);
  if (!edit.Opened()) return edit.Refusal();
  if (held) {
    // The kind of removal follows what is stored here, not what arrived, so a journal entry can
    // give way to a VAT document and the other way round. When nothing is stored under the id, the
    // removal is skipped.
    const Outcome removed = heldVat ? DeleteVatDocument(company, edit, nullptr, QStringLiteral("LAST.IDDOC.IVA"),
                                                        DocumentRemoval::Replaced)
                                    : DeleteJournalEntry(company, edit, nullptr, nullptr, DocumentRemoval::Replaced);
    if (!removed)
      return FailureWithReason(QStringLiteral("IDDOC=%1: eliminazione della versione precedente non riuscita").arg(here),
                               removed);
  }
  ReceivedOpenItems openItems;
  for (const TransferRow& row : rows) {
    QStringList marks;
    for (int i = 0; i < row.columns.size(); ++i) marks << QStringLiteral("?");
    Prepared insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(row.table, row.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    if (!insert.Execute(row.values))
      return FailureWithReason(QStringLiteral("%1 IDDOC=%2").arg(row.table).arg(here), insert.Error());
    // Rows of tables whose name starts with NEW are just collected here; Settle needs the whole
    // document written first, as a payment and what it pays may come in either order.
    if (row.table.startsWith(QLatin1String("NEW")))
      openItems.Note(row.table, [&](const QString& c) { return row.Value(c); });
    // The balances move line by line, each time after the line's own insert has succeeded.
    if (row.table == QLatin1String("MOVCON"))
      if (Outcome r = MOVCONAfterPost(company, MovconRowOf(row)); !r) return r;
  }
  PeriodMarks marks;
  // Only the VAT marking hangs on the if; the journal period is marked for both kinds of document.
  if (vat)
    MarkVatDocumentPeriodOf(company, here, marks);
  MarkJournalPeriodOf(company, here, marks);
  if (Outcome r = ApplyPeriodMarks(company, marks); !r) return r;
  if (Outcome r = openItems.Settle(company); !r) return r;
  if (Outcome r = RestoreJournalLineTicks(edit, ticks); !r) return r;
  return edit.Close();
}

// Each table is compared as a list of row texts, and the first one that differs ends the work with
// *same still false. An empty list of rows never counts as held.
Outcome RowsAlreadyHere(TMAdoConnection& company, qint64 here, const QList<TransferRow>& rows, bool* same) {
  *same = false;
  // The tables every document travels with, and those the rows hold.
  QStringList tables = {QStringLiteral("GIOCON"), QStringLiteral("MOVCON")};
  if (!rows.isEmpty() && rows.front().table == QLatin1String("MOVIVA"))
    tables << QStringLiteral("MOVIVA") << QStringLiteral("RIGIVA");
  for (const TransferRow& row : rows)
    if (!tables.contains(row.table)) tables << row.table;
  for (const QString& table : tables) {
    QStringList columns;
    for (const TransferRow& row : rows)
      if (row.table == table)
        for (const QString& c : row.columns)
          if (Compared(c) && !columns.contains(c)) columns << c;
    // No received row names a column of this table, so the company's own columns are used. With
    // nothing on the received side, a single stored row is enough to make the difference.
    if (columns.isEmpty()) {
      const QStringList own = CompanyUpkeepColumnsOf(table);
      for (const QString& c : TableColumns(company, table))
        if (Compared(c) && !own.contains(c)) columns << c;
    }
    if (columns.isEmpty()) continue;
    QStringList ours, theirs;
    for (const TransferRow& row : rows) {
      if (row.table != table) continue;
      QStringList cells;
      for (const QString& c : columns) cells << Normal(row.Value(c));
      // The separator keeps the cells apart: without it 1 and 23 would give the same text as 12
      // and 3.
      theirs << cells.join(QChar(0x1f));
    }
    QList<QVariantList> stored;
    if (!company.Select(QStringLiteral("SELECT %1 FROM %2 WHERE IDDOC = ?").arg(columns.join(QLatin1Char(',')), table),
                        {here}, &stored))
      return FailureWithReason(table, company.LastError());
    for (const QVariantList& r : stored) {
      QStringList cells;
      for (const QVariant& v : r) cells << Normal(v);
      ours << cells.join(QChar(0x1f));
    }
    // Sorting makes the stored order irrelevant, while a row present twice on one side and once on
    // the other still counts as a difference.
    ours.sort();
    theirs.sort();
    if (ours != theirs) return Outcome::Success();
  }
  *same = !rows.isEmpty();
  return Outcome::Success();
}

}  // namespace crv
