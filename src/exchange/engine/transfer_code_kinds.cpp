/*
 * Answers whether a company row may stand for a received one: VAT causals compare registers,
 * sub-accounts compare their own type and their group's nature, and rows of other tables need only
 * the code to exist. It only reads, and a company row that is missing or cannot be read counts as
 * no match.
 */
#include "exchange/engine/transfer_code_kinds.h"

#include "data/ado_connection.h"
#include "data/prepared_statements.h"
#include "exchange/engine/transfer_row.h"

namespace crv {

namespace {

// A group without its nature counts as the register window's default,
// balance sheet.
constexpr int kDefaultNature = 1;

int GroupNature(TMAdoConnection& db, const QString& account) {
  Prepared read(db, QStringLiteral("SELECT COALESCE(TIPO, %1) FROM MASTRI WHERE COD = ?").arg(kDefaultNature));
  // The group is the account's first two characters: "0401005" reads MASTRI "04". A missing group
  // gives 1, like a null TIPO.
  return read.Query({account.left(2)}) && read.Row() ? read.Int(0) : kDefaultNature;
}

}  // namespace

bool SameCodeKind(TMAdoConnection& company, TMAdoConnection& transfer, const TransferRow& row, const QString& code) {
  if (row.table == QLatin1String("CAUIVA")) {
    Prepared read(company, QStringLiteral("SELECT TIPOREG FROM CAUIVA WHERE COD = ?"));
    return read.Query({code}) && read.Row() && read.Text(0).trimmed() == row.Text(QStringLiteral("TIPOREG"));
  }
  if (row.table == QLatin1String("SOTTOC")) {
    Prepared read(company, QStringLiteral("SELECT COALESCE(TIPO, 0) FROM SOTTOC WHERE COD = ?"));
    if (!read.Query({code}) || !read.Row()) return false;
    // Each side's nature comes from its own database, since the two codes can differ.
    return read.Int(0) == row.Value(QStringLiteral("TIPO")).toInt() &&
           GroupNature(company, code) == GroupNature(transfer, row.Text(QStringLiteral("COD")));
  }
  Prepared read(company, QStringLiteral("SELECT 1 FROM %1 WHERE COD = ?").arg(row.table));
  return read.Query({code}) && read.Row();
}

}  // namespace crv
