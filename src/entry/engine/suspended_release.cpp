/*
 * Works out what a payment releases of the suspended fees, costs and VAT of the documents it
 * settles, and turns that into journal lines. PaymentReleaseLines runs both steps.
 * ReadSuspendedDocuments folds the settled rows into one SuspendedDocument per document, with its
 * amounts as they stand without the operation being changed; SuspendedReleaseLines then takes the
 * settled share of each and builds balanced debit and credit pairs, without reading the database.
 */
#include "entry/engine/suspended_release.h"

#include <algorithm>

#include "books/company_context.h"
#include "common/rounding.h"
#include "data/prepared_statements.h"
#include "entry/engine/suspended_holding.h"

namespace crv {

namespace {

Currency Amount(const Prepared& row, int column) { return Currency::FromDouble(row.Double(column)); }

}  // namespace

JournalLineRequests SuspendedReleaseLines(const std::vector<SuspendedDocument>& documents, const TRecParacon& p,
                                          int decimals, bool euro) {
  JournalLineRequests lines;
  const QString D = QStringLiteral("D"), A = QStringLiteral("A");
  for (const SuspendedDocument& d : documents) {
    const Currency left = d.total - d.settledBefore;
    // With nothing left to settle there is nothing to release; the test also keeps left above
    // zero, as the clamp's upper bound and the fraction's divisor need.
    if (left <= Currency() || d.settledNow.IsZero()) continue;
    // Paying more than is left counts as paying the rest: with a total of 1000, 400 settled before
    // and 700 now, left and settled are both 600, so all that is held goes. A negative settledNow
    // becomes zero and gives no lines.
    const Currency settled = std::clamp(d.settledNow, Currency(), left);
    // With 800 held, 600 left and 300 settled, 400 is released.
    auto release = [&](Currency held) { return RoundedFraction(decimals, held, settled.Raw(), left.Raw(), euro); };
    // A pair whose account is not set is left out whole: the entry stays balanced.
    auto pair = [&](const QString& debit, const QString& credit, Currency amount) {
      if (amount.IsZero() || debit.trimmed().isEmpty() || credit.trimmed().isEmpty()) return;
      lines.push_back({debit.trimmed(), D, d.note, amount, d.IDDOC});
      lines.push_back({credit.trimmed(), A, d.note, amount, d.IDDOC});
    };
    const Currency amount = release(d.held), vat = release(d.heldVat);
    if (d.sale) {
      pair(p.COMPSOSP, d.economicAccount, amount);
      pair(p.IVASOSP, p.IVAVEN, vat);
    } else {
      pair(d.economicAccount, p.COSTISOSP, amount);
      pair(p.IVAACQ, p.IVASOSP, vat);
    }
  }
  return lines;
}

Outcome ReadSuspendedDocuments(CompanyContext& company, const SettledInstalments& rows, qint64 operationIddoc,
                               std::vector<SuspendedDocument>* documents) {
  documents->clear();
  const TRecParacon& p = company.Paracon();
  if (p.accountingType != 2 && p.accountingType != 3) return Outcome::Success();
  TMAdoConnection& db = company.Connection();
  Prepared instalments(db, QStringLiteral("SELECT SUM(TOTRATA), SUM(TOTRATA - SALDORATA) FROM NEWSCAD "
                                          "WHERE IDDOC = ?"));
  Prepared mine(db, QStringLiteral("SELECT SUM(PAGAMENTI + ABBUONI) FROM NEWPAGRIG WHERE IDDOC = ? AND "
                                   "IDDOCPART = ?"));
  SuspendedHoldings holdings(company);
  for (const SettledInstalment& row : rows) {
    // Rows of the same document add up in one entry, so its share is worked out and rounded once.
    auto known = std::find_if(documents->begin(), documents->end(),
                              [&](const SuspendedDocument& d) { return d.IDDOC == row.IDDOC; });
    if (known != documents->end()) {
      known->settledNow += row.amount + row.allowance;
      continue;
    }
    SuspendedDocument d;
    d.IDDOC = row.IDDOC;
    d.settledNow = row.amount + row.allowance;
    SuspendedHolding holding;
    if (Outcome r = holdings.Read(row.IDDOC, operationIddoc, &holding); !r) return r;
    if (!holding.found) continue;
    d.sale = holding.sale;
    d.note = holding.note;
    d.economicAccount = holding.economicAccount;
    d.held = holding.held;
    d.heldVat = holding.heldVat;
    if (d.held.IsZero() && d.heldVat.IsZero()) {
      documents->push_back(d);  // answers the document's later rows, releases nothing
      continue;
    }
    if (!instalments.Query({row.IDDOC})) return Outcome::Failure(instalments.Error());
    if (instalments.Row()) {
      d.total = Amount(instalments, 0);
      d.settledBefore = Amount(instalments, 1);
    }
    // The instalments' balance includes what this operation had settled, while holdings.Read left
    // its releases out; subtracting it here puts both on the same footing. With 700 settled in
    // all, 200 of it by this operation, settledBefore becomes 500.
    if (operationIddoc > 0) {
      if (!mine.Query({operationIddoc, row.IDDOC})) return Outcome::Failure(mine.Error());
      if (mine.Row()) d.settledBefore -= Amount(mine, 0);
    }
    documents->push_back(d);
  }
  return Outcome::Success();
}

Outcome PaymentReleaseLines(CompanyContext& company, const SettledInstalments& rows, qint64 operationIddoc,
                            JournalLineRequests* lines) {
  lines->clear();
  std::vector<SuspendedDocument> documents;
  if (Outcome r = ReadSuspendedDocuments(company, rows, operationIddoc, &documents); !r) return r;
  *lines = SuspendedReleaseLines(documents, company.Paracon(), company.Decimals().amount,
                                 company.Decimals().accountsInEuro);
  return Outcome::Success();
}

}  // namespace crv
