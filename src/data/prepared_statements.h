#pragma once
#include "common/outcome.h"
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <string_view>

namespace crv {

class SqlStatement;
class StatementCache;
class TMAdoConnection;

// The engines' statements, each prepared once per connection and kept
// until that connection closes: a journal line costs a handful of steps,
// never a parse. The rule for any statement an engine runs more than once
// (per document, per line, per row of a run); TMAdoConnection's Select and
// Execute prepare afresh and serve statements run once (a maintenance
// step, a schema change, a test's fixture).
//
// A Prepared borrows the cached statement for one use and resets it when it
// goes out of scope, so a read never keeps its shared lock. The same text is
// never borrowed twice at once (nested use of one statement would reset the
// outer read).
//
//   Prepared find(db, "SELECT TIPOCONTO FROM DESCONTI WHERE KEYCONTO = ?");
//   if (!find.Query({key})) return Failure(find.Error());
//   if (find.Row()) kind = find.Int(0);
class Prepared {
 public:
  Prepared(TMAdoConnection& connection, const QString& sql);
  ~Prepared();
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;

  // Binds and runs a statement that returns no row.
  bool Execute(const QVariantList& values);
  // The same with values bound one by one, in placeholder order, as
  // Execute binds them (a text stays a text, an integer an integer): the
  // statements run for every line skip building a list of variants. Run
  // fails when the values bound are not as many as the placeholders.
  //
  //   Prepared upsert(db, sql);
  //   upsert.Add(account).Add(qint64(kind)).Add(amount);
  //   if (!upsert.Run()) return Failure(upsert.Error());
  Prepared& Add(qint64 value);
  Prepared& Add(double value);
  Prepared& Add(const QString& value);
  bool Run();
  // Binds and steps to the first row; Row() tells whether there is one.
  bool Query(const QVariantList& values);
  bool Row() const { return row_; }
  // Steps to the next row; false at the end or on an error (Error() is
  // then set).
  bool Next();

  int ColumnCount() const;
  QString ColumnName(int column) const;
  QVariant Value(int column) const;
  qint64 Int(int column) const;
  double Double(int column) const;
  QString Text(int column) const;
  // The column's text as stored, valid until the next step (no copy).
  std::string_view Utf8(int column) const;
  bool IsNull(int column) const;
  // Rows changed by the last Execute.
  int Changes() const;
  FailureText Error() const { return error_; }

 private:
  TMAdoConnection& connection_;
  // The connection's own statements, and how many times they had been
  // dropped when this one was borrowed.
  StatementCache* cache_ = nullptr;
  quint64 generation_ = 0;
  SqlStatement* statement_ = nullptr;
  bool* inUse_ = nullptr;  // the cache's mark of the borrowed statement
  FailureText error_;
  bool row_ = false;
  int added_ = 0;        // values bound by Add since the last Run
  bool addFailed_ = false;
};

// Drops the statements kept for the connection (a schema change made
// outside the engine: a cached statement would still see the old tables).
void ForgetPreparedStatements(TMAdoConnection& connection);

}  // namespace crv
