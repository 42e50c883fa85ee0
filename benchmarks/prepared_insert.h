#pragma once
// A prepared INSERT on a raw sqlite3 handle, for the benchmarks that fill
// large companies row by row.
#include <QByteArray>
#include <QString>
#include <sqlite3.h>

namespace crv::bench {

// One prepared INSERT, run again and again with new values.
class Insert {
 public:
  Insert(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
  ~Insert() { sqlite3_finalize(st_); }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;
  template <typename... Values>
  bool operator()(const Values&... values) {
    if (!ok_) return false;
    sqlite3_reset(st_);
    int i = 0;
    (Bind(++i, values), ...);
    return sqlite3_step(st_) == SQLITE_DONE;
  }

 private:
  void Bind(int i, int v) { sqlite3_bind_int64(st_, i, v); }
  void Bind(int i, qint64 v) { sqlite3_bind_int64(st_, i, v); }
  void Bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
  void Bind(int i, const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    sqlite3_bind_text(st_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  }
  sqlite3_stmt* st_ = nullptr;
  bool ok_ = false;
};

}  // namespace crv::bench
