#include "entry/engine/suspended_release.h"

#include <algorithm>

#include "books/company_context.h"
#include "common/rounding.h"
#include "data/prepared_statements.h"
#include "entry/engine/paid_invoice.h"

namespace crv {

namespace {

Currency Amount(const Prepared& row, int column) { return Currency::FromDouble(row.Double(column)); }

// The share of the held amount that belongs to what is settled.
Currency ShareOf(Currency held, Currency settled, Currency total, int decimals, bool euro) {
  settled = std::clamp(settled, Currency(), total);
  return RoundedFraction(decimals, held, settled.Raw(), total.Raw(), euro);
}

}  // namespace

JournalLineRequests SuspendedReleaseLines(const std::vector<SuspendedDocument>& documents, const TRecParacon& p,
                                          int decimals, bool euro) {
  JournalLineRequests lines;
  const QString D = QStringLiteral("D"), A = QStringLiteral("A");
  for (const SuspendedDocument& d : documents) {
    if (d.total <= Currency()) continue;
    auto release = [&](Currency held) {
      return ShareOf(held, d.settledBefore + d.settledNow, d.total, decimals, euro) -
             ShareOf(held, d.settledBefore, d.total, decimals, euro);
    };
    // A pair whose account is not set is left out whole: the entry stays balanced.
    auto pair = [&](const QString& debit, const QString& credit, Currency amount) {
      if (amount.IsZero() || debit.trimmed().isEmpty() || credit.trimmed().isEmpty()) return;
      lines.push_back({debit.trimmed(), D, d.note, amount});
      lines.push_back({credit.trimmed(), A, d.note, amount});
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
  Prepared document(db, QStringLiteral("SELECT M.TIPOREG, M.NRDOC, M.SERIE, C.IVASOSP FROM MOVIVA M "
                                       "LEFT JOIN CAUIVA C ON C.COD = M.CODCAU WHERE M.IDDOC = ?"));
  // (worded apart from the suspended-amount read of SettlementEntryFor,
  // which borrows its own statement while this one is held)
  Prepared firstLine(db, QStringLiteral("SELECT DARE, AVERE FROM MOVCON WHERE KEYCONTO = ? AND IDDOC = ? "
                                        "ORDER BY IDRIG LIMIT 1"));
  Prepared instalments(db, QStringLiteral("SELECT SUM(TOTRATA), SUM(TOTRATA - SALDORATA) FROM NEWSCAD "
                                          "WHERE IDDOC = ?"));
  Prepared mine(db, QStringLiteral("SELECT SUM(PAGAMENTI + ABBUONI) FROM NEWPAGRIG WHERE IDDOC = ? AND "
                                   "IDDOCPART = ?"));
  for (const SettledInstalment& row : rows) {
    auto known = std::find_if(documents->begin(), documents->end(),
                              [&](const SuspendedDocument& d) { return d.IDDOC == row.IDDOC; });
    if (known != documents->end()) {
      known->settledNow += row.amount + row.allowance;
      continue;
    }
    SuspendedDocument d;
    d.IDDOC = row.IDDOC;
    d.settledNow = row.amount + row.allowance;
    if (!document.Query({row.IDDOC})) return Outcome::Failure(document.Error());
    if (!document.Row()) continue;  // an open item of the journal holds nothing
    const QString tiporeg = document.Text(0).trimmed();
    if (tiporeg != QLatin1String("1") && tiporeg != QLatin1String("2")) continue;
    d.sale = tiporeg == QLatin1String("2");
    d.note = QStringLiteral("sosp. doc. ") + document.Text(1).trimmed() + document.Text(2).trimmed();
    const bool suspendedVat = document.Int(3) == 2;
    PaidInvoiceEntry own;
    if (Outcome r = SettlementEntryFor(company, row.IDDOC, d.sale, QString(), Currency(), false, Currency(), &own); !r)
      return r;
    d.economicAccount = own.costAccount.trimmed();
    d.held = own.suspendedCost;
    if (suspendedVat && !p.IVASOSP.trimmed().isEmpty()) {
      if (!firstLine.Query({p.IVASOSP.trimmed(), row.IDDOC})) return Outcome::Failure(firstLine.Error());
      if (firstLine.Row()) d.heldVat = Amount(firstLine, d.sale ? 1 : 0);
    }
    if (d.held.IsZero() && d.heldVat.IsZero()) {
      documents->push_back(d);  // answers the document's later rows, releases nothing
      continue;
    }
    if (!instalments.Query({row.IDDOC})) return Outcome::Failure(instalments.Error());
    if (instalments.Row()) {
      d.total = Amount(instalments, 0);
      d.settledBefore = Amount(instalments, 1);
    }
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
