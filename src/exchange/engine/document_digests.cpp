#include "exchange/engine/document_digests.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cmath>

#include "data/ado_connection.h"
#include "data/sql_statement.h"

namespace crv {

namespace {

// splitmix64's finalizer: every bit of the input moves about half the
// output's.
quint64 Mix(quint64 x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

constexpr quint64 kNull = 0x4e554c4cULL, kNumber = 0x9e3779b97f4a7c15ULL, kReal = 0x7f4a7c159e3779b9ULL;
constexpr size_t kTextSeed = 0x54455854, kBlobSeed = 0x424c4f42;

quint64 NumberHash(qint64 n) { return Mix(quint64(n) + kNumber); }

// One value, the same for values IS finds equal: 2 and 2.0 are one number.
quint64 ValueHash(const SqlStatement& row, int column) {
  switch (row.StoredAs(column)) {
    case SqlStatement::Stored::Null:
      return kNull;
    case SqlStatement::Stored::Integer:
      return NumberHash(row.Int64(column));
    case SqlStatement::Stored::Real: {
      const double d = row.Double(column);
      if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) return NumberHash(qint64(d));
      return Mix(std::bit_cast<quint64>(d) + kReal);
    }
    case SqlStatement::Stored::Text: {
      const std::string_view t = row.Utf8(column);
      return quint64(qHashBits(t.data(), t.size(), kTextSeed));
    }
    case SqlStatement::Stored::Blob: {
      const std::string_view b = row.Utf8(column);  // the bytes as stored
      return quint64(qHashBits(b.data(), b.size(), kBlobSeed));
    }
  }
  return kNull;
}

}  // namespace

bool AddDocumentDigests(TMAdoConnection& db, const QString& schema, const QList<DocumentTable>& tables,
                        const std::vector<qint64>& ids, qsizetype from, qsizetype last, std::vector<quint64>* digests,
                        QString* error) {
  if (from > last || last >= qsizetype(ids.size())) return true;
  for (qsizetype t = 0; t < tables.size(); ++t) {
    const DocumentTable& table = tables[t];
    QStringList columns;
    for (const QString& c : table.columns) columns << QStringLiteral("m.") + c;
    // sent_ids outermost: the rows come in the order of the ids.
    SqlStatement read(db, QStringLiteral("SELECT s.id, %1 FROM temp.sent_ids AS s CROSS JOIN %2.%3 AS m ON m.IDDOC = "
                                         "s.id WHERE s.id BETWEEN ?1 AND ?2%4")
                              .arg(columns.join(QStringLiteral(", ")), schema, table.name,
                                   table.vatOnly ? QStringLiteral(" AND s.vat = 1") : QString()));
    if (!read.IsValid() || !read.Bind({ids[from], ids[last]})) {
      *error = table.name + QStringLiteral(": ") + read.LastError();
      return false;
    }
    // Rows of different tables never stand for one another.
    const quint64 tableSeed = Mix(quint64(t) + 1);
    const int count = int(table.columns.size());
    auto at = ids.begin() + from;
    const auto end = ids.begin() + last + 1;
    while (read.Step()) {
      const qint64 id = read.Int64(0);
      at = std::lower_bound(at, end, id);
      if (at == end || *at != id) continue;  // not asked for (cannot be: joined to the list)
      quint64 h = tableSeed;
      for (int c = 1; c <= count; ++c) h = Mix(h + ValueHash(read, c));
      // A sum: the document's digest does not depend on the rows' order.
      (*digests)[size_t(at - ids.begin())] += h;
    }
    if (read.HasError()) {
      *error = table.name + QStringLiteral(": ") + read.LastError();
      return false;
    }
  }
  return true;
}

}  // namespace crv
