#pragma once
// The statements one connection keeps prepared for Prepared
// (data/prepared_statements.h). The connection owns them (TMAdoConnection)
// and a connection is used on one thread, so they are neither shared nor
// guarded: a Prepared finds them through its own connection, never by the
// connection's address in a table of all of them.
#include <QHash>
#include <QString>

#include <memory>
#include <unordered_map>

#include "data/sql_statement.h"

namespace crv {

// One statement of the connection and whether a Prepared has it now. The
// map keeps its values in place, so a Prepared holds on to its entry and
// looks the text up once.
struct CachedStatement {
  std::unique_ptr<SqlStatement> statement;
  bool inUse = false;
};

// A statement's text hashed by its length and three samples of it: the
// texts run for every row are long (a balance upsert names some sixty
// columns), and hashing them whole costs more than the step they serve.
// Texts that share length and samples only share a bucket: the lookup
// still compares them whole.
struct SqlTextHash {
  size_t operator()(const QString& sql) const noexcept {
    constexpr qsizetype kSample = 32;
    const QStringView text(sql);
    if (text.size() <= 3 * kSample) return qHash(text);
    const qsizetype middle = (text.size() - kSample) / 2;
    size_t seed = qHash(text.size());
    seed = qHash(text.first(kSample), seed);
    seed = qHash(text.sliced(middle, kSample), seed);
    return qHash(text.last(kSample), seed);
  }
};

// Where a text's characters lie, and how many: the statements run for
// every row pass the same text object each time (a literal, or a text
// built once and kept), found by its place without hashing or comparing it.
struct TextPlace {
  const QChar* characters;
  qsizetype size;
  bool operator==(const TextPlace&) const = default;
};
struct TextPlaceHash {
  size_t operator()(const TextPlace& place) const noexcept {
    return std::hash<const void*>()(place.characters) ^ size_t(place.size);
  }
};

class StatementCache {
 public:
  std::unordered_map<QString, CachedStatement, SqlTextHash> bySql;
  // The places of texts that bySql's own keys share: a shared text is never
  // changed in place, and the key keeps it alive, so the same place and
  // size are the same text for as long as the key stays (a literal's
  // characters stay for the whole run). Emptied whenever a key leaves
  // bySql. Entries of bySql never move while they stay.
  std::unordered_map<TextPlace, CachedStatement*, TextPlaceHash> byPlace;
  // Counts the times the statements were dropped (the connection closed,
  // a schema change): a Prepared that borrowed one before leaves it alone.
  quint64 generation = 0;

  void Forget() {
    byPlace.clear();
    bySql.clear();
    ++generation;
  }
};

}  // namespace crv
