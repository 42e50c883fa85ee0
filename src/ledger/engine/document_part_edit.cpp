/*
 * Wraps a DocumentEdit, opened for content no book shows, around the change of one side-table row.
 * The caller writes or deletes the row between opening and the call to Written or Removed; Removed
 * looks at what is left, so it must come after the deletion. Both end by closing the edit, which
 * steps the version.
 */
#include "ledger/engine/document_part_edit.h"

#include <QStringList>

#include "books/company_context.h"
#include "data/prepared_statements.h"
#include "ledger/engine/side_record_kinds.h"

namespace crv {

namespace {

// Whether a row of the document is left in one of the tables.
Outcome AnyRowLeft(CompanyContext& company, const QStringList& tables, qint64 iddoc, bool* left) {
  *left = false;
  for (const QString& table : tables) {
    Prepared find(company.Connection(), QStringLiteral("SELECT 1 FROM %1 WHERE IDDOC = ? LIMIT 1").arg(table));
    if (!find.Query({iddoc})) return Outcome::Failure(find.Error());
    if (find.Row()) {
      *left = true;
      return Outcome::Success();
    }
  }
  return Outcome::Success();
}

}  // namespace

bool IsDocumentPartTable(const QString& table) {
  if (table.toUpper() == QLatin1String(kPurchaseAssetCards)) return true;
  const SideTable* t = SideTableNamed(table.toUpper());
  if (!t) return false;
  // The first code the rows name: "IDDOC,IDDOC" (column, map).
  QString first = QString::fromLatin1(t->codes).section(QLatin1Char(';'), 0, 0);
  // Spaces go first, so "IDDOC, IDDOC" compares equal too.
  first.remove(QLatin1Char(' '));
  return first == QLatin1String("IDDOC,IDDOC");
}

DocumentPartEdit::DocumentPartEdit(CompanyContext& company, const QString& table, qint64 iddoc)
    : company_(company), table_(table.toUpper()), edit_(company, iddoc, BookContent::None) {}

Outcome DocumentPartEdit::Written() {
  if (!edit_.Opened()) return edit_.Refusal();
  return edit_.Close();
}

Outcome DocumentPartEdit::Removed() {
  if (!edit_.Opened()) return edit_.Refusal();
  const qint64 iddoc = edit_.Iddoc();
  // The loop does not stop at a match, so each kind that uses the table is judged on its own
  // tables.
  for (const SideRecordKind& kind : kSideRecordKinds) {
    QStringList tables = TablesOf(kind);
    // The asset cards count with the OKCESP kind, so its flag stays while a card is left, even if
    // the kind's other tables are empty.
    if (kind.flag == &SideRecordLinks::OKCESP) tables << QLatin1String(kPurchaseAssetCards);
    if (!tables.contains(table_)) continue;
    QStringList own;
    for (const QString& t : tables)
      if (IsDocumentPartTable(t)) own << t;
    bool left = false;
    if (Outcome r = AnyRowLeft(company_, own, iddoc, &left); !r) return r;
    if (left) continue;
    const QString column = QString::fromLatin1(kind.column);
    for (const auto& [header, links] : {std::pair{"GIOCON", kind.journal}, std::pair{"MOVIVA", kind.vatDocument}}) {
      if (!links) continue;
      // The coalesce test leaves a header whose flag is already zero or null untouched.
      Prepared clear(company_.Connection(),
                     QStringLiteral("UPDATE %1 SET %2 = 0 WHERE IDDOC = ? AND coalesce(%2, 0) <> 0")
                         .arg(QLatin1String(header), column));
      if (!clear.Execute({iddoc})) return Outcome::Failure(clear.Error());
    }
  }
  return edit_.Close();
}

}  // namespace crv
