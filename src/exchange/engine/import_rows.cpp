// The import's rows: read from the transfer, renumbered into this company
// and written, each as its table's own writers would stamp it.
#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "exchange/engine/import_run.h"
#include "exchange/engine/received_rows.h"
#include "exchange/engine/transfer_documents_check.h"
#include "exchange/engine/transfer_import_lists.h"
#include "exchange/engine/transfer_tables.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/side_record_kinds.h"

namespace crv {

namespace {

QString RowKey(const TransferRow& row) {
  QStringList key;
  for (const char* c : {"COD", "CODCAU", "IDDOC", "IDRIG", "NRIG"})
    if (row.columns.contains(QLatin1String(c)))
      key << QStringLiteral("%1=%2").arg(QLatin1String(c), row.Text(QLatin1String(c)));
  return key.join(QLatin1Char(' '));
}

}  // namespace

TMAdoConnection& ImportRun::Db() { return company.Connection(); }

QStringList ImportRun::CompanyColumns(const QString& table) {
  auto it = companyColumns.find(table);
  if (it == companyColumns.end()) it = companyColumns.insert(table, TableColumns(Db(), table));
  return *it;
}

bool ImportRun::CompanyHas(const QString& table, const QString& column, const QVariant& value) {
  Prepared find(Db(), QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, column));
  return find.Query({value}) && find.Row();
}

// ApplyRemapList for a prefill, which never fails: unmapped codes are left
// empty.
void ImportRun::PrefillRemap(TransferRow& row, const QString& list) { (void)ApplyRemapList(row, list, false); }

// Renumbers the listed columns of row. strict: an unmapped code fails
// (a damaged package); otherwise it is left empty (a register window's
// prefill).
Outcome ImportRun::ApplyRemapList(TransferRow& row, const QString& list, bool strict) {
  auto parsed = remapLists.constFind(list);
  if (parsed == remapLists.constEnd()) parsed = remapLists.insert(list, ParseRemapList(list));
  for (const auto& [column, rawMap] : *parsed) {
    if (!row.columns.contains(column)) continue;
    const QVariant value = row.Value(column);
    QString map = rawMap;
    if (map == QLatin1String("IDDOC") || map == QLatin1String("IDWIZ")) {
      const qint64 id = value.toLongLong();
      if (id == 0) continue;
      const StoredMapping m = LookupIdMap(map, id);
      qint64 dest = m.found ? m.dest.toLongLong() : 0;
      if (dest == 0 && column == QLatin1String("IDDOC") && strict)
        return Outcome::Failure(QStringLiteral("documento %1 senza identificativo assegnato").arg(id));
      const bool link = map == QLatin1String("IDDOC") && column != QLatin1String("IDDOC");
      if (link && strict && !m.found)
        if (Outcome r = AwaitDocument(id, &dest); !r) return r;
      // The sender deleted the linked document.
      if (dest < 0) dest = 0;
      if (dest == 0 && link)
        report->notes << QStringLiteral("%1 %2: collegamento %3 al documento %4 cancellato dal trasmittente, azzerato")
                             .arg(row.table, row.Text(QStringLiteral("IDDOC")), column)
                             .arg(id);
      row.Set(column, dest);
      continue;
    }
    const QString text = TrimmedText(value);
    if (text.isEmpty()) continue;
    if (map == QLatin1String("SOTTOC") && (text.startsWith(QLatin1String("C-")) || text.startsWith(QLatin1String("F-"))))
      map = QStringLiteral("CODANA");
    QString mapped;
    if (map == QLatin1String("CODANA")) {
      if (!text.startsWith(QLatin1String("C-")) && !text.startsWith(QLatin1String("F-"))) continue;
      const QString code = MappedCode(text.startsWith(QLatin1String("C-")) ? QStringLiteral("CLIENTI")
                                                                            : QStringLiteral("FORNITO"),
                                      text.mid(2));
      if (!code.isEmpty()) mapped = text.left(2) + code;
    } else {
      mapped = MappedCode(map, text);
    }
    if (mapped.isEmpty() && strict)
      return Outcome::Failure(QStringLiteral("%1 %2: codice %3 di %4 senza corrispondenza")
                                  .arg(row.table, column, text, map));
    row.Set(column, mapped);
  }
  return Outcome::Success();
}

// What a row becomes as this company writes it: no open-item flag where the
// receiver keeps none, no operation type whose records it does not take
// over, the import's stamp and mark, dated as the receiver dates.
void ImportRun::MarkImported(TransferRow& row) {
  const QString& table = row.table;
  // A receiver that keeps no open items takes no flag of them.
  if (company.Paracon().openItemsOff) {
    auto flags = openItemFlags.constFind(table);
    if (flags == openItemFlags.constEnd()) flags = openItemFlags.insert(table, OpenItemFlagsOf(table));
    for (const QString& flag : *flags)
      if (!row.Value(flag).isNull()) row.Set(flag, 0);
  }
  if (table == QLatin1String("GIOCON")) {
    const QString operation = row.Text(QStringLiteral("TIPOOPE"));
    if (operation == QLatin1String("30") || clearedOperations.contains(operation))
      row.Set(QStringLiteral("TIPOOPE"), QString());
  }
  if (CompanyColumns(table).contains(QLatin1String("FLAGTRASF")) && row.columns.contains(QLatin1String("FLAGTRASF"))) {
    const QDateTime now = stamp.isValid() ? stamp : company.Now();
    for (const char* c : {"NEWOP", "VAROP"})
      if (row.columns.contains(QLatin1String(c))) row.Set(QLatin1String(c), company.OperatorCode());
    for (const char* c : {"NEWDATA", "VARDAT"})
      if (row.columns.contains(QLatin1String(c))) row.Set(QLatin1String(c), now);
    row.Set(QStringLiteral("FLAGTRASF"), 3);
  }
  SetReceiverDatedColumns(row, year);
}

// The row inserted into the company table of the same name (the INSERT
// built once per table and columns), and what it moves noted.
Outcome ImportRun::InsertRow(const TransferRow& row) {
  const QString& table = row.table;
  auto& [columns, sql] = inserts[table];
  if (sql.isEmpty() || columns != row.columns) {
    QStringList marks;
    for (int i = 0; i < row.columns.size(); ++i) marks << QStringLiteral("?");
    columns = row.columns;
    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, row.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  }
  Prepared insert(Db(), sql);
  if (!insert.Execute(row.values))
    return FailureWithReason(QStringLiteral("%1 %2").arg(table, RowKey(row)), insert.Error());
  report->written[table] += 1;
  if (table.startsWith(QLatin1String("NEW"))) openItems.Note(table, [&](const QString& c) { return row.Value(c); });
  if (table == QLatin1String("MOVIVA")) {
    lastVatId = row.Value(QStringLiteral("IDDOC")).toLongLong();
    lastVatYear = row.Text(QStringLiteral("ANNO"));
    if (lastVatYear.isEmpty()) lastVatYear = YearStr(DateFromSql(row.Value(QStringLiteral("DATREG"))));
  }
  NoteWrittenPeriod(row);
  if (table == QLatin1String("MOVCON")) return AddToBalances(MovconRowOf(row));
  return Outcome::Success();
}

// The row written into the company table of the same name: the columns
// the transfer has, the import stamp, the renumbered codes and ids. A row
// of a document held beside the version here is kept as it would be
// written.
Outcome ImportRun::CopyImportedRow(TransferRow row, const QString& list) {
  const qint64 theirs = row.columns.contains(QLatin1String("IDDOC")) ? row.Value(QStringLiteral("IDDOC")).toLongLong() : 0;
  MarkImported(row);
  if (Outcome r = ApplyRemapList(row, list, true); !r) return r;
  const auto holding = theirs != 0 ? held.find(theirs) : held.end();
  if (holding != held.end()) {
    holding->rows << row;
    return Outcome::Success();
  }
  return InsertRow(row);
}

// Runs fn on every row of a transfer table (a cursor: memory stays flat).
Outcome ImportRun::ForEachRow(const QString& table, const QString& order,
                              const std::function<Outcome(TransferRow&)>& fn, const QString& where,
                              const QVariantList& params) {
  Prepared read(transfer, QStringLiteral("SELECT * FROM %1%2 ORDER BY %3")
                              .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order));
  if (!read.Query(params)) return FailureWithReason(table, read.Error());
  QStringList columns;
  for (int i = 0; i < read.ColumnCount(); ++i) columns << read.ColumnName(i).toUpper();
  for (; read.Row(); read.Next()) {
    TransferRow row{table, columns, {}};
    for (int i = 0; i < columns.size(); ++i) row.values << read.Value(i);
    if (Outcome r = fn(row); !r) return r;
  }
  if (!read.Error().isEmpty()) return FailureWithReason(table, read.Error());
  return Outcome::Success();
}

}  // namespace crv
