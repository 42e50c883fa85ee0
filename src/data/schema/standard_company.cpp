/*
 * Creates a ready-made company from a folder of semicolon-separated files: DITTA.csv gives the
 * company's own row, the other files give the rows of the tables they are named after.
 * CreateStandardCompany copies the empty template under a working name, updates its structure,
 * loads the files in one transaction, renames the database and only then records the company in
 * the global DITTE table. That order keeps a half-built company out of the list. Failures travel
 * up as false plus a message written through Fail.
 */
#include "data/schema/standard_company.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include "common/clock.h"
#include "common/company_paths.h"
#include "common/dates.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/schema/installation.h"
#include "platform/closed_files.h"

namespace crv {
namespace {

// Parents before children, so that a reader of the files meets the ledgers
// before their accounts.
const char* const kTableOrder[] = {"MASTRI", "CONTI",   "SOTTOC", "CODIVA",    "CAUIVA", "CAUCON",
                                   "CAUCONRIG", "PAGAME", "PARACON", "CODATT", "SEZIONALI", "CODRIT"};

// Always returns false, so a caller can set the message and leave in one statement. A null error
// is accepted and the text dropped.
bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

struct CsvTable {
  QStringList columns;
  QList<QStringList> rows;
};

// The first non-blank line is the header. There is no quoting, so a cell cannot contain a
// semicolon. Results are appended, which means the table must arrive empty. A header without rows
// is valid; a file without a header is an error.
bool ReadCsv(const QString& path, CsvTable* table, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return Fail(error, "Impossibile leggere " + path);
  QTextStream in(&f);
  in.setEncoding(QStringConverter::Utf8);
  bool first = true;
  int line = 0;
  while (!in.atEnd()) {
    const QString text = in.readLine();
    // Counted before blank lines are skipped, so the number in the message matches the file.
    ++line;
    if (text.trimmed().isEmpty()) continue;
    // Empty cells are kept: "A;;B" gives three, and a trailing semicolon adds one more to the
    // count checked below.
    const QStringList cells = text.split(';');
    if (first) {
      for (const QString& c : cells) table->columns << c.trimmed().toUpper();
      first = false;
      continue;
    }
    if (cells.size() != table->columns.size())
      return Fail(error, QStringLiteral("%1 riga %2: attese %3 colonne").arg(path).arg(line).arg(table->columns.size()));
    table->rows << cells;
  }
  if (table->columns.isEmpty()) return Fail(error, "File vuoto " + path);
  return true;
}

struct ColumnInfo {
  bool numeric = false;
  int width = 0;  // 0: no limit
};

// Column kinds and text widths as the database declares them.
bool ReadColumns(TMAdoConnection& db, const QString& table, QHash<QString, ColumnInfo>* columns) {
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table}, &rows)) return false;
  for (const QVariantList& r : rows) {
    const QString type = r[1].toString().toUpper();
    ColumnInfo info;
    info.numeric = type.contains("INT") || type.contains("REAL") || type.contains("DOUB") ||
                   type.contains("NUM") || type.contains("FLOA") || type.contains("BOOL");
    const int open = type.indexOf('(');
    // "VARCHAR(16)" gives 16, while a type without brackets keeps 0.
    if (!info.numeric && open > 0) info.width = type.mid(open + 1, type.indexOf(')') - open - 1).toInt();
    columns->insert(r[0].toString().toUpper(), info);
  }
  return !columns->isEmpty();
}

bool InsertRows(TMAdoConnection& db, const QString& table, const CsvTable& csv, const QString& source,
                QString* error) {
  QHash<QString, ColumnInfo> known;
  if (!ReadColumns(db, table, &known)) return Fail(error, "Tabella " + table + " assente nell'archivio");
  QStringList columns = csv.columns;
  QVariantList stamps;
  const QString now = SqlDateTime(Now());
  // A stamp is added only if the table has the column and the file does not, so a value in the
  // file wins. Names and values grow together here, which keeps them aligned when the stamps are
  // appended after each row's cells.
  for (const auto& [name, value] : {std::pair<QString, QVariant>{"NEWOP", "SYS"}, {"NEWDATA", now},
                                    {"STATMODE", 0}, {"FLAGTRASF", 1}}) {
    if (known.contains(name) && !columns.contains(name)) {
      columns << name;
      stamps << value;
    }
  }
  // Checked before the first INSERT, so a misspelt header stops the table with no row written.
  for (const QString& c : csv.columns)
    if (!known.contains(c)) return Fail(error, source + ": colonna " + c + " assente in " + table);
  const QString sql = "INSERT INTO " + table + " (" + columns.join(',') + ") VALUES (" +
                      QStringList(QList<QString>(columns.size(), "?")).join(',') + ")";
  for (const QStringList& cells : csv.rows) {
    QVariantList values;
    for (int i = 0; i < cells.size(); ++i) {
      const QString cell = cells.at(i).trimmed();
      const ColumnInfo info = known.value(csv.columns.at(i));
      // SQLite does not enforce a declared text width, so the limit has to be checked here.
      if (info.width > 0 && cell.size() > info.width)
        return Fail(error, QStringLiteral("%1: %2 \"%3\" supera %4 caratteri")
                               .arg(source, csv.columns.at(i), cell).arg(info.width));
      // An empty numeric cell becomes NULL, not 0; an empty text cell stays an empty string.
      if (info.numeric)
        values << (cell.isEmpty() ? QVariant() : QVariant(cell.toDouble()));
      else
        values << cell;
    }
    values << stamps;
    if (!db.Execute(sql, values)) return Fail(error, ReasonWith(source, db.LastError()));
  }
  return true;
}

// Every sub-account has its description row, the one the register window
// writes on save.
bool AddAccountDescriptions(TMAdoConnection& db, QString* error) {
  // Copies from SOTTOC, so it has to run after that table has been loaded.
  if (!db.Execute(QStringLiteral("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, NEWOP, NEWDATA, STATMODE, "
                                 "FLAGTRASF) SELECT COD, DES, TIPO, 'SYS', ?, 0, 1 FROM SOTTOC"),
                  {SqlDateTime(Now())}))
    return Fail(error, ReasonWith(QStringLiteral("DESCONTI"), db.LastError()));
  return true;
}

}  // namespace

// The folder beside the program comes before the one fixed at build time, and DITTA.csv is what
// marks a folder as usable. The result is empty when neither has it, and CreateStandardCompany
// refuses an empty folder.
QString StandardCompanySource() {
  QStringList candidates;
  if (QCoreApplication::instance())
    candidates << QDir(QCoreApplication::applicationDirPath()).filePath("config/standard");
#ifdef CRV_STANDARD_SOURCE_DIR
  candidates << QStringLiteral(CRV_STANDARD_SOURCE_DIR);
#endif
  for (const QString& folder : candidates)
    if (QFileInfo::exists(QDir(folder).filePath("DITTA.csv"))) return folder;
  return QString();
}

// A table without a file is skipped, while any error in an existing file ends the load. No
// transaction is opened here: the caller must hold one to undo the tables already filled.
bool LoadStandardTables(TMAdoConnection& db, const QString& folder, QString* error) {
  for (const char* name : kTableOrder) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name) + ".csv");
    if (!QFileInfo::exists(path)) continue;
    CsvTable csv;
    if (!ReadCsv(path, &csv, error) || !InsertRows(db, name, csv, QFileInfo(path).fileName(), error)) return false;
  }
  return AddAccountDescriptions(db, error);
}

bool CreateStandardCompany(const QString& folder, QString* code, QString* error) {
  CsvTable company;
  if (folder.isEmpty()) return Fail(error, "Archivi standard non trovati");
  if (!ReadCsv(QDir(folder).filePath("DITTA.csv"), &company, error)) return false;
  // The company code is taken from the first cell of the only row, hence both conditions.
  if (company.rows.size() != 1 || company.columns.value(0) != "COD")
    return Fail(error, "DITTA.csv: attesa una riga con COD per prima colonna");
  const QString cod = company.rows.first().first().trimmed();
  const QString companyFolder = GetCompanyFolder(cod);
  const QString target = GetCompanyDatabasePath(cod);
  // Must come before anything is created, because abandon removes the whole company folder.
  if (QFileInfo::exists(target)) return Fail(error, "Esiste gia' l'archivio " + target);
  if (!QDir().mkpath(companyFolder)) return Fail(error, "Impossibile creare " + companyFolder);
  // Built under a working name and renamed at the end: a failure never
  // leaves a company database that looks installed.
  const QString work = target + ".new";
  // QFile::copy does not overwrite, so a file left by an interrupted run would make the copy fail.
  QFile::remove(work);
  const auto abandon = [&](const QString& why) {
    QFile::remove(work);
    QDir(companyFolder).removeRecursively();
    return Fail(error, "Archivi standard: " + why);
  };
  if (!QFile::copy(EmptyCompanyTemplatePath(), work)) return abandon("impossibile copiare l'archivio vuoto");
  ShareWithGroup(work);  // the copy has the template's rights
  QString why;
  // The structure is updated first so that the files can name columns the template lacks.
  if (!UpdateCompanyDatabase(work, cod, &why)) return abandon(why);
  {
    // The inner block ends the connection before the rename, since Windows may refuse to rename an
    // open file.
    TMAdoConnection db;
    if (!db.Open(work)) return abandon(db.LastError());
    if (!db.BeginNested()) return abandon(db.LastError());
    if (!LoadStandardTables(db, folder, &why)) {
      db.RollbackAll();
      db.Close();
      return abandon(why);
    }
    if (!db.CommitNested()) return abandon(db.LastError());
    db.Close();
  }
  if (!QFile::rename(work, target)) return abandon("impossibile creare " + target);
  TMAdoConnection global;
  if (!global.Open(GlobalDatabasePath)) return abandon(global.LastError());
  // The fixed columns follow those of DITTA.csv, and their values must be appended in the same
  // order.
  QStringList columns = company.columns;
  QVariantList values;
  for (const QString& cell : company.rows.first()) values << cell.trimmed();
  columns << "OKARCSTD" << "GRUPPO" << "NEWOP" << "NEWDATA" << "STATMODE" << "FLAGTRASF";
  values << -1 << "" << "SYS" << SqlDateTime(Now()) << 0 << 1;
  if (!global.Execute("INSERT INTO DITTE (" + columns.join(',') + ") VALUES (" +
                          QStringList(QList<QString>(columns.size(), "?")).join(',') + ")",
                      values)) {
    // Read before Close so that the text is that of the failed INSERT.
    const FailureText err = global.LastError();
    global.Close();
    // The database already has its final name here, while abandon deletes the working one by name.
    QFile::remove(target);
    return abandon("DITTE: " + err);
  }
  if (code) *code = cod;
  return true;
}

}  // namespace crv
