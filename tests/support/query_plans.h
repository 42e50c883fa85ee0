#pragma once
#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

#include <functional>
#include <set>
#include <string>

namespace crv::test {

// The statements a piece of work prepares on a connection, and the steps of
// their query plans that read a table of the given pattern ("MOVCON|GIOCON"),
// as "statement: step" texts.
inline QStringList PlanStepsOf(sqlite3* handle, const std::function<void()>& work, const QString& tables) {
  std::set<std::string> statements;
  auto collect = [](unsigned kind, void* context, void* statement, void*) -> int {
    if (kind != SQLITE_TRACE_STMT) return 0;
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
      static_cast<std::set<std::string>*>(context)->insert(sql);
    return 0;
  };
  sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, collect, &statements);
  work();
  sqlite3_trace_v2(handle, 0, nullptr, nullptr);
  const QRegularExpression step(QStringLiteral("\\b(SCAN|SEARCH) (%1)\\b").arg(tables));
  QStringList found;
  for (const std::string& sql : statements) {
    // A list read into pages runs its query once, as it stands; the reads of
    // a long list's page table (gone by now) are rowid ranges of its copy.
    const bool read = sql.rfind("SELECT", 0) == 0 || sql.rfind("WITH", 0) == 0;
    if (!read || sql.find(" FROM temp.") != std::string::npos) continue;
    sqlite3_stmt* stmt = nullptr;
    const std::string explain = "EXPLAIN QUERY PLAN " + sql;
    if (sqlite3_prepare_v2(handle, explain.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      found << QString::fromStdString(sql) + QStringLiteral(": not prepared");
      continue;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
      if (step.match(detail).hasMatch()) found << QString::fromStdString(sql) + QStringLiteral(": ") + detail;
    }
    sqlite3_finalize(stmt);
  }
  if (statements.empty()) found << QStringLiteral("no statement ran");
  return found;
}

// The plan steps of the work that read a whole table of the pattern
// ("SCAN MOVCON"); empty when every read seeks.
inline QStringList TableScansOf(sqlite3* handle, const std::function<void()>& work, const QString& tables) {
  QStringList scans;
  for (const QString& step : PlanStepsOf(handle, work, tables))
    if (step.contains(QStringLiteral(": SCAN ")) || step.endsWith(QStringLiteral(": not prepared")) ||
        step == QStringLiteral("no statement ran"))
      scans << step;
  return scans;
}

}  // namespace crv::test
