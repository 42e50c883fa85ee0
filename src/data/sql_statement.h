#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "common/outcome.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace crv {

// A real that holds a whole number an integer column can store (SQLite
// compares such a real and that integer as equal): the number.
std::optional<qint64> WholeInteger(double value);

class TMAdoConnection;

// The kind of failure an SQLite result code tells: busy or locked is another
// workstation's hold, a damaged file is damaged data, and so on.
FailureKind EngineFailureKind(int code);

// One prepared sqlite3 statement on a connection. Values are always bound,
// never spliced into the text. The connection finalizes every live statement
// when it closes, so a statement never outlives its database handle.
class SqlStatement {
 public:
  SqlStatement(TMAdoConnection& connection, const QString& sql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  bool IsValid() const { return stmt_ != nullptr; }
  const QString& Sql() const { return sql_; }
  FailureText LastError() const { return error_; }
  int LastErrorCode() const { return errorCode_; }

  // Resets the statement and binds values to the ? placeholders in order.
  bool Bind(const QVariantList& values);
  bool BindValue(int index, const QVariant& value);  // 0-based
  // The same values bound as BindValue binds them, without a QVariant:
  // the statements run for every row bind a dozen values each.
  bool BindInt64(int index, qint64 value);
  bool BindDouble(int index, double value);
  bool BindText(int index, const QString& value);
  // The statement's parameters: how many, and each one's name as written
  // (":NAME"; a plain "?" has an empty name), 0-based.
  int ParameterCount() const;
  QString ParameterName(int index) const;
  // Steps once: true with a row; false at the end or on an error
  // (HasError() tells them apart).
  bool Step();
  bool HasError() const { return errorCode_ != 0; }
  bool Done() const { return done_; }
  // Runs a statement that returns no row (or whose rows are not wanted).
  bool Execute(const QVariantList& values = {});
  void Reset();
  // A read left open on purpose (see TMAdoConnection::HoldRead) that the
  // connection has since ended: the next step would start over.
  bool Interrupted() const { return interrupted_; }
  void Interrupt();

  int ColumnCount() const;
  QString ColumnName(int column) const;
  QStringList ColumnNames() const;
  QVariant Value(int column) const;
  bool IsNull(int column) const;
  qint64 Int64(int column) const;
  double Double(int column) const;
  QString Text(int column) const;
  // A value as SQLite stores it, read without a copy: a check that looks
  // at every value of a table asks no more than this.
  enum class Stored { Null, Integer, Real, Text, Blob };
  Stored StoredAs(int column) const;
  // The value as UTF-8 text (a number is rendered as SQLite renders it),
  // valid until the next step.
  std::string_view Utf8(int column) const;
  int RowsAffected() const;

  sqlite3_stmt* Handle() const { return stmt_; }

 private:
  friend class TMAdoConnection;
  void Finalize();
  void SetError(int code);
  bool BindKeptText(int index, const QString& text);

  TMAdoConnection* connection_;
  QString sql_;
  sqlite3_stmt* stmt_ = nullptr;
  FailureText error_;
  int errorCode_ = 0;
  bool done_ = false;
  bool interrupted_ = false;
  bool started_ = false;
  // Each parameter's last text, in the database's encoding: SQLite reads a
  // bound text from here (see BindKeptText). Sized once, so no buffer moves.
  std::vector<std::string> texts_;
};

// Binds one value as the layer stores it: dates as ISO text, Booleans as the
// -1/0 of Yes/No columns, invalid/null values as NULL.
bool BindSqlValue(sqlite3_stmt* stmt, int index1, const QVariant& value);
QVariant ColumnToVariant(sqlite3_stmt* stmt, int column);

}  // namespace crv
