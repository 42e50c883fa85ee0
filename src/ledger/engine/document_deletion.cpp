/*
 * Deletes a posted document and the records linked to it by calling the deletion routine of each
 * area inside one nested transaction. The header row decides what is linked, so its flags are
 * copied into locals before the row goes, and the linked records follow in a fixed order. A failed
 * step returns before Commit. The VAT path also gathers period marks from its row deletions and
 * applies them once those rows are gone.
 */
#include "ledger/engine/document_deletion.h"

#include <QStringList>

#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "ledger/engine/accrual_margin_records.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/intrastat_rows.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/period_marks.h"
#include "common/run_progress.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/payments.h"
#include "data/prepared_statements.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/engine/withholding_records.h"
#include "data/failure_reason.h"

namespace crv {
namespace {

bool Yes(const QVariant& v) { return v.toInt() != 0; }

Outcome DeleteOpenItem(CompanyContext& company, qint64 iddoc) {
  if (Outcome r = DeleteNewscadRows(company, iddoc); !r) return r;
  return DeleteNewPart(company, iddoc);
}

Outcome DeleteWithholding(CompanyContext& company, qint64 iddoc) {
  // The messages DeleteCompter may collect are dropped; only its Outcome reaches the caller.
  QStringList messages;
  return DeleteCompter(company, iddoc, &messages);
}

}  // namespace

Outcome DeleteJournalEntry(CompanyContext& company, qint64 iddoc, const RunProgress* progress) {
  if (iddoc == 0) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (progress) progress->Phase(QStringLiteral("Storno operazione precedente ..."), 14);
  // The flags start false, so an IDDOC without a GIOCON row skips every deletion below and still
  // commits as a success.
  bool found = false, okcompter = false, okratei = false, okrate = false, okpagame = false;
  {
    // Read ahead of DeleteGiocon, which removes the row that holds the flags. The inner block ends
    // the statement before the deletions start.
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT OKCOMPTER, OKRATEI, OKRATE, OKPAGAME FROM GIOCON WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    if ((found = read.Row())) {
      okcompter = Yes(read.Value(0));
      okratei = Yes(read.Value(1));
      okrate = Yes(read.Value(2));
      okpagame = Yes(read.Value(3));
    }
  }
  if (found) {
    if (Outcome r = DeleteGiocon(company, iddoc); !r) return r;
    if (progress) progress->Step();
  }
  if (okcompter)
    if (Outcome r = DeleteWithholding(company, iddoc); !r) return r;
  if (okratei)
    if (Outcome r = DeleteRatei(company, iddoc); !r) return r;
  if (okrate)
    if (Outcome r = DeleteOpenItem(company, iddoc); !r) return r;
  if (okpagame)
    if (Outcome r = DeletePaymentOperationIfAny(company, iddoc); !r) return r;
  return tx.Commit();
}

Outcome DeleteVatDocument(CompanyContext& company, qint64 iddoc) {
  if (iddoc == 0) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Passed to the RIGIVA, MOVCON and GIOCON deletions and applied once after the last of them, so
  // that no mark is settled while rows of the document remain.
  PeriodMarks marks;
  if (Outcome r = DeleteRigivaRows(company, iddoc, &marks); !r) return r;

  // A copy of the MOVIVA row that outlives its deletion: the link flags steer the steps at the
  // end, and ANNO and TIPOREG are needed too. The defaults stand when there is no row.
  struct {
    bool found = false;
    bool OKCOMPTER = false, OKCESP = false, OKRATALEASING = false, OKINTRA = false, OKBENIUSATI = false,
         OKRATEI = false, OKRATE = false, OKSTORNI = false, OKPAGAME = false;
    int PAGONLINE = 0;
    qint64 IDTABPAG = 0;
    QString TIPOREG, ANNO;
  } h;
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT OKCOMPTER, OKCESP, OKRATALEASING, OKINTRA, OKBENIUSATI, OKRATEI, OKRATE, "
                                 "OKSTORNI, OKPAGAME, PAGONLINE, IDTABPAG, TIPOREG, ANNO FROM MOVIVA WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    if ((h.found = read.Row())) {
      h.OKCOMPTER = Yes(read.Value(0));
      h.OKCESP = Yes(read.Value(1));
      h.OKRATALEASING = Yes(read.Value(2));
      h.OKINTRA = Yes(read.Value(3));
      h.OKBENIUSATI = Yes(read.Value(4));
      h.OKRATEI = Yes(read.Value(5));
      h.OKRATE = Yes(read.Value(6));
      h.OKSTORNI = Yes(read.Value(7));
      h.OKPAGAME = Yes(read.Value(8));
      h.PAGONLINE = int(read.Int(9));
      h.IDTABPAG = read.Int(10);
      h.TIPOREG = read.Text(11);
      h.ANNO = read.Text(12);
    }
  }
  if (h.found) {
    // Recorded before the row is removed and in the same transaction, under the document's own
    // ANNO, so a failed deletion leaves no such mark.
    if (Outcome r = SetCompanyFlagValue(company, h.ANNO, QStringLiteral("LAST.IDDOC.IVA"), QStringLiteral("DELETE"),
                                        double(iddoc));
        !r)
      return r;
    Prepared remove(company.Connection(), QStringLiteral("DELETE FROM MOVIVA WHERE IDDOC = ?"));
    if (!remove.Execute({iddoc})) return Outcome::Failure(remove.Error());
  }
  if (Outcome r = DeleteMovconRows(company, iddoc, &marks); !r) return r;
  if (Outcome r = DeleteGiocon(company, iddoc, &marks); !r) return r;
  // Comes ahead of the check on found, because RIGIVA, MOVCON or GIOCON rows may have gone even
  // without a MOVIVA row.
  if (Outcome r = ApplyPeriodMarks(company, marks); !r) return r;
  if (!h.found) return tx.Commit();

  if (h.OKCOMPTER)
    if (Outcome r = DeleteWithholding(company, iddoc); !r) return r;
  if (h.OKCESP)
    if (Outcome r = DeleteAssetsOfPurchase(company, iddoc); !r) return r;
  if (h.OKRATALEASING)
    if (Outcome r = DeleteCespLeasing(company, iddoc); !r) return r;
  if (h.OKINTRA) {
    // Any other TIPOREG has no Intrastat rows deleted, even with OKINTRA set.
    if (h.TIPOREG == QLatin1String("1"))
      if (Outcome r = DeleteIntraAcqRows(company, iddoc); !r) return r;
    if (h.TIPOREG == QLatin1String("2"))
      if (Outcome r = DeleteIntraVenRows(company, iddoc); !r) return r;
  }
  if (h.OKBENIUSATI)
    if (Outcome r = DeleteMovivaMarg(company, iddoc); !r) return r;
  if (h.OKRATEI)
    if (Outcome r = DeleteRatei(company, iddoc); !r) return r;
  if (h.OKRATE || h.PAGONLINE == 1)
    if (Outcome r = DeleteOpenItem(company, iddoc); !r) return r;
  // With both OKSTORNI and OKPAGAME set this call is made twice, here and after the payment
  // table's entries are reversed.
  if (h.OKSTORNI)
    if (Outcome r = DeletePaymentOperationIfAny(company, iddoc); !r) return r;
  if (h.IDTABPAG > 0) {
    if (Outcome r = ReverseWizardOperation(company, h.IDTABPAG); !r)
      return FailureWithReason(QStringLiteral("Impossibile stornare le scritture della tabella pagamenti"), r);
  }
  if (h.OKPAGAME)
    if (Outcome r = DeletePaymentOperationIfAny(company, iddoc); !r) return r;
  return tx.Commit();
}

}  // namespace crv
