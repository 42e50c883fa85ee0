/*
 * Guards the open item of a saved document once something has been settled or printed on it.
 * ReadSettledInstalments lists the instalments that are fixed, and CheckSettledItemChange holds
 * the item about to be written against them and against the stored NEWPART row. The overload
 * taking flags only works out whether the item goes, stays or is rewritten, then calls the other.
 * Nothing is written here, and the checks must run before the item is, because they compare with
 * what the tables still hold.
 */
#include "entry/engine/settled_item_change.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

Currency Amount(const Prepared& read, int column) { return Currency::FromDouble(read.Double(column)); }

// Matches by number, not by position, since the new list may be shorter or ordered otherwise. The
// pointer is into the caller's list.
const TInstalment* Numbered(const TInstalments& instalments, int nrrata) {
  for (const TInstalment& i : instalments)
    if (i.NRRATA == nrrata) return &i;
  return nullptr;
}

}  // namespace

// Amounts below 0.00005 either way count as zero, so a tiny remainder left by adding and
// subtracting does not fix an instalment. A printed one is listed even with nothing paid on it.
Outcome ReadSettledInstalments(CompanyContext& company, qint64 iddoc, TInstalments* settled) {
  settled->clear();
  // The running totals move with every payment line (relative updates), so
  // an instalment a line settles shows it in its own amounts.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT NRRATA, DATSCAD, TOTRATA, TIPORATA FROM NEWSCAD WHERE IDDOC = ? AND "
                               "(abs(coalesce(PAGAMENTI, 0)) >= 0.00005 OR abs(coalesce(STORNI, 0)) >= 0.00005 OR "
                               "abs(coalesce(ABBUONI, 0)) >= 0.00005 OR abs(coalesce(INSOLUTI, 0)) >= 0.00005 OR "
                               "coalesce(OKSTP, 0) <> 0) ORDER BY NRRATA"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  for (bool more = read.Row(); more; more = read.Next()) {
    TInstalment i;
    i.NRRATA = int(read.Int(0));
    i.DATSCAD = DateFromSql(read.Value(1));
    i.TOTRATA = Amount(read, 2);
    i.TIPORATA = int(read.Int(3));
    settled->push_back(i);
  }
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

Outcome CheckSettledItemChange(CompanyContext& company, qint64 iddoc, bool keepsItem, const TRecNewPart* item,
                               const TInstalments* instalments) {
  // Only a company that keeps open items holds a document to them: its
  // windows guard nothing else either.
  if (iddoc <= 0 || company.Paracon().openItemsOff) return Outcome::Success();
  TInstalments settled;
  if (Outcome r = ReadSettledInstalments(company, iddoc, &settled); !r) return r;
  // With nothing settled even the removal of the item passes, which is why this comes before
  // keepsItem is looked at.
  if (settled.empty()) return Outcome::Success();
  if (!keepsItem)
    return Outcome::Failure(
        QStringLiteral("Non è possibile eliminare le scadenze del documento poiché risultano pagate o movimentate"));
  // No new item means the saved one stays as it is. The removal case may also come with null
  // pointers, so it has to be refused above, before this return.
  if (!item || !instalments) return Outcome::Success();
  {
    // When no item row is stored there is nothing to compare, and the check goes on to the
    // instalments.
    Prepared saved(company.Connection(), QStringLiteral("SELECT KEYCONTO, OKNOTACRED FROM NEWPART WHERE IDDOC = ?"));
    if (!saved.Query({iddoc})) return Outcome::Failure(saved.Error());
    // The payments were made by that counterpart, on that side.
    const bool moved =
        saved.Row() && (saved.Text(0).trimmed() != item->KEYCONTO.trimmed() || (saved.Int(1) != 0) != item->OKNOTACRED);
    if (moved)
      return Outcome::Failure(QStringLiteral("Non è possibile cambiare il conto o il segno della partita poiché le "
                                             "scadenze risultano pagate o movimentate"));
  }
  // Only settled instalments are compared. If 1 of 3 is paid, 2 and 3 may be merged, moved or
  // dropped, as long as 1 keeps its number, amount, due date and kind.
  for (const TInstalment& was : settled) {
    const TInstalment* now = Numbered(*instalments, was.NRRATA);
    // Filled in two steps, the verb first and then the number: "Non è possibile modificare la rata
    // 2...".
    const QString refused = QStringLiteral("Non è possibile %1 la rata %2 poiché risulta pagata o movimentata");
    if (!now) return Outcome::Failure(refused.arg(QStringLiteral("eliminare")).arg(was.NRRATA));
    if (now->TOTRATA != was.TOTRATA || now->DATSCAD != was.DATSCAD || now->TIPORATA != was.TIPORATA)
      return Outcome::Failure(refused.arg(QStringLiteral("modificare")).arg(was.NRRATA));
  }
  return Outcome::Success();
}

Outcome CheckSettledItemChange(CompanyContext& company, qint64 iddoc, const SideRecordLinks& had,
                               const SideRecordLinks& has, const EntrySideRecords& sides) {
  // The item goes only when the flag was set and no longer is; a document that never had it counts
  // as keeping it.
  const bool keeps = !(had.OKRATE && !has.OKRATE);
  // The flag without an item given means the saved one is left alone, so null pointers are passed
  // and only removal could be refused.
  const bool written = has.OKRATE && sides.openItem;
  return CheckSettledItemChange(company, iddoc, keeps, written ? &sides.openItem->item : nullptr,
                                written ? &sides.openItem->instalments : nullptr);
}

}  // namespace crv
