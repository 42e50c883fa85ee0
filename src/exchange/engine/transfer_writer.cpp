#include "exchange/engine/transfer_writer.h"

#include "data/prepared_statements.h"

#include <QFile>
#include <QFileInfo>

#include "common/dates.h"
#include "exchange/engine/transfer_template.h"

namespace crv {

namespace {

QString KeyText(const QVariantList& key) {
  QStringList parts;
  for (const QVariant& v : key) parts << v.toString();
  return parts.join(QLatin1Char('/'));
}

QString Trimmed(const QVariant& v) { return v.toString().trimmed(); }

}  // namespace

TransferWriter::TransferWriter(QString companyDatabase, int kind, RunProgress progress)
    : companyDatabase_(std::move(companyDatabase)), kind_(kind), progress_(std::move(progress)) {}

TransferWriter::~TransferWriter() {
  tx_.reset();  // an unfinished transfer is rolled back
  db_.Close();
}

Outcome TransferWriter::Fail(const QString& what) {
  if (failure_.isEmpty()) failure_ = what;
  return Outcome::Failure(failure_);
}

Outcome TransferWriter::CreateTransferDatabase(const QString& templatePath, const QString& path) {
  if (!QFileInfo::exists(templatePath))
    return Fail(QStringLiteral("Non esiste il database vuoto per il trasferimento"));
  if (QFileInfo::exists(path))
    return Fail(QStringLiteral("Esiste già il trasferimento ") + QFileInfo(path).fileName());
  if (!QFile::copy(templatePath, path)) return Fail(QStringLiteral("Copia database non riuscita: ") + path);
  QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
  return OpenTransferTables(path);
}

Outcome TransferWriter::OpenTransferTables(const QString& path) {
  progress_.Phase(QStringLiteral("Analisi dati in corso ..."), int(TransferMirrorTables().size()));
  if (!db_.Open(path)) return Fail(QStringLiteral("Database ") + path + QStringLiteral(" non apribile: ") + db_.LastError());
  if (!db_.Execute(QStringLiteral("ATTACH DATABASE ? AS co"), {companyDatabase_}))
    return Fail(QStringLiteral("Archivio ditta non apribile: ") + db_.LastError());
  // Rows travel as SELECT *: the mirror must list the company's columns
  // in the same order, or a template that lags the schema would shift them.
  for (const QString& table : TransferMirrorTables()) {
    QList<QVariantList> mine, theirs;
    db_.Select(QStringLiteral("SELECT name, pk FROM pragma_table_info(?, 'main')"), {table}, &mine);
    db_.Select(QStringLiteral("SELECT name, pk FROM pragma_table_info(?, 'co')"), {table}, &theirs);
    if (mine.isEmpty()) return Fail(QStringLiteral("Manca la tabella ") + table + QStringLiteral(" nel trasferimento"));
    if (mine != theirs)
      return Fail(QStringLiteral("La tabella ") + table +
                  QStringLiteral(" del database vuoto per il trasferimento non corrisponde all'archivio ditta"));
    QList<QVariantList> key;
    db_.Select(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main') WHERE pk > 0 ORDER BY pk"), {table}, &key);
    QStringList columns;
    for (const QVariantList& k : key) columns << k[0].toString();
    keys_.insert(table, columns);
    progress_.Step();
  }
  // The company is only read: its file takes no write lock.
  tx_.emplace(db_, TransactionStart::Deferred);
  if (!tx_->Began()) return Fail(tx_->BeginFailure().Message());
  return Outcome::Success();
}

QVariant TransferWriter::CompanyValue(const QString& sql, const QVariantList& params) {
  Prepared read(db_, sql);
  return read.Query(params) && read.Row() ? read.Value(0) : QVariant();
}

bool TransferWriter::CopyOnce(const QString& table, const QVariantList& key, bool* copied) {
  *copied = false;
  const QStringList& columns = keys_[table];
  if (columns.size() != key.size()) {
    Fail(QStringLiteral("Chiave non valida per la tabella ") + table);
    return false;
  }
  QStringList where;
  for (const QString& c : columns) where << c + QStringLiteral(" = ?");
  const QString condition = where.join(QStringLiteral(" AND "));
  // Each statement is prepared once for the run: a transfer copies
  // hundreds of thousands of rows.
  {
    Prepared present(db_, QStringLiteral("SELECT 1 FROM main.") + table + QStringLiteral(" WHERE ") + condition);
    if (!present.Query(key)) {
      Fail(QStringLiteral("Tabella ") + table + QStringLiteral(", chiave ") + KeyText(key) + QStringLiteral(": ") +
           present.Error());
      return false;
    }
    if (present.Row()) return true;
  }
  Prepared insert(db_, QStringLiteral("INSERT INTO main.") + table + QStringLiteral(" SELECT * FROM co.") + table +
                           QStringLiteral(" WHERE ") + condition);
  if (!insert.Execute(key)) {
    Fail(QStringLiteral("Tabella ") + table + QStringLiteral(", chiave ") + KeyText(key) + QStringLiteral(": ") +
         insert.Error());
    return false;
  }
  *copied = insert.Changes() > 0;
  if (*copied) appended_[table] += insert.Changes();
  return true;
}

bool TransferWriter::CopyRowsWhere(const QString& table, const QString& column, const QVariant& value) {
  QStringList same;
  for (const QString& c : keys_[table]) same << QStringLiteral("m.") + c + QStringLiteral(" = c.") + c;
  const QString sql = QStringLiteral("INSERT INTO main.") + table + QStringLiteral(" SELECT c.* FROM co.") + table +
                      QStringLiteral(" AS c WHERE c.") + column + QStringLiteral(" = ? AND NOT EXISTS (SELECT 1 FROM main.") +
                      table + QStringLiteral(" AS m WHERE ") + same.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  Prepared insert(db_, sql);
  if (!insert.Execute({value})) {
    Fail(QStringLiteral("Tabella ") + table + QStringLiteral(", ") + column + QStringLiteral(" ") + value.toString() +
         QStringLiteral(": ") + insert.Error());
    return false;
  }
  appended_[table] += insert.Changes();
  return true;
}

// The rows of a statement run once per document or master row, prepared
// once for the run.
static QList<QVariantList> PreparedRows(TMAdoConnection& db, const QString& sql, const QVariantList& params) {
  QList<QVariantList> rows;
  Prepared read(db, sql);
  if (!read.Query(params)) return rows;
  for (; read.Row(); read.Next()) {
    QVariantList r;
    for (int i = 0; i < read.ColumnCount(); ++i) r << read.Value(i);
    rows << r;
  }
  return rows;
}

// The distinct non-blank values of column in the company rows of a document.
static QStringList DocumentValues(TMAdoConnection& db, const QString& table, const QString& column, qint64 id) {
  Prepared read(db, QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM co.") + table +
                        QStringLiteral(" WHERE IDDOC = ?"));
  QStringList values;
  if (!read.Query({id})) return values;
  for (; read.Row(); read.Next())
    if (const QString v = read.Text(0).trimmed(); !v.isEmpty()) values << v;
  return values;
}

bool TransferWriter::Chain(const QString& rawKey) {
  const QString key = rawKey.trimmed();
  if (key.isEmpty()) return true;
  if (key.startsWith(QLatin1String("C-"))) return CopyCustomer(key.mid(2));
  if (key.startsWith(QLatin1String("F-"))) return CopySupplier(key.mid(2));
  // A sub-account: each level on its own.
  bool copied = false;
  return CopyOnce(QStringLiteral("SOTTOC"), {key}, &copied) &&
         CopyOnce(QStringLiteral("CONTI"), {key.left(5)}, &copied) &&
         CopyOnce(QStringLiteral("MASTRI"), {key.left(2)}, &copied) &&
         CopyOnce(QStringLiteral("DESCONTI"), {key}, &copied);
}

Outcome TransferWriter::CopyAccountChain(const QString& key) {
  if (!Chain(key)) return Fail(failure_);
  return Outcome::Success();
}

bool TransferWriter::CopyCustomer(const QString& code) {
  if (code.trimmed().isEmpty()) return true;
  bool copied = false;
  if (!CopyOnce(QStringLiteral("CLIENTI"), {code}, &copied)) return false;
  if (!copied) return true;
  bool described = false;
  return Chain(Trimmed(CompanyValue(QStringLiteral("SELECT CONTORIEP FROM co.CLIENTI WHERE COD = ?"), {code}))) &&
         CopyOnce(QStringLiteral("DESCONTI"), {QStringLiteral("C-") + code}, &described);
}

bool TransferWriter::CopySupplier(const QString& code) {
  if (code.trimmed().isEmpty()) return true;
  bool copied = false;
  if (!CopyOnce(QStringLiteral("FORNITO"), {code}, &copied)) return false;
  if (!copied) return true;
  QList<QVariantList> row;
  row = PreparedRows(db_, QStringLiteral("SELECT CONTORIEP, CODRIT FROM co.FORNITO WHERE COD = ?"), {code});
  bool described = false;
  return CopyOnce(QStringLiteral("DESCONTI"), {QStringLiteral("F-") + code}, &described) &&
         Chain(Trimmed(row.value(0).value(0))) && CopyWithholding(Trimmed(row.value(0).value(1)));
}

bool TransferWriter::CopyWithholding(const QString& code) {
  if (code.isEmpty()) return true;
  bool copied = false;
  if (!CopyOnce(QStringLiteral("CODRIT"), {code}, &copied)) return false;
  if (!copied) return true;
  QList<QVariantList> row;
  row = PreparedRows(db_, QStringLiteral("SELECT RITVERS, RITSUB FROM co.CODRIT WHERE COD = ?"), {code});
  return Chain(Trimmed(row.value(0).value(0))) && Chain(Trimmed(row.value(0).value(1)));
}

bool TransferWriter::CopyCentre(const QString& code) {
  bool copied = false;
  return code.trimmed().isEmpty() || CopyOnce(QStringLiteral("CENTRI"), {code}, &copied);
}

bool TransferWriter::CopyJournalCausal(const QString& code) {
  if (code.trimmed().isEmpty()) return true;
  bool copied = false;
  if (!CopyOnce(QStringLiteral("CAUCON"), {code}, &copied)) return false;
  if (!copied) return true;
  if (!CopyRowsWhere(QStringLiteral("CAUCONRIG"), QStringLiteral("CODCAU"), code)) return false;
  QList<QVariantList> rows;
  rows = PreparedRows(db_, QStringLiteral("SELECT DISTINCT KEYCONTO FROM co.CAUCONRIG WHERE CODCAU = ?"), {code});
  for (const QVariantList& r : rows)
    if (!Chain(Trimmed(r[0]))) return false;
  return true;
}

bool TransferWriter::CopyJournalLines(qint64 id) {
  if (!CopyRowsWhere(QStringLiteral("MOVCON"), QStringLiteral("IDDOC"), id)) return false;
  for (const QString& centre : DocumentValues(db_, QStringLiteral("MOVCON"), QStringLiteral("CODCENTRO"), id))
    if (!CopyCentre(centre)) return false;
  for (const QString& unit : DocumentValues(db_, QStringLiteral("MOVCON"), QStringLiteral("UNIPRO"), id)) {
    bool copied = false;
    if (!CopyOnce(QStringLiteral("UNIPRO"), {unit}, &copied)) return false;
  }
  for (const QString& key : DocumentValues(db_, QStringLiteral("MOVCON"), QStringLiteral("KEYCONTO"), id))
    if (!Chain(key)) return false;
  QList<QVariantList> head;
  head = PreparedRows(db_, QStringLiteral("SELECT CODCAU, CODCENTRO, UNIPRO FROM co.GIOCON WHERE IDDOC = ?"), {id});
  if (head.isEmpty()) return true;
  bool copied = false;
  const QString unit = Trimmed(head[0][2]);
  return CopyJournalCausal(Trimmed(head[0][0])) && CopyCentre(Trimmed(head[0][1])) &&
         (unit.isEmpty() || CopyOnce(QStringLiteral("UNIPRO"), {unit}, &copied));
}

Outcome TransferWriter::CopyVatDocuments(const QList<qint64>& ids) {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  progress_.Phase(QStringLiteral("Trasferimento movimenti Iva in corso..."), int(ids.size()));
  for (const qint64 id : ids) {
    progress_.Step();
    bool copied = false;
    // A document deleted since the extraction, or already sent, is skipped.
    if (!CopyOnce(QStringLiteral("MOVIVA"), {id}, &copied)) return Fail(failure_);
    if (!copied) continue;
    QList<QVariantList> head;
    head = PreparedRows(db_, QStringLiteral("SELECT CONTOPAG, CODCAU, CODCLI, CODFOR, CODCENTRO, UNIPRO, CODRIT FROM co.MOVIVA "
                              "WHERE IDDOC = ?"), {id});
    const QVariantList h = head.value(0);
    bool ok = Chain(Trimmed(h.value(0))) &&
              CopyRowsWhere(QStringLiteral("MOVIVAMARG"), QStringLiteral("IDDOC"), id);
    // The VAT causal with its accounts.
    if (ok && !Trimmed(h.value(1)).isEmpty()) {
      bool causal = false;
      ok = CopyOnce(QStringLiteral("CAUIVA"), {Trimmed(h.value(1))}, &causal);
      if (ok && causal) {
        QList<QVariantList> accounts;
        accounts = PreparedRows(db_, QStringLiteral("SELECT KEYCONTO1, KEYCONTO2, KEYCONTO3 FROM co.CAUIVA WHERE COD = ?"), {Trimmed(h.value(1))});
        for (const QVariant& a : accounts.value(0))
          if (ok) ok = Chain(Trimmed(a));
      }
    }
    const QString unit = Trimmed(h.value(5));
    bool unitCopied = false;
    ok = ok && CopyCustomer(Trimmed(h.value(2))) && CopySupplier(Trimmed(h.value(3))) &&
         CopyCentre(Trimmed(h.value(4))) &&
         (unit.isEmpty() || CopyOnce(QStringLiteral("UNIPRO"), {unit}, &unitCopied)) &&
         CopyWithholding(Trimmed(h.value(6)));
    // Open items travel with the document for the head office, each code
    // they name with them.
    if (ok && kind_ == 3) {
      const struct {
        const char* table;
        QStringList accounts;
        QStringList centres;
      } items[] = {
          {"NEWPART", {"KEYCONTO", "BANCA"}, {"CODCENTRO"}},
          {"NEWSCAD", {"KEYCONTO"}, {}},
          {"NEWPAG", {"KEYCONTO", "CONTOPAG", "CONTOVERS"}, {"CODCENTRO"}},
          {"NEWPAGRIG", {"KEYCONTO"}, {}},
      };
      for (const auto& item : items) {
        const QString table = QString::fromLatin1(item.table);
        if (ok) ok = CopyRowsWhere(table, QStringLiteral("IDDOC"), id);
        for (const QString& column : item.accounts)
          for (const QString& key : DocumentValues(db_, table, column, id))
            if (ok) ok = Chain(key);
        for (const QString& column : item.centres)
          for (const QString& centre : DocumentValues(db_, table, column, id))
            if (ok) ok = CopyCentre(centre);
      }
    }
    // Withholding documents, with their code and subject.
    ok = ok && CopyRowsWhere(QStringLiteral("COMPTER"), QStringLiteral("IDDOC"), id);
    for (const QString& code : DocumentValues(db_, QStringLiteral("COMPTER"), QStringLiteral("CODRIT"), id))
      if (ok) ok = CopyWithholding(code);
    for (const QString& key : DocumentValues(db_, QStringLiteral("COMPTER"), QStringLiteral("CODANA"), id))
      if (ok) ok = Chain(key);
    // The journal entry of the document.
    bool entry = false;
    ok = ok && CopyOnce(QStringLiteral("GIOCON"), {id}, &entry) && CopyJournalLines(id);
    // Intrastat rows with their counterparts, the accrual with its account.
    ok = ok && CopyRowsWhere(QStringLiteral("INTRAACQ"), QStringLiteral("IDDOC"), id) &&
         CopyRowsWhere(QStringLiteral("INTRAVEN"), QStringLiteral("IDDOC"), id);
    for (const QString& code : DocumentValues(db_, QStringLiteral("INTRAACQ"), QStringLiteral("CODFOR"), id))
      if (ok) ok = CopySupplier(code);
    for (const QString& code : DocumentValues(db_, QStringLiteral("INTRAVEN"), QStringLiteral("CODCLI"), id))
      if (ok) ok = CopyCustomer(code);
    ok = ok && CopyRowsWhere(QStringLiteral("RATEI"), QStringLiteral("IDDOC"), id);
    for (const QString& key : DocumentValues(db_, QStringLiteral("RATEI"), QStringLiteral("CONTO"), id))
      if (ok) ok = Chain(key);
    // VAT rows with their codes.
    ok = ok && CopyRowsWhere(QStringLiteral("RIGIVA"), QStringLiteral("IDDOC"), id);
    for (const QString& code : DocumentValues(db_, QStringLiteral("RIGIVA"), QStringLiteral("CODIVA"), id)) {
      bool vat = false;
      if (ok) ok = CopyOnce(QStringLiteral("CODIVA"), {code}, &vat);
    }
    if (!ok) return Fail(failure_);
  }
  return Outcome::Success();
}

Outcome TransferWriter::CopyJournalEntries(const QList<qint64>& ids) {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  progress_.Phase(QStringLiteral("Trasferimento giornale contabilità in corso..."), int(ids.size()));
  for (const qint64 id : ids) {
    progress_.Step();
    bool copied = false;
    if (!CopyOnce(QStringLiteral("GIOCON"), {id}, &copied)) return Fail(failure_);
    if (copied && !CopyJournalLines(id)) return Fail(failure_);
  }
  return Outcome::Success();
}

Outcome TransferWriter::CopyChangedCustomersSuppliers(const QStringList& customers, const QStringList& suppliers) {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  progress_.Phase(QStringLiteral("Trasferimento variazioni clienti e fornitori in corso..."),
                  int(customers.size() + suppliers.size()));
  for (const QString& code : customers) {
    progress_.Step();
    if (!CopyCustomer(code)) return Fail(failure_);
  }
  for (const QString& code : suppliers) {
    progress_.Step();
    if (!CopySupplier(code)) return Fail(failure_);
  }
  return Outcome::Success();
}

Outcome TransferWriter::WriteInfoRow(const Info& info) {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  auto date = [](const QDate& d) { return d.isValid() ? QVariant(SqlDate(d)) : QVariant(); };
  if (!db_.Execute(QStringLiteral("INSERT OR REPLACE INTO main.INFO (COD, MONETABASE, DATAORA, MOV_DAL, MOV_AL, NOTE, "
                                  "NOMEPROC, VERSIONE, SEDE, SERIAL) VALUES ('01', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {info.MONETABASE, SqlDateTime(info.DATAORA), date(info.MOV_DAL), date(info.MOV_AL), info.NOTE,
                    info.NOMEPROC, info.VERSIONE, info.SEDE, info.SERIAL}))
    return Fail(QStringLiteral("Tabella INFO: ") + db_.LastError());
  appended_[QStringLiteral("INFO")] = 1;
  return Outcome::Success();
}

Outcome TransferWriter::FinishTransferDatabase() {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  bool copied = false;
  if (!CopyOnce(QStringLiteral("ANADITTA"), {QStringLiteral("01")}, &copied)) return Fail(failure_);
  if (!tx_ || !tx_->Open()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  if (Outcome r = tx_->Commit(); !r) return Fail(QStringLiteral("Scrittura del trasferimento: ") + r.Message());
  tx_.reset();
  db_.Execute(QStringLiteral("DETACH DATABASE co"));
  db_.Close();
  return Outcome::Success();
}

}  // namespace crv
