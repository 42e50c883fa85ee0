#include "entry/engine/purchase_save.h"

#include "books/company_context.h"
#include "books/company_years.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/generator_ids.h"
#include "data/nested_transaction.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/asset_links.h"
#include "entry/engine/vat_document_sides.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/posting_records.h"
#include "data/prepared_statements.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_period_status.h"
#include "entry/engine/document_parts.h"
#include "entry/engine/document_removal.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/goods_document.h"
#include "entry/engine/paid_invoice.h"
#include "entry/engine/self_invoice_in_step.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

// A failed lookup is the lookup's failure (a busy company stays busy),
// never an unknown account.
Outcome KnownAccount(CompanyContext& company, const QString& key, bool* known) {
  const QString k = key.trimmed();
  *known = false;
  if (k.size() != 8 && !k.startsWith(QLatin1Char('C')) && !k.startsWith(QLatin1Char('F'))) return Outcome::Success();
  Prepared find(company.Connection(), QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"));
  if (!find.Query({k})) return Outcome::Failure(find.Error());
  *known = find.Row() && !find.Text(0).trimmed().isEmpty();
  return Outcome::Success();
}

// What the checks take of the document's causal: a causal the company has
// not counts as none (the header's check says so), a failed read fails.
Outcome ReadCausalTerms(CompanyContext& company, const QString& code, CausalTerms* terms) {
  *terms = CausalTerms();
  if (code.isEmpty()) return Outcome::Success();
  Prepared read(company.Connection(), QStringLiteral("SELECT * FROM CAUIVA WHERE COD = ?"));
  if (!read.Query({code})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  terms->found = true;
  for (int c = 0; c < read.ColumnCount(); ++c) {
    const QString name = read.ColumnName(c).toUpper();
    if (name == QLatin1String("TIPOOPE")) terms->TIPOOPE = int(read.Int(c));
    if (name == QLatin1String("SOLOALL")) terms->SOLOALL = read.Double(c) != 0;
    if (name == QLatin1String("SEGNO")) terms->SEGNO = int(read.Int(c));
    if (name == QLatin1String("IVASOSP")) terms->IVASOSP = int(read.Int(c));
    if (name == QLatin1String("OKAUTOFT")) terms->OKAUTOFT = read.Double(c) != 0;
    if (name == QLatin1String("MODAGGPART")) terms->MODAGGPART = int(read.Int(c));
    if (name == QLatin1String("TIPODOC")) terms->TIPODOC = int(read.Int(c));
    if (name == QLatin1String("AUTOFTCOD")) terms->AUTOFTCOD = read.Text(c).trimmed();
  }
  return Outcome::Success();
}

}  // namespace

Outcome ValidateEntryDocument(CompanyContext& company, const VatDocument& d, int* wrongRow) {
  if (wrongRow) *wrongRow = -1;
  CausalTerms causal;
  if (Outcome r = ReadCausalTerms(company, d.CODCAU, &causal); !r) return r;
  // Every row as the grid holds it, its account looked up up to the first
  // it does not find; the side records are the dialogs' to hand over and
  // the save's to hold the lines to.
  DocumentParts parts = VatDocumentParts(company, d, causal, VatDocumentRecords(), true);
  parts.sideRecordsKnown = false;
  if (parts.entry)
    for (EntryLinePart& line : parts.entry->lines) {
      if (line.DARE.IsZero() && line.AVERE.IsZero()) continue;
      bool known = false;
      if (Outcome r = KnownAccount(company, line.KEYCONTO, &known); !r) return r;
      line.accountUnknown = !known;
      if (!known) break;
    }
  const AgreementFault fault = CheckDocumentAgreement(parts, PostingYearOf(company));
  if (!fault) return Outcome::Success();
  if (wrongRow) *wrongRow = fault.line;
  return Outcome::Failure(fault.shown);
}

namespace {

// The guards of one document, whatever it is linked to.
Outcome CheckDocumentGuards(CompanyContext& company, const QString& registerType, qint64 iddoc, bool deleting,
                            QString* informational) {
  if (informational) informational->clear();
  bool importedPaid = false;
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT OKIMPORT, PAGONLINE, TIPOREG FROM MOVIVA WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    if (!read.Row()) return Outcome::Success();
    // Another register's row is not this window's to change: refused quietly.
    if (read.Text(2).trimmed() != registerType) return Outcome::Failure(QString());
    importedPaid = registerType == QLatin1String("1") && read.Text(0).trimmed() == QLatin1String("X") &&
                   read.Int(1) == 3;
  }
  const TRecParacon& p = company.Paracon();
  // Printed on its register or on the journal, in a fiscal year closed, in
  // a consolidated VAT period: as the save's edit finds it.
  if (Outcome r = CheckDocumentState(company, iddoc, BookContent::Both); !r) return r;
  if (importedPaid && informational)
    *informational = QStringLiteral(
        "Fattura importata e già pagata con ripartizione automatica dei movimenti di prima nota");
  // Both checks answer false also when they cannot read: the document is
  // then refused rather than changed over rows that may be moved.
  const QString action = deleting ? QStringLiteral("eliminare") : QStringLiteral("modificare");
  if (!p.openItemsOff && !IsOpenItemUntouched(company, iddoc))
    return Outcome::Failure(QStringLiteral("Non è possibile %1 il documento poiché le scadenze risultano pagate o "
                                           "movimentate")
                                .arg(action));
  // Assets sold by an issued invoice are another matter (their own dialog).
  if (registerType == QLatin1String("1") && !CanDeleteAssetsOfPurchase(company, iddoc))
    return Outcome::Failure(
        QStringLiteral("Non è possibile %1 il documento poiché i cespiti risultano movimentati").arg(action));
  return Outcome::Success();
}

}  // namespace

Outcome CheckEntryDocumentGuards(CompanyContext& company, const QString& registerType, qint64 iddoc, bool deleting,
                                 QString* informational) {
  if (Outcome r = CheckDocumentGuards(company, registerType, iddoc, deleting, informational); !r) return r;
  if (!deleting) return Outcome::Success();
  // A self-invoice linked to its purchase goes only with it; a purchase
  // takes its self-invoice along, as that one's state allows.
  qint64 selfInvoice = 0;
  if (Outcome r = CheckSelfInvoicePairDeletion(company, registerType, iddoc, &selfInvoice); !r) return r;
  if (selfInvoice <= 0) return Outcome::Success();
  QString name;
  if (Outcome r = SelfInvoiceLinkedTo(company, iddoc, &selfInvoice, &name); !r) return r;
  if (Outcome r = CheckDocumentEditable(company, selfInvoice, BookContent::Both); !r)
    return FailureWithReason(QStringLiteral("Autofattura collegata (") + name + QLatin1Char(')'), r);
  return Outcome::Success();
}

Outcome DeleteEntryDocument(CompanyContext& company, const QString& registerType, qint64 iddoc,
                            Notices* messages, const DocumentAsSeen* seen) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Deleted as its operator saw it, as its state allows now.
  DocumentEdit edit(company, iddoc, BookContent::Both, seen);
  if (!edit.Opened()) return edit.Refusal();
  SavedVatDocumentLinks saved;
  if (Outcome r = ReadSavedVatDocumentLinks(company, iddoc, &saved); !r) return r;
  if (!saved.found || saved.TIPOREG != registerType) return Outcome::Failure(QStringLiteral("Documento non trovato"));
  // A purchase and its self-invoice go together; a self-invoice alone not.
  qint64 selfInvoice = 0;
  if (Outcome r = CheckSelfInvoicePairDeletion(company, registerType, iddoc, &selfInvoice); !r) return r;
  const QString flag = QStringLiteral("LAST.IDDOC.IVA.") + company.OperatorCode();
  Notices said;
  if (selfInvoice > 0) {
    QString name;
    if (Outcome r = SelfInvoiceLinkedTo(company, iddoc, &selfInvoice, &name); !r) return r;
    const QString who = QStringLiteral("Autofattura collegata (") + name + QLatin1Char(')');
    // The other side as its state allows now: another operator changing
    // it keeps it (a mark left by a log-in that is gone is freed, told).
    DocumentEdit other(company, selfInvoice, BookContent::Both);
    if (!other.Opened()) return FailureWithReason(who, other.Refusal());
    said << other.Released();
    if (Outcome r = CheckDocumentGuards(company, QStringLiteral("2"), selfInvoice, true, nullptr); !r)
      return FailureWithReason(who, r);
    if (Outcome r = DeleteVatDocument(company, other, &said, flag); !r) return FailureWithReason(who, r);
    said << Notice(Notice::Done, QStringLiteral("Eliminata anche ") + name);
  }
  if (Outcome r = DeleteVatDocument(company, edit, &said, flag); !r) return r;
  if (Outcome r = tx.Commit(); !r) return r;
  if (messages) *messages << said;
  return Outcome::Success();
}

}  // namespace crv
