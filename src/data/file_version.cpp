#include "data/file_version.h"

#include <QByteArray>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>
#include <sqlite3.h>

#include <optional>
#include <vector>

#include "data/ado_connection.h"

namespace crv {

namespace {

constexpr int kBusyTimeoutMs = 5000;
// A walk longer than this is not a version table: stop and query instead.
constexpr int kMaxPagesVisited = 4096;
constexpr int kMaxDepth = 16;

// A read-only handle without anything the program's connections set up.
class ReadOnlyHandle {
 public:
  explicit ReadOnlyHandle(const QString& path) {
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  }
  ~ReadOnlyHandle() {
    if (db_) sqlite3_close(db_);
  }
  ReadOnlyHandle(const ReadOnlyHandle&) = delete;
  ReadOnlyHandle& operator=(const ReadOnlyHandle&) = delete;

  sqlite3* db() const { return db_; }
  bool Exec(const char* sql) { return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

 private:
  sqlite3* db_ = nullptr;
};

quint32 Be(const unsigned char* p, int bytes) {
  quint32 v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// One value of a record: null, integer or text (blobs and reals are not
// expected in the columns read here); Cut when it lies beyond the part of
// the row kept on its page.
struct Value {
  enum Kind { Null, Integer, Text, Other, Cut } kind = Cut;
  qint64 integer = 0;
  QByteArray text;
};

// The pages of the open file, read through SQLite's own file handle (a
// second descriptor on the file would drop SQLite's locks when closed).
class PageReader {
 public:
  explicit PageReader(sqlite3* db) {
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK || !file_ ||
        !file_->pMethods)
      file_ = nullptr;
  }

  // Reads and checks the file header; false when the file is not a plain
  // rollback-journal database in UTF-8 that this reader understands.
  bool Start() {
    if (!file_) return false;
    sqlite3_int64 size = 0;
    if (file_->pMethods->xFileSize(file_, &size) != SQLITE_OK || size < 512) return false;
    unsigned char h[100];
    if (file_->pMethods->xRead(file_, h, 100, 0) != SQLITE_OK) return false;
    if (memcmp(h, "SQLite format 3", 16) != 0) return false;
    pageSize_ = int(Be(h + 16, 2));
    if (pageSize_ == 1) pageSize_ = 65536;
    if (pageSize_ < 512 || (pageSize_ & (pageSize_ - 1)) != 0) return false;
    if (h[18] != 1 || h[19] != 1) return false;  // WAL: the latest pages may be in the log
    usable_ = pageSize_ - h[20];
    if (usable_ < 480) return false;
    if (Be(h + 56, 4) != SQLITE_UTF8) return false;
    pages_ = quint32(size / pageSize_);
    return true;
  }

  bool Page(quint32 number, QByteArray& out) const {
    if (number < 1 || number > pages_) return false;
    out.resize(pageSize_);
    return file_->pMethods->xRead(file_, out.data(), pageSize_, sqlite3_int64(number - 1) * pageSize_) ==
           SQLITE_OK;
  }

  int Usable() const { return usable_; }

 private:
  sqlite3_file* file_ = nullptr;
  int pageSize_ = 0;
  int usable_ = 0;
  quint32 pages_ = 0;
};

// Reads a varint at p (at most 9 bytes, none past end); false when cut.
bool Varint(const unsigned char*& p, const unsigned char* end, quint64& v) {
  v = 0;
  for (int i = 0; i < 9; ++i) {
    if (p >= end) return false;
    const unsigned char b = *p++;
    if (i == 8) {
      v = (v << 8) | b;
      return true;
    }
    v = (v << 7) | (b & 0x7f);
    if (!(b & 0x80)) return true;
  }
  return true;
}

// Decodes the first count columns of a record whose first bytes are
// [p, end); columns past end are Cut. False when the record is malformed.
bool DecodeRecord(const unsigned char* p, const unsigned char* end, int count, std::vector<Value>& values) {
  values.assign(count, Value());
  const unsigned char* header = p;
  quint64 headerSize = 0;
  if (!Varint(header, end, headerSize)) return false;
  if (headerSize > quint64(end - p)) return true;  // even the header spills: every column Cut
  const unsigned char* headerEnd = p + headerSize;
  const unsigned char* body = headerEnd;
  for (int i = 0; i < count; ++i) {
    if (header >= headerEnd) return false;  // fewer columns stored: a default the file does not hold
    quint64 type = 0;
    if (!Varint(header, headerEnd, type)) return false;
    static const int intSizes[] = {0, 1, 2, 3, 4, 6, 8};
    const quint64 size = type <= 6 ? quint64(intSizes[type])
                         : type == 7 ? 8
                         : type <= 9 ? 0
                         : type <= 11 ? ~quint64(0)
                                      : (type - 12) / 2;
    if (size == ~quint64(0)) return false;
    Value& v = values[i];
    if (size > quint64(end - body)) {
      body = end;  // this column and the following ones are Cut
      continue;
    }
    if (type == 0) {
      v.kind = Value::Null;
    } else if (type <= 6 || type == 8 || type == 9) {
      qint64 n = type == 9 ? 1 : 0;
      if (type <= 6) {
        n = (body[0] & 0x80) ? -1 : 0;
        for (quint64 k = 0; k < size; ++k) n = qint64((quint64(n) << 8) | body[k]);
      }
      v.kind = Value::Integer;
      v.integer = n;
    } else if (type >= 13 && (type & 1)) {
      v.kind = Value::Text;
      v.text = QByteArray(reinterpret_cast<const char*>(body), int(size));
    } else {
      v.kind = Value::Other;
    }
    body += size;
  }
  return true;
}

// Walks a table b-tree and hands the local payload of each row to visit,
// which returns false to stop. Returns false when the pages are not laid
// out as expected or a row's payload spills to overflow pages before its
// needed columns (visit then reports that through its own state).
class TableWalk {
 public:
  TableWalk(const PageReader& pages, int columns) : pages_(pages), columns_(columns) {}

  // visit(values) returns true to go on.
  template <typename Visit>
  bool Run(quint32 root, Visit&& visit) {
    stopped_ = false;
    visited_ = 0;
    return Walk(root, 0, visit);
  }

 private:
  template <typename Visit>
  bool Walk(quint32 pageNumber, int depth, Visit& visit) {
    if (depth > kMaxDepth || ++visited_ > kMaxPagesVisited) return false;
    QByteArray page;
    if (!pages_.Page(pageNumber, page)) return false;
    const auto* base = reinterpret_cast<const unsigned char*>(page.constData());
    const int usable = pages_.Usable();
    const int offset = pageNumber == 1 ? 100 : 0;
    const unsigned char kind = base[offset];
    const bool interior = kind == 0x05;
    if (!interior && kind != 0x0D) return false;
    const int headerSize = interior ? 12 : 8;
    const int cells = int(Be(base + offset + 3, 2));
    if (offset + headerSize + 2 * cells > usable) return false;
    const unsigned char* end = base + usable;
    for (int i = 0; i < cells && !stopped_; ++i) {
      const int cellOffset = int(Be(base + offset + headerSize + 2 * i, 2));
      if (cellOffset < offset + headerSize || cellOffset >= usable) return false;
      const unsigned char* cell = base + cellOffset;
      if (interior) {
        if (cell + 4 > end) return false;
        if (!Walk(Be(cell, 4), depth + 1, visit)) return false;
        continue;
      }
      quint64 payload = 0, rowid = 0;
      if (!Varint(cell, end, payload) || !Varint(cell, end, rowid)) return false;
      // The part of the payload kept on this page (file format, "cell payload overflow").
      const quint64 maxLocal = quint64(usable - 35);
      quint64 local = payload;
      if (payload > maxLocal) {
        const quint64 minLocal = quint64((usable - 12) * 32 / 255 - 23);
        const quint64 k = minLocal + (payload - minLocal) % quint64(usable - 4);
        local = k <= maxLocal ? k : minLocal;
      }
      if (local > quint64(end - cell)) return false;
      std::vector<Value> values;
      if (!DecodeRecord(cell, cell + local, columns_, values)) return false;
      if (!visit(values)) stopped_ = true;
    }
    if (interior && !stopped_) return Walk(Be(base + offset + 8, 4), depth + 1, visit);
    return true;
  }

  const PageReader& pages_;
  int columns_;
  bool stopped_ = false;
  int visited_ = 0;
};

// The column names of a CREATE TABLE statement, in order; empty when it
// cannot be read.
QStringList ColumnNames(const QString& sql) {
  const int open = sql.indexOf(QLatin1Char('('));
  if (open < 0) return {};
  QStringList parts;
  QString current;
  int depth = 0;
  QChar quote;
  for (int i = open + 1; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      current += c;
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('\'')) quote = c;
    else if (c == QLatin1Char('[')) quote = QLatin1Char(']');
    else if (c == QLatin1Char('(')) ++depth;
    else if (c == QLatin1Char(')')) {
      if (depth == 0) {
        parts << current;
        break;
      }
      --depth;
    } else if (c == QLatin1Char(',') && depth == 0) {
      parts << current;
      current.clear();
      continue;
    }
    current += c;
  }
  QStringList names;
  for (QString part : parts) {
    part = part.trimmed();
    if (part.isEmpty()) return {};
    const QChar first = part[0];
    QString name;
    if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[') ||
        first == QLatin1Char('\'')) {
      const QChar close = first == QLatin1Char('[') ? QLatin1Char(']') : first;
      const int closing = part.indexOf(close, 1);
      if (closing < 0) return {};
      name = part.mid(1, closing - 1);
    } else {
      name = part.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
      static const QStringList constraints = {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"};
      if (constraints.contains(name.toUpper())) continue;
    }
    names << name;
  }
  return names;
}

bool SameName(const QByteArray& stored, const char* name) {
  return QString::fromUtf8(stored).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

VersionPeek Peek(sqlite3* db, QString& rel) {
  PageReader pages(db);
  if (!pages.Start()) return VersionPeek::Undecided;
  // sqlite_schema: type, name, tbl_name, rootpage, sql.
  quint32 root = 0;
  QString sql;
  bool readable = true;
  TableWalk schema(pages, 5);
  if (!schema.Run(1, [&](const std::vector<Value>& v) {
        if (v[0].kind == Value::Cut || v[1].kind == Value::Cut) {
          readable = false;  // cannot tell whether this is the row
          return false;
        }
        if (v[0].kind != Value::Text || v[1].kind != Value::Text || !SameName(v[0].text, "table") ||
            !SameName(v[1].text, "VERSIONE"))
          return true;
        if (v[3].kind != Value::Integer || v[3].integer < 1 || v[4].kind != Value::Text) readable = false;
        else {
          root = quint32(v[3].integer);
          sql = QString::fromUtf8(v[4].text);
        }
        return false;
      }) ||
      !readable)
    return VersionPeek::Undecided;
  if (root == 0) return VersionPeek::NotFound;
  const QStringList columns = ColumnNames(sql);
  int cod = -1, relColumn = -1;
  for (int i = 0; i < columns.size(); ++i) {
    if (columns[i].compare(QLatin1String("COD"), Qt::CaseInsensitive) == 0) cod = i;
    if (columns[i].compare(QLatin1String("REL"), Qt::CaseInsensitive) == 0) relColumn = i;
  }
  if (cod < 0 || relColumn < 0) return VersionPeek::Undecided;
  VersionPeek result = VersionPeek::NotFound;
  TableWalk rows(pages, qMax(cod, relColumn) + 1);
  if (!rows.Run(root, [&](const std::vector<Value>& v) {
        if (v[cod].kind == Value::Cut || v[relColumn].kind == Value::Cut) {
          result = VersionPeek::Undecided;
          return false;
        }
        if (v[cod].kind != Value::Text || !SameName(v[cod].text, "01")) return true;
        if (v[relColumn].kind == Value::Text) {
          rel = QString::fromUtf8(v[relColumn].text);
          result = VersionPeek::Found;
        } else if (v[relColumn].kind != Value::Null) {
          result = VersionPeek::Undecided;
        }
        return false;
      }))
    return VersionPeek::Undecided;
  return result;
}

// Runs the walk inside a read transaction, so that no writer changes the
// file meanwhile; reading the schema cookie takes the shared lock without
// reading the schema (and finds a file that needs recovery).
VersionPeek PeekOnHandle(ReadOnlyHandle& handle, QString& rel) {
  if (!handle.Exec("BEGIN")) return VersionPeek::Undecided;
  VersionPeek result = VersionPeek::Undecided;
  if (handle.Exec("PRAGMA schema_version")) result = Peek(handle.db(), rel);
  handle.Exec("COMMIT");
  return result;
}

// The query on the read-only handle; nullopt when it could not run.
std::optional<QVariant> QueryOnHandle(ReadOnlyHandle& handle) {
  sqlite3_stmt* stmt = nullptr;
  if (!handle.db() ||
      sqlite3_prepare_v2(handle.db(), "SELECT REL FROM VERSIONE WHERE COD = '01'", -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return std::nullopt;
  }
  std::optional<QVariant> value;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW)
    value = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                ? QVariant()
                : QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
  else if (rc == SQLITE_DONE)
    value = QVariant();
  sqlite3_finalize(stmt);
  return value;
}

}  // namespace

VersionPeek PeekDatabaseFileVersion(const QString& path, QString& rel) {
  if (!QFileInfo(path).isFile()) return VersionPeek::Undecided;
  ReadOnlyHandle handle(path);
  if (!handle.db()) return VersionPeek::Undecided;
  return PeekOnHandle(handle, rel);
}

bool ReadDatabaseFileVersion(const QString& path, QString& rel) {
  if (!QFileInfo(path).isFile()) return false;
  {
    ReadOnlyHandle handle(path);
    if (handle.db()) {
      QString found;
      switch (PeekOnHandle(handle, found)) {
        case VersionPeek::Found:
          rel = found;
          return true;
        case VersionPeek::NotFound:
          return false;
        case VersionPeek::Undecided:
          break;
      }
      if (const std::optional<QVariant> value = QueryOnHandle(handle)) {
        if (value->isNull()) return false;
        rel = value->toString();
        return true;
      }
    }
  }
  // A file left by a crashed writer is recovered by an ordinary connection.
  TMAdoConnection connection;
  if (!connection.Open(path)) return false;
  bool ok = false;
  const QVariant value = connection.SelectValue(QStringLiteral("SELECT REL FROM VERSIONE WHERE COD = ?"),
                                                {QStringLiteral("01")}, &ok);
  if (!ok || !value.isValid() || value.isNull()) return false;
  rel = value.toString();
  return true;
}

}  // namespace crv
