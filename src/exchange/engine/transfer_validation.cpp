#include "exchange/engine/transfer_validation.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/schema/upkeep_columns.h"
#include "exchange/engine/awaited_documents.h"
#include "exchange/engine/transfer_deletions.h"
#include "exchange/engine/transfer_documents_check.h"
#include "exchange/engine/transfer_import_lists.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/engine/transfer_origins.h"
#include "exchange/engine/transfer_payments_check.h"
#include "exchange/engine/transfer_plan.h"
#include "exchange/engine/transfer_table_check.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

namespace {

const QString kRefused = QStringLiteral("File specificato non valido !\n");

// The registers a code column names, by map name.
bool IsCodeRegister(const QString& map) {
  static const QStringList registers = {"CAUIVA", "CAUCON", "CLIENTI", "FORNITO", "CENTRI", "UNIPRO", "CODRIT", "CODIVA"};
  return registers.contains(map);
}

// The first row of the query (its key columns then the offending value),
// described as "tabella T, riga K=v ...: what v"; empty when none.
FailureText FirstViolation(TMAdoConnection& db, const QString& table, const QString& valueColumn, const QString& where,
                           const QString& what) {
  const QStringList keys = PrimaryKeyColumns(db, table);
  QString select;
  for (const QString& k : keys) select += k + QStringLiteral(", ");
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT %1%2 FROM %3 WHERE %4 LIMIT 1").arg(select, valueColumn, table, where), {},
                 &rows))
    return ReasonWith(QStringLiteral("tabella ") + table + QStringLiteral(" non leggibile"), db.LastError());
  if (rows.isEmpty()) return {};
  QStringList key;
  for (int i = 0; i < keys.size(); ++i) key << keys[i] + QLatin1Char('=') + rows[0][i].toString();
  return QStringLiteral("tabella %1, riga %2: %3 %4").arg(table, key.join(QLatin1Char(' ')), what,
                                                            rows[0].last().toString().trimmed());
}

QString Blank(const QString& column) {
  return QStringLiteral("TRIM(IFNULL(CAST(%1 AS TEXT), '')) <> ''").arg(column);
}

QString In(const QString& value, const QString& table) {
  return QStringLiteral("TRIM(%1) IN (SELECT TRIM(COD) FROM %2)").arg(value, table);
}

// An account key: a customer "C-", a supplier "F-", else a sub-account.
QString AccountKnown(const QString& c) {
  return QStringLiteral("((%1 LIKE 'C-%' AND %2) OR (%1 LIKE 'F-%' AND %3) OR "
                        "(%1 NOT LIKE 'C-%' AND %1 NOT LIKE 'F-%' AND %4))")
      .arg(c, In(QStringLiteral("SUBSTR(%1, 3)").arg(c), QStringLiteral("CLIENTI")),
           In(QStringLiteral("SUBSTR(%1, 3)").arg(c), QStringLiteral("FORNITO")), In(c, QStringLiteral("SOTTOC")));
}

// A customer or supplier key; other values are taken as they are.
QString CounterpartKnown(const QString& c) {
  return QStringLiteral("((%1 LIKE 'C-%' AND %2) OR (%1 LIKE 'F-%' AND %3) OR "
                        "(%1 NOT LIKE 'C-%' AND %1 NOT LIKE 'F-%'))")
      .arg(c, In(QStringLiteral("SUBSTR(%1, 3)").arg(c), QStringLiteral("CLIENTI")),
           In(QStringLiteral("SUBSTR(%1, 3)").arg(c), QStringLiteral("FORNITO")));
}

FailureText CheckRows(TMAdoConnection& db, const ImportedRows& rows) {
  const QString table = QString::fromLatin1(rows.table);
  const QStringList columns = TableColumns(db, table);
  const QString header = QString::fromLatin1(rows.header);
  // Each condition a row breaks: the column named, the condition, what the
  // refusal says; the first condition any row breaks is the fault.
  QList<std::tuple<QString, QString, QString>> conditions;
  if (!header.isEmpty()) {
    const QString link = table == QLatin1String("CAUCONRIG") ? QStringLiteral("CODCAU") : QStringLiteral("IDDOC");
    const QString parentKey = table == QLatin1String("CAUCONRIG") ? QStringLiteral("COD") : QStringLiteral("IDDOC");
    QStringList found;
    for (const QString& parent : header.split(QLatin1Char('|')))
      found << QStringLiteral("%1 IN (SELECT %2 FROM %3)").arg(link, parentKey, parent);
    conditions.append({link, QStringLiteral("NOT (%1)").arg(found.join(" OR ")),
                       QStringLiteral("manca la testata %1 di").arg(QString(header).replace(QLatin1Char('|'), QStringLiteral(" o ")))});
  }
  for (const auto& [column, map] : ParseRemapList(QString::fromLatin1(rows.list))) {
    if (!columns.contains(column)) continue;
    QString known;
    if (map == QLatin1String("SOTTOC"))
      known = AccountKnown(column);
    else if (map == QLatin1String("CODANA"))
      known = CounterpartKnown(column);
    else if (IsCodeRegister(map))
      known = In(column, map);
    else
      continue;
    conditions.append({column, Blank(column) + QStringLiteral(" AND NOT ") + known,
                       column + QStringLiteral(" non presente nel trasferimento:")});
  }
  if (conditions.isEmpty()) return {};
  // One scan tells whether any row breaks any of them; only then are they
  // looked at one by one, to name the first.
  QStringList any;
  for (const auto& [column, condition, what] : conditions) any << QLatin1Char('(') + condition + QLatin1Char(')');
  bool ok = false;
  const QVariant broken =
      db.SelectValue(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table, any.join(QStringLiteral(" OR "))), {},
                     &ok);
  if (ok && broken.isNull()) return {};
  for (const auto& [column, condition, what] : conditions)
    if (const FailureText v = FirstViolation(db, table, column, condition, what); !v.isEmpty()) return v;
  return {};
}

// What PRAGMA integrity_check finds wrong in the file; empty when it
// answers "ok".
FailureText IntegrityFault(TMAdoConnection& db) {
  bool ok = false;
  const QString answer = db.SelectValue(QStringLiteral("PRAGMA integrity_check"), {}, &ok).toString();
  if (!ok) return db.LastError();
  return answer == QLatin1String("ok") ? QString() : answer;
}

Outcome CheckContents(TMAdoConnection& company, TMAdoConnection& transfer,
                      const std::function<Outcome(const FailureText&)>& refuseIn, QMap<qint64, QString>* refused,
                      const QString& receiverSite, TransferPlan* plan);

// The first fault of the rows: dated inside the period, every row with its
// header and the codes it names.
FailureText RowsFault(TMAdoConnection& transfer) {
  if (FailureText v = CheckTransferPeriod(transfer); !v.isEmpty()) return v;
  for (const ImportedRows& rows : kMasterRows)
    if (FailureText v = CheckRows(transfer, rows); !v.isEmpty()) return v;
  for (const ImportedRows& rows : DocumentRowsImported())
    if (FailureText v = CheckRows(transfer, rows); !v.isEmpty()) return v;
  return CheckRows(transfer, kMovconRows);
}

// check run on a connection of its own to path; nullopt when it cannot be
// opened (the caller then runs it on its own connection).
template <class Check, class Found = std::invoke_result_t<Check&, TMAdoConnection&>>
std::future<std::optional<Found>> Beside(const QString& path, Check check) {
  return std::async(std::launch::async, [path, check = std::move(check)]() mutable {
    TMAdoConnection own;
    return own.Open(path) ? std::optional<Found>(check(own)) : std::nullopt;
  });
}

// What a check run Beside found, or, when it could not open its
// connection, what it finds on db.
FailureText Answer(std::future<std::optional<FailureText>>& beside,
                   const std::function<FailureText(TMAdoConnection&)>& check, TMAdoConnection& db) {
  std::optional<FailureText> fault = beside.get();
  return fault ? *fault : check(db);
}

FailureText Answer(std::future<std::optional<FailureText>>& beside,
                   const std::function<FailureText(TMAdoConnection&, TMAdoConnection&)>& check,
                   TMAdoConnection& company, TMAdoConnection& transfer) {
  std::optional<FailureText> fault = beside.get();
  return fault ? *fault : check(company, transfer);
}

// The first fault of the mirror tables, in their order, each measured
// whole against the company's (CheckTableAgainstCompany).
FailureText TablesFault(TMAdoConnection& company, TMAdoConnection& transfer) {
  for (const QString& table : TransferMirrorTables())
    if (FailureText v = CheckTableAgainstCompany(company, transfer, table, false, true); !v.isEmpty()) return v;
  return {};
}

// TablesFault on connections of their own to the company and the transfer
// beside the caller's, the tables shared between two of them (the document
// tables are the check's longest reads; the company's side is only its
// tables' layout). nullopt when neither could open its connections.
std::future<std::optional<FailureText>> TablesBeside(const QString& companyPath, const QString& transferPath) {
  return std::async(std::launch::async, [companyPath, transferPath] {
    const QStringList& tables = TransferMirrorTables();
    std::vector<FailureText> faults(size_t(tables.size()));
    std::atomic<int> next{0}, firstFault{int(tables.size())};
    // Takes the next table until none is left; one after a table already
    // found at fault is not measured (that fault comes first).
    const auto measure = [&] {
      TMAdoConnection company, transfer;
      if (!company.Open(companyPath) || !transfer.Open(transferPath)) return false;
      for (int i = next++; i < tables.size(); i = next++) {
        if (i > firstFault) continue;
        faults[size_t(i)] = CheckTableAgainstCompany(company, transfer, tables[i], false, true);
        if (faults[size_t(i)].isEmpty()) continue;
        int seen = firstFault;
        while (i < seen && !firstFault.compare_exchange_weak(seen, i)) {
        }
      }
      return true;
    };
    std::future<bool> other = std::async(std::launch::async, measure);
    const bool mine = measure();
    if (!other.get() && !mine) return std::optional<FailureText>();
    for (const FailureText& fault : faults)
      if (!fault.isEmpty()) return std::optional<FailureText>(fault);
    return std::optional<FailureText>(FailureText());
  });
}

}  // namespace

Outcome ValidateTransferDatabase(TMAdoConnection& company, const QString& path, TMAdoConnection& transfer,
                                 QMap<qint64, QString>* refused, const QString& receiverSite, TransferPlan* plan) {
  if (refused) refused->clear();
  const QString name = QFileInfo(path).fileName();
  // A refusal keeps the kind of a read that failed (a file another station holds is busy).
  const auto refuse = [&](const FailureText& what) { return FailureWithReason(kRefused, what, QString()); };
  // What is wrong inside the database, after the file's name.
  const auto refuseIn = [&](const FailureText& what) { return refuse(ReasonWith(name, what)); };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return refuse(QStringLiteral("file ") + name + QStringLiteral(" non leggibile"));
  const QByteArray head = file.read(32);
  file.close();
  if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
    return refuse(QStringLiteral("archivio in formato Access non gestito: ") + name);
  if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
    return refuse(QStringLiteral("archivio ") + name + QStringLiteral(" non riconosciuto (posizione 0)"));
  if (!transfer.Open(path)) return refuse(ReasonWith(name, transfer.LastError()));
  // A first read, so that whatever the file's journal leaves is settled
  // before a second connection reads it.
  transfer.SelectValue(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
  // The integrity check, the longest single read, runs on a connection of
  // its own beside the tables' checks (the file is this run's own copy and
  // nobody writes it); its fault still comes first.
  std::future<std::optional<FailureText>> integrity = Beside(path, IntegrityFault);
  const Outcome rest = CheckContents(company, transfer, refuseIn, refused, receiverSite, plan);
  if (const FailureText fault = Answer(integrity, IntegrityFault, transfer); !fault.isEmpty())
    return refuse(ReasonWith(name + QStringLiteral(": controllo di integrità non superato"), fault));
  return rest;
}

namespace {

Outcome CheckContents(TMAdoConnection& company, TMAdoConnection& transfer,
                      const std::function<Outcome(const FailureText&)>& refuseIn, QMap<qint64, QString>* refused,
                      const QString& receiverSite, TransferPlan* plan) {
  bool ok = false;
  for (const QString& table : TransferMirrorTables() + QStringList{QStringLiteral("INFO")}) {
    const QStringList columns = TableColumns(transfer, table);
    if (columns.isEmpty()) return refuseIn(QStringLiteral("tabella ") + table + QStringLiteral(" mancante"));
    if (table == QLatin1String("INFO")) continue;
    const QStringList own = TableColumns(company, table);
    for (const QString& column : columns)
      if (!own.contains(column))
        return refuseIn(QStringLiteral("colonna %1.%2 sconosciuta a questo programma: aggiornare il programma prima "
                                     "di importare")
                          .arg(table, column));
  }
  if (transfer.SelectValue(QStringLiteral("SELECT COUNT(*) FROM INFO WHERE COD = '01'"), {}, &ok).toInt() != 1 || !ok)
    return refuseIn(QStringLiteral("tabella INFO: riga \"01\" mancante"));
  if (const FailureText v = CheckTransferMoment(transfer); !v.isEmpty()) return refuseIn(v);
  // The documents as this company's own writers would write them, in its
  // own year and at its own decimals (transfer_documents_check.h).
  const PostingYear year = ReceiverPostingYear(company);
  // The tables (measured whole), the rows' checks (the period and the
  // codes; the documents) read the file on connections of their own while
  // the deletions and origins are checked and the plan is built here, and
  // are answered in that order. A fault of the tables still comes first, as
  // each table must hold up whole before its rows are read as the company
  // would read them: what the other checks found is then set aside.
  // (A future of std::async waits for its work when it goes.)
  std::future<std::optional<FailureText>> tables = TablesBeside(company.FileName(), transfer.FileName());
  std::future<std::optional<PackageDocumentsCheck>> judged =
      Beside(transfer.FileName(), [year](TMAdoConnection& own) { return CheckTransferDocuments(own, year); });
  std::future<std::optional<FailureText>> rows = Beside(transfer.FileName(), RowsFault);
  FailureText carried = CheckReceivedDeletions(company, transfer);
  if (carried.isEmpty()) carried = CheckReceivedOrigins(company, transfer, receiverSite);
  if (carried.isEmpty()) carried = CheckCarriedTable(company, transfer, QString::fromLatin1(kReceivedPackagesTable));
  if (carried.isEmpty()) carried = CheckNumbersReceiverHolds(company, transfer);
  // What the package does, document by document, as the import will do
  // it: its payments are judged on it (the import writes by it).
  TransferPlan own;
  TransferPlan& planned = plan ? *plan : own;
  const Outcome built = carried.isEmpty()
                            ? planned.Build(company, transfer, QFileInfo(transfer.FileName()).fileName(), receiverSite)
                            : Outcome::Success();
  if (const FailureText fault = Answer(tables, TablesFault, company, transfer); !fault.isEmpty()) return refuseIn(fault);
  if (!carried.isEmpty()) return refuseIn(carried);
  if (const FailureText fault = Answer(rows, RowsFault, transfer); !fault.isEmpty()) return refuseIn(fault);
  std::optional<PackageDocumentsCheck> answered = judged.get();
  if (!answered) answered = CheckTransferDocuments(transfer, year);
  if (!built) return refuseIn(ReasonWith(QStringLiteral("tabelle della ditta non leggibili"), built.Reason()));
  if (refused) planned.Refuse(answered->refused);
  if (const FailureText fault = CheckTransferPayments(company, transfer, year.amountDecimals, planned); !fault.isEmpty())
    return refuseIn(fault);
  if (const FailureText fault = CheckAwaitedArrivals(company, transfer); !fault.isEmpty()) return refuseIn(fault);
  if (const FailureText fault = refused ? answered->packageFault : answered->First(); !fault.isEmpty())
    return refuseIn(fault);
  if (refused) *refused = answered->refused;
  return Outcome::Success();
}

}  // namespace

}  // namespace crv
