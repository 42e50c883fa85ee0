#pragma once
#include <QHash>
#include <QString>

#include <memory>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// What a professional's document (accounting kinds 2 and 3) still holds
// suspended: its first line on the suspended-fees account (COMPSOSP, an
// issued invoice's credit) or the suspended-costs account (COSTISOSP, a
// purchase's debit), and for a suspended-VAT causal its first line on the
// suspended-VAT account, less what the payment operations of its
// instalments released (their lines on those accounts naming the
// document; lines written before they named one are known by the
// document's note). It is read from the journal as it stands, so an
// operation removed or changed gives its part back at once.
//
// A year moved to history takes its documents and journal entries out of
// the company database; they are read in the history copies beside it
// (<company folder>/STO-<year>), so a document of a moved year holds, and
// releases, what it would without the archive.
struct SuspendedHolding {
  bool found = false;       // a purchase or issued invoice, in the company or a history copy
  bool sale = true;         // an issued invoice; else a purchase
  QString economicAccount;  // the revenue or cost account the held amount belongs to
  QString note;             // of its release lines
  Currency held;            // still held on the suspended account
  Currency heldVat;         // still held on the suspended-VAT account
};

class HistoryCopies;

// Reads documents' holdings; the history copies it needs are opened once,
// on the first document or entry sought outside the company.
class SuspendedHoldings {
 public:
  explicit SuspendedHoldings(CompanyContext& company);
  ~SuspendedHoldings();
  SuspendedHoldings(const SuspendedHoldings&) = delete;
  SuspendedHoldings& operator=(const SuspendedHoldings&) = delete;

  // The document iddoc as other operations than operationIddoc (0 for
  // none) left it.
  Outcome Read(qint64 iddoc, qint64 operationIddoc, SuspendedHolding* holding);

 private:
  // Whether the database's journal lines name the document they refer to.
  Outcome NamesDocuments(TMAdoConnection& db, bool* named);
  CompanyContext& company_;
  std::unique_ptr<HistoryCopies> history_;
  QHash<const TMAdoConnection*, bool> namesDocuments_;
};

// One document's.
Outcome ReadSuspendedHolding(CompanyContext& company, qint64 iddoc, qint64 operationIddoc, SuspendedHolding* holding);

// The note of a document's release lines.
QString SuspendedReleaseNote(const QString& nrdoc, const QString& serie);

}  // namespace crv
