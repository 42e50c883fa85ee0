/*
 * Opens a database file and reads whole tables from it, through SQLite or mdbtools as the file's
 * first bytes decide. Both readers give each row as a map keyed by upper-case column name, so
 * callers can look up fields the same way; the Access reader gives every value as text, while the
 * SQLite one passes on what the statement returns. OpenForeignDatabase hands out a reader only
 * after its Open has succeeded, which ReadTable relies on.
 */
#include "exchange/engine/foreign_database.h"

#include <QDate>
#include <QFile>

#include <mdbtools.h>

#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"

namespace crv {
namespace {

QString Refused(const QString& path, const QString& why) {
  return QString::fromUtf8(kForeignOpenFailed) + QStringLiteral("\r") + path + QStringLiteral(": ") + why;
}

// The test fixtures: an SQLite file with the vendor's tables, only read.
class SqliteForeignDatabase : public ForeignDatabase {
 public:
  explicit SqliteForeignDatabase(QString path) : path_(std::move(path)) {}
  bool Open(QString* error) {
    // query_only makes SQLite refuse writes on this connection.
    bool ok = db_.Open(path_) && db_.Execute(QStringLiteral("PRAGMA query_only = ON"));
    // Counting the tables also makes SQLite read the file's schema, so a damaged file fails here
    // and not at the first ReadTable. A database without tables is refused too.
    const int tables =
        ok ? db_.SelectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), {}, &ok).toInt()
           : 0;
    if (!ok || tables == 0) {
      if (error) *error = Refused(path_, db_.LastError().isEmpty() ? QStringLiteral("nessuna tabella") : db_.LastError());
      return false;
    }
    return true;
  }
  bool ReadTable(const QString& table, std::vector<QVariantMap>* rows, FailureText* error) override {
    rows->clear();
    bool ok = false;
    // Finds the table whatever its letter case and returns the name as the file spells it, for use
    // in the SELECT.
    const QString name = db_.SelectValue(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                        "name = ? COLLATE NOCASE"),
                                         {table}, &ok)
                             .toString();
    if (!ok || name.isEmpty()) {
      if (error) *error = QStringLiteral("Database CONTA: tabella %1 non trovata").arg(table);
      return false;
    }
    // The name is the file's own, found by the program's: quoted, never
    // taken as SQL.
    Prepared read(db_, QStringLiteral("SELECT * FROM \"%1\"").arg(QString(name).replace('"', QStringLiteral("\"\""))));
    // Counts the rows reached, so that an error after three good rows names row 4.
    int n = 0;
    for (bool more = read.Query({}); more && read.Row(); read.Next()) {
      ++n;
      QVariantMap row;
      for (int i = 0; i < read.ColumnCount(); ++i) row.insert(read.ColumnName(i).toUpper(), read.Value(i));
      rows->push_back(row);
    }
    // The loop ends alike at the last row and on an error, so only this check tells them apart.
    // After a failure rows may still hold those read before it.
    if (!read.Error().isEmpty()) {
      if (error)
        *error = ReasonWith(n == 0 ? QStringLiteral("Database CONTA: tabella %1 non leggibile").arg(table)
                                   : QStringLiteral("Database CONTA: tabella %1, riga %2 non leggibile").arg(table).arg(n + 1),
                            read.Error());
      return false;
    }
    return true;
  }

 private:
  QString path_;
  TMAdoConnection db_;
};

// A real Access file, through mdbtools.
class MdbForeignDatabase : public ForeignDatabase {
 public:
  explicit MdbForeignDatabase(QString path) : path_(std::move(path)) {}
  // Also closes a handle whose catalog could not be read, since Open leaves it in mdb_ when it
  // fails.
  ~MdbForeignDatabase() override {
    if (mdb_) mdb_close(mdb_);
  }
  bool Open(QString* error) {
    const QByteArray file = QFile::encodeName(path_);
    mdb_ = mdb_open(file.constData(), MDB_NOFLAGS);
    // The catalog must be loaded first: tables are later looked up in it by name.
    if (!mdb_ || !mdb_read_catalog(mdb_, MDB_TABLE)) {
      if (error) *error = Refused(path_, QStringLiteral("file Access non leggibile"));
      return false;
    }
    // Bound values arrive as text, so this fixes how dates are written: 5 March 2024 comes as
    // 2024-03-05.
    mdb_set_date_fmt(mdb_, "%Y-%m-%d");
    return true;
  }
  bool ReadTable(const QString& table, std::vector<QVariantMap>* rows, FailureText* error) override {
    rows->clear();
    QByteArray name = table.toLatin1();
    MdbTableDef* t = mdb_read_table_by_name(mdb_, name.data(), MDB_TABLE);
    if (!t) {
      if (error) *error = QStringLiteral("Database CONTA: tabella %1 non trovata").arg(table);
      return false;
    }
    // Fills t->columns, which the binding loop below walks.
    mdb_read_columns(t);
    mdb_rewind_table(t);
    const unsigned columns = t->num_cols;
    // The library writes into these buffers and lengths at every fetch, so neither vector may be
    // resized until the last row is read.
    std::vector<QByteArray> buffers(columns, QByteArray(MDB_BIND_SIZE, '\0'));
    std::vector<int> lengths(columns, 0);
    QStringList names;
    for (unsigned i = 0; i < columns; ++i) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
      names << QString::fromLatin1(col->name).toUpper();
      // Columns are numbered from 1 here. The copies in the vector start out sharing one block;
      // the non-const data() gives each its own, without which columns would overwrite one
      // another.
      mdb_bind_column(t, int(i) + 1, buffers[i].data(), &lengths[i]);
    }
    while (mdb_fetch_row(t)) {
      // The text is copied out of the buffers before the next fetch reuses them. A length of zero
      // gives an empty string, so a null and an empty text look the same.
      QVariantMap row;
      for (unsigned i = 0; i < columns; ++i)
        row.insert(names[int(i)], lengths[i] > 0 ? QVariant(QString::fromUtf8(buffers[i].constData(), lengths[i]))
                                                 : QVariant(QString()));
      rows->push_back(row);
    }
    mdb_free_tabledef(t);
    return true;
  }

 private:
  QString path_;
  MdbHandle* mdb_ = nullptr;
};

}  // namespace

// The caller owns the reader; null means failure, with the reason in error when it is set.
std::unique_ptr<ForeignDatabase> OpenForeignDatabase(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = Refused(path, QStringLiteral("file non trovato o non leggibile"));
    return nullptr;
  }
  // Enough for both signatures: SQLite's takes bytes 0 to 15, the Access ones bytes 4 to 18. A
  // shorter file matches neither and is refused at the end.
  const QByteArray head = file.read(32);
  file.close();
  // The explicit length 16 brings the closing zero byte into the comparison.
  if (head.startsWith(QByteArray("SQLite format 3\0", 16))) {
    auto db = std::make_unique<SqliteForeignDatabase>(path);
    if (!db->Open(error)) return nullptr;
    return db;
  }
  if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB") {
    auto db = std::make_unique<MdbForeignDatabase>(path);
    if (!db->Open(error)) return nullptr;
    return db;
  }
  if (error) *error = Refused(path, QStringLiteral("non e' un database Access"));
  return nullptr;
}

}  // namespace crv
