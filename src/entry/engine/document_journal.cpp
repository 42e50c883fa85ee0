/*
 * Turns a VAT document into its journal entry lines. The causal, the counterpart's account, the
 * document record and the VAT totals go into shared records first; the register's builder then
 * fills a memory dataset, which is copied back into the document. The builders are not handed the
 * document, so those records must be set for it before they run.
 */
#include "entry/engine/document_journal.h"

#include "books/company_context.h"
#include "books/current_records.h"
#include "data/ado_connection.h"
#include "data/mem_dataset.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"

namespace crv {

TEntryLines EntryLinesOfSet(TDataSet& lines) {
  TEntryLines out;
  for (lines.First(); !lines.Eof(); lines.Next()) {
    TEntryLine l;
    l.KEYCONTO = lines.FieldByName(QStringLiteral("KEYCONTO"))->AsString().trimmed();
    l.DESCONTO = lines.FieldByName(QStringLiteral("DESCONTO"))->AsString();
    l.DARE = lines.FieldByName(QStringLiteral("DARE"))->AsCurrency();
    l.AVERE = lines.FieldByName(QStringLiteral("AVERE"))->AsCurrency();
    l.NOTE = lines.FieldByName(QStringLiteral("NOTE"))->AsString();
    // A set without this column leaves the line's default.
    if (TField* unit = lines.FindField(QStringLiteral("UNIPRO"))) l.UNIPRO = unit->AsString();
    // A row is dropped when it has neither account nor amounts; one with either is kept.
    if (l.KEYCONTO.isEmpty() && l.DARE.IsZero() && l.AVERE.IsZero()) continue;
    out.push_back(l);
  }
  return out;
}

Outcome BuildDocumentEntryLines(CompanyContext& company, EntryDocument& d) {
  TMAdoConnection& db = company.Connection();
  if (!LoadVatCausalOn(db, d.CODCAU, RecCauiva))
    return Outcome::Failure(QStringLiteral("Causale iva inesistente: ") + d.CODCAU);
  const bool purchase = d.TIPOREG == QLatin1String("1");
  // A self-invoice's supplier brings no account of its own.
  QString own;
  if (purchase && !d.CODFOR.isEmpty())
    own = db.SelectValue(QStringLiteral("SELECT CONTROPARTITA FROM FORNITO WHERE COD = ?"), {d.CODFOR}).toString();
  else if (d.TIPOREG == QLatin1String("2") && !d.CODCLI.isEmpty())
    own = db.SelectValue(QStringLiteral("SELECT CONTROPARTITA FROM CLIENTI WHERE COD = ?"), {d.CODCLI}).toString();
  // Comes after the causal load, which sets the record this overrides; a blank account leaves the
  // causal's KEYCONTO1 standing.
  if (!own.trimmed().isEmpty()) RecCauiva.KEYCONTO1 = own.trimmed();
  if (purchase && !d.CODFOR.isEmpty()) LoadSupplierOn(db, d.CODFOR, RecCodFor);
  FillDocumentRecord(d);
  VatLineTotals = SumVatLines(company, d.vatLines);
  TMemDataSet lines;
  DefineEntryLineSet(lines);
  Outcome built = Outcome::Success();
  if (purchase) built = BuildPurchaseEntryLines(company, lines, true);
  else if (d.TIPOREG == QLatin1String("2")) built = BuildSaleEntryLines(company, lines, true);
  else built = BuildReceiptsEntryLines(company, lines, true);
  // On failure the document keeps its earlier entryLines, though the shared records have already
  // changed.
  if (!built) return built;
  d.entryLines = EntryLinesOfSet(lines);
  return Outcome::Success();
}

}  // namespace crv
