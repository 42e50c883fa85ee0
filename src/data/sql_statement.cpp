/*
 * Runs prepared SQLite statements for a TMAdoConnection and carries values between Qt types and
 * SQLite's storage classes. The constructor compiles the text and enters the statement in the
 * connection's set; Finalize takes it out again. A run goes through Reset or Bind, the parameter
 * binders, Step until it returns false, and the column readers after a Step that returned true.
 * Nothing here throws: a failure leaves an error code and text on the statement, so a caller looks
 * at them once Step has returned false. Parameter and column indexes count from 0, while the free
 * function BindSqlValue takes SQLite's own, from 1.
 */
#include "data/sql_statement.h"

#include <cmath>

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

#include "common/dates.h"
#include "data/ado_connection.h"

namespace crv {

std::optional<qint64> WholeInteger(double value) {
  // The upper limit is excluded because 2^63 does not fit a qint64, while -2^63 does. Written as a
  // negated range test so that NaN, which fails both comparisons, is refused too: 3.0 gives 3, 3.5
  // and 1e19 give nothing.
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0) || value != std::trunc(value))
    return std::nullopt;
  return qint64(value);
}

namespace {

// Binds a text in the database's own encoding (SQLite would otherwise
// translate UTF-16 on every bind). The short ASCII texts that make most
// of a row (codes, dates, flags) are copied through the stack rather than
// a converted copy on the heap. An empty text stays a text, never NULL.
bool BindStatementText(sqlite3_stmt* stmt, int i, const QString& text) {
  constexpr qsizetype kShort = 128;
  if (text.size() <= kShort) {
    char ascii[kShort];
    const QChar* from = text.constData();
    qsizetype n = 0;
    for (; n < text.size() && from[n].unicode() < 0x80; ++n) ascii[n] = char(from[n].unicode());
    // Reached with n equal to the size only when the whole text is ASCII; "città" stops at 4 of 5
    // and is converted below. SQLITE_TRANSIENT makes SQLite copy the text before this stack buffer
    // goes away.
    if (n == text.size()) return sqlite3_bind_text(stmt, i, ascii, int(n), SQLITE_TRANSIENT) == SQLITE_OK;
  }
  const QByteArray t = text.toUtf8();
  return sqlite3_bind_text(stmt, i, t.isNull() ? "" : t.constData(), int(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

}  // namespace

bool BindSqlValue(sqlite3_stmt* stmt, int i, const QVariant& v) {
  // A QString that is null inside a valid variant does not count as null here in Qt 6: it goes on
  // to the text case and is bound as an empty text.
  if (!v.isValid() || v.isNull()) return sqlite3_bind_null(stmt, i) == SQLITE_OK;
  switch (v.typeId()) {
    case QMetaType::Bool:
      // True is -1, as Jet stores it, so SQL comparing such a column with 1 would miss it.
      return sqlite3_bind_int(stmt, i, v.toBool() ? -1 : 0) == SQLITE_OK;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return sqlite3_bind_int64(stmt, i, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(stmt, i, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
      QByteArray b = v.toByteArray();
      return sqlite3_bind_blob64(stmt, i, b.constData(), b.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
      const QString s = v.typeId() == QMetaType::QDate ? SqlDate(v.toDate())
                                                       : SqlDateTime(v.toDateTime());
      // Unlike an empty string, a date with no text becomes NULL.
      if (s.isNull()) return sqlite3_bind_null(stmt, i) == SQLITE_OK;
      QByteArray t = s.toUtf8();
      return sqlite3_bind_text(stmt, i, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QString:
      return BindStatementText(stmt, i, *static_cast<const QString*>(v.constData()));
    default: {
      // The database's own encoding: SQLite would otherwise translate the
      // UTF-16 text on every bind.
      // An empty text stays a text, never NULL.
      const QByteArray t = v.toString().toUtf8();
      return sqlite3_bind_text(stmt, i, t.isNull() ? "" : t.constData(), int(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
  }
}

// Goes by the storage class of the value in this row, not by the column's declared type, so one
// column may give different variant types from row to row. NULL gives an invalid variant, which
// BindSqlValue binds as NULL again.
QVariant ColumnToVariant(sqlite3_stmt* stmt, int c) {
  switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, c));
    case SQLITE_TEXT: {
      // The text is fetched before its length: sqlite3_column_bytes then counts the bytes of this
      // UTF-8 form. The QString is a copy and outlives the next step.
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
      return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(stmt, c)));
    }
    case SQLITE_BLOB: {
      const auto* b = static_cast<const char*>(sqlite3_column_blob(stmt, c));
      return QVariant(QByteArray(b, sqlite3_column_bytes(stmt, c)));
    }
    default:
      return QVariant();
  }
}

FailureKind EngineFailureKind(int code) {
  // The low byte is the primary code, so extended codes fall in with their family:
  // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return FailureKind::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return FailureKind::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT: return FailureKind::Damaged;
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_NOLFS: return FailureKind::InputOutput;
    // Only the program's own functions fail with it (sql_functions.h): a
    // sum past the bound an amount may reach.
    case SQLITE_TOOBIG: return FailureKind::Refused;
    default: return FailureKind::Other;
  }
}

SqlStatement::SqlStatement(TMAdoConnection& connection, const QString& sql)
    : connection_(&connection), sql_(sql) {
  sqlite3* db = connection.Handle();
  if (!db) {
    error_ = QStringLiteral("Connessione chiusa");
    errorCode_ = SQLITE_MISUSE;
    return;
  }
  QByteArray text = sql.toUtf8();
  // Only the first statement of the text is compiled; the tail pointer that would lead to a second
  // one is not asked for.
  int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, nullptr);
  connection_->EndBusyWait();
  if (rc != SQLITE_OK) {
    SetError(rc);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return;
  }
  connection_->statements_.insert(this);
}

SqlStatement::~SqlStatement() { Finalize(); }

void SqlStatement::Finalize() {
  if (!stmt_) return;
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  connection_->statements_.erase(this);
  TMAdoConnection::ForgetHeldRead(this);
  // An earlier failure keeps its own code and text. Otherwise the statement is marked as closed,
  // and since Reset clears errors only while stmt_ exists, later calls cannot wipe that mark.
  if (!errorCode_) {
    error_ = QStringLiteral("Connessione chiusa");
    errorCode_ = SQLITE_MISUSE;
  }
}

// The text comes from the handle's latest message, so this has to run before another SQLite call
// on the connection replaces it. Without a handle the generic text of the code is used.
void SqlStatement::SetError(int code) {
  errorCode_ = code;
  sqlite3* db = connection_->Handle();
  if (EngineFailureKind(code) == FailureKind::Busy && db)
    error_ = connection_->BusyFailure(false);
  else
    error_ = FailureText(EngineFailureKind(code),
                         db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code)));
}

void SqlStatement::Interrupt() {
  // The reset ends the statement's read at once, yet keeps it compiled and its parameters bound.
  // No error is set: interrupted_ is what tells a run cut short from one that reached its end, and
  // Reset allows a new run.
  if (stmt_) sqlite3_reset(stmt_);
  interrupted_ = true;
  done_ = true;
}

void SqlStatement::Reset() {
  if (stmt_) sqlite3_reset(stmt_);
  done_ = false;
  started_ = false;
  interrupted_ = false;
  if (stmt_) {
    errorCode_ = 0;
    error_.clear();
  }
}

bool SqlStatement::Bind(const QVariantList& values) {
  if (!stmt_) return false;
  // Must come first: SQLite refuses to bind to a statement that has been stepped and not reset.
  // BindValue, BindInt64, BindDouble and BindText do not do it, so their callers reset before
  // binding for another run.
  Reset();
  // SQLite counts up to the highest parameter number, not the places used: "?1, ?1, ?2" expects
  // two values.
  if (values.size() != sqlite3_bind_parameter_count(stmt_)) {
    errorCode_ = SQLITE_RANGE;
    error_ = QStringLiteral("Parametri: %1 attesi, %2 forniti")
                 .arg(sqlite3_bind_parameter_count(stmt_))
                 .arg(values.size());
    return false;
  }
  for (int i = 0; i < values.size(); ++i)
    if (!BindValue(i, values[i])) return false;
  return true;
}

// Binds a text from the parameter's own buffer, without a copy by SQLite
// (SQLITE_STATIC): a copy would cost an allocation and a free on every bind
// of every row written. The buffer keeps its place and its text until the
// same parameter is bound again or the statement is finalized, as SQLite
// asks of such a text. Written in the database's encoding, the short ASCII
// texts that make most of a row character by character; an empty text
// stays a text, never NULL.
bool SqlStatement::BindKeptText(int index, const QString& text) {
  // Sized once for all parameters and not grown afterwards: a short std::string keeps its
  // characters inside itself, so moving the strings would leave SQLite with pointers to the old
  // places.
  if (texts_.empty()) texts_.resize(size_t(sqlite3_bind_parameter_count(stmt_)));
  if (index < 0 || size_t(index) >= texts_.size()) return false;
  std::string& kept = texts_[size_t(index)];
  const qsizetype n = text.size();
  kept.resize(size_t(n));
  const QChar* from = text.constData();
  qsizetype i = 0;
  for (; i < n && from[i].unicode() < 0x80; ++i) kept[size_t(i)] = char(from[i].unicode());
  // The loop stopped at a character beyond ASCII, so the whole text is converted afresh: "Città"
  // stops at 4 of 5 and becomes 6 bytes. The pointer is taken after this, as assign may move the
  // buffer.
  if (i < n) {
    const QByteArray utf8 = text.toUtf8();
    kept.assign(utf8.constData(), size_t(utf8.size()));
  }
  return sqlite3_bind_text(stmt_, index + 1, kept.c_str(), int(kept.size()), SQLITE_STATIC) == SQLITE_OK;
}

bool SqlStatement::BindValue(int index, const QVariant& value) {
  if (!stmt_) return false;
  // The kinds every row binds, read in place: BindSqlValue binds the same
  // values through the variant's conversions.
  bool bound = false;
  if (value.isNull()) {
    bound = sqlite3_bind_null(stmt_, index + 1) == SQLITE_OK;
  } else {
    switch (value.typeId()) {
      case QMetaType::QString:
        bound = BindKeptText(index, *static_cast<const QString*>(value.constData()));
        break;
      case QMetaType::QDate: {
        const QDate date = *static_cast<const QDate*>(value.constData());
        // The temporary text from SqlDate may die here, because BindKeptText has already copied it
        // into the parameter's buffer.
        bound = date.isValid() ? BindKeptText(index, SqlDate(date)) : sqlite3_bind_null(stmt_, index + 1) == SQLITE_OK;
        break;
      }
      case QMetaType::Int:
        bound = sqlite3_bind_int64(stmt_, index + 1, *static_cast<const int*>(value.constData())) == SQLITE_OK;
        break;
      case QMetaType::LongLong:
        bound = sqlite3_bind_int64(stmt_, index + 1, *static_cast<const qlonglong*>(value.constData())) == SQLITE_OK;
        break;
      case QMetaType::Double:
        bound = sqlite3_bind_double(stmt_, index + 1, *static_cast<const double*>(value.constData())) == SQLITE_OK;
        break;
      default:
        // Booleans also come this way and so get their -1; texts and blobs bound here are copied
        // by SQLite instead of kept in texts_.
        bound = BindSqlValue(stmt_, index + 1, value);
    }
  }
  if (!bound) {
    SetError(SQLITE_RANGE);
    return false;
  }
  return true;
}

bool SqlStatement::BindInt64(int index, qint64 value) {
  if (!stmt_) return false;
  if (sqlite3_bind_int64(stmt_, index + 1, value) == SQLITE_OK) return true;
  SetError(SQLITE_RANGE);
  return false;
}

bool SqlStatement::BindDouble(int index, double value) {
  if (!stmt_) return false;
  if (sqlite3_bind_double(stmt_, index + 1, value) == SQLITE_OK) return true;
  SetError(SQLITE_RANGE);
  return false;
}

bool SqlStatement::BindText(int index, const QString& value) {
  if (!stmt_) return false;
  if (BindKeptText(index, value)) return true;
  SetError(SQLITE_RANGE);
  return false;
}

bool SqlStatement::Step() {
  // done_ stops a further call after the end: sqlite3_step on a finished statement would start it
  // over, and an INSERT would write its row twice.
  if (!stmt_ || done_) return false;
  if (!started_) {
    started_ = true;
    // Reads this connection left open end before it writes.
    if (!sqlite3_stmt_readonly(stmt_)) connection_->ReleaseHeldReads();
  }
  connection_->stepWriting_ = !sqlite3_stmt_readonly(stmt_);
  int rc = sqlite3_step(stmt_);
  // Cleared straight after the step, before any return, so that the flag covers sqlite3_step
  // alone.
  connection_->stepWriting_ = false;
  connection_->EndBusyWait();
  if (rc == SQLITE_ROW) return true;
  done_ = true;
  // Rows already returned do not prove success: a failure may come after them and ends the loop
  // just as the last row does.
  if (rc != SQLITE_DONE) SetError(rc);
  return false;
}

bool SqlStatement::Execute(const QVariantList& values) {
  if (!Bind(values)) return false;
  // Rows are discarded, but stepping goes on to the end, since a statement left on a row stays
  // active and holds its read open.
  while (Step()) {
  }
  return !HasError();
}

int SqlStatement::ParameterCount() const { return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0; }

QString SqlStatement::ParameterName(int index) const {
  const char* name = stmt_ ? sqlite3_bind_parameter_name(stmt_, index + 1) : nullptr;
  // A plain "?" has no name and gives a null string; a named parameter keeps its prefix, as in
  // ":code".
  return name ? QString::fromUtf8(name) : QString();
}

int SqlStatement::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

QString SqlStatement::ColumnName(int column) const {
  return stmt_ ? QString::fromUtf8(sqlite3_column_name(stmt_, column)) : QString();
}

QStringList SqlStatement::ColumnNames() const {
  QStringList names;
  for (int i = 0; i < ColumnCount(); ++i) names << ColumnName(i);
  return names;
}

// This and the readers below speak of the current row: call them after a Step that returned true
// and before the next Step or Reset.
QVariant SqlStatement::Value(int column) const { return ColumnToVariant(stmt_, column); }
bool SqlStatement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}
// SQLite converts silently: NULL reads as 0 and the text "12abc" as 12, so ask IsNull or StoredAs
// where the difference matters.
qint64 SqlStatement::Int64(int column) const { return sqlite3_column_int64(stmt_, column); }
double SqlStatement::Double(int column) const { return sqlite3_column_double(stmt_, column); }
QString SqlStatement::Text(int column) const {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return QString::fromUtf8(t, sqlite3_column_bytes(stmt_, column));
}
SqlStatement::Stored SqlStatement::StoredAs(int column) const {
  // Ask this before Text, Utf8 or a number reader: once SQLite has converted the value, the type
  // it reports is undefined.
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return Stored::Integer;
    case SQLITE_FLOAT: return Stored::Real;
    case SQLITE_TEXT: return Stored::Text;
    case SQLITE_BLOB: return Stored::Blob;
    default: return Stored::Null;
  }
}
// The view points into SQLite's own memory and lasts until the next Step, Reset or Finalize, or a
// conversion of the same column; copy what must live longer. NULL gives an empty view.
std::string_view SqlStatement::Utf8(int column) const {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return t ? std::string_view(t, size_t(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}
int SqlStatement::RowsAffected() const {
  sqlite3* db = connection_->Handle();
  // The count belongs to the connection's latest completed INSERT, UPDATE or DELETE, whichever
  // statement ran it, and a SELECT leaves it as it was. Read it right after Execute.
  return db ? sqlite3_changes(db) : 0;
}

}  // namespace crv
