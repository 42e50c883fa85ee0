/*
 * Moves data both ways between goods documents and VAT documents. One direction turns a goods
 * document's rates into VAT lines; the other writes the goods rows and the TMAG header of a VAT
 * document, or deletes both, under the document's IDDOC. Header totals and rates come from the
 * document's VAT lines, not from the goods document's own figures, so the two agree even if the
 * lines were edited in between. Saving and deleting each run in a nested transaction, and every
 * failure returns before its Commit.
 */
#include "entry/engine/goods_document.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/audit_stamps.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "entry/engine/purchase_save.h"
#include "ledger/engine/document_archive.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_edit.h"

namespace crv {

// Clears lines first, then adds one per rate with a code, in the same order. If a lookup fails,
// lines keeps the rates converted before it, so the result counts only on success.
Outcome GoodsVatLines(CompanyContext& company, const TGoodsDocument& goods, TVatLines* lines) {
  lines->clear();
  for (const TGoodsDocument::Rate& rate : goods.rates) {
    // A rate without a code is skipped, so the result can be shorter than goods.rates.
    if (rate.CODIVA.trimmed().isEmpty()) continue;
    TVatLine line;
    line.CODIVA = rate.CODIVA.trimmed();
    line.IMP = rate.IMP;
    line.IVA = rate.IVA;
    line.DET = Currency::FromUnits(100);
    line.TVENT = QStringLiteral("N");
    Prepared code(company.Connection(), QStringLiteral("SELECT DESIVA, TIVA, PERCIVA FROM CODIVA WHERE COD = ?"));
    if (!code.Query({line.CODIVA})) return Outcome::Failure(code.Error());
    // A code not found in CODIVA is no failure: the line is still added with its amounts, but
    // without description, kind and percentage from the table.
    if (code.Row()) {
      line.DESIVA = code.Text(0).trimmed();
      line.TIVA = int(code.Int(1));
      line.PERCIVA = Currency::FromDouble(code.Double(2));
    }
    lines->push_back(line);
  }
  return Outcome::Success();
}

Outcome SaveGoodsOfDocument(DocumentEdit& edit, const VatDocument& d, const TGoodsDocument& goods) {
  CompanyContext& company = edit.Company();
  // Checked before anything is written: the header has columns for six rates, and the loop below
  // would silently leave a seventh out of both the columns and the totals.
  if (d.vatLines.size() > size_t(kGoodsDocumentRates))
    return Outcome::Failure(QStringLiteral("Il documento di magazzino ammette al massimo %1 aliquote iva")
                                .arg(kGoodsDocumentRates));
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Without goods rows only the header is written, and rows already stored for the document are
  // left as they are.
  if (goods.lines) {
    // WriteRigmagRows takes its header as a dataset, so a single row with the three fields is made
    // up here in memory.
    TMemDataSet header;
    TFieldDefs& defs = header.FieldDefs();
    defs.Add(QStringLiteral("IDDOC"), ftFloat);  // holds any IDDOC exactly
    defs.Add(QStringLiteral("DATREG"), ftDate);
    defs.Add(QStringLiteral("CODANA"), ftString, 8);
    header.Open();
    header.Append();
    header.FieldByName(QStringLiteral("IDDOC"))->SetAsFloat(double(d.IDDOC));
    header.FieldByName(QStringLiteral("DATREG"))->SetValue(d.DATREG);
    header.FieldByName(QStringLiteral("CODANA"))->SetAsString(d.CODANA);
    header.Post();
    if (!WriteRigmagRows(company, header, *goods.lines))
      return Outcome::Failure(company.Connection().LastError());
  }
  // The goods header keeps the document's rates as its VAT rows have them.
  QVariantList codes, descriptions, taxable, vat;
  Currency totalTaxable, totalVat;
  // Always runs six times, so unused slots are written as empty text and zero. When a document
  // drops from three rates to two, this is what blanks the third slot of the existing header. For
  // example, lines of 100 + 22 and 50 + 5 fill slots 1 and 2 and give totals of 150 and 27.
  for (int i = 0; i < kGoodsDocumentRates; ++i) {
    const bool used = size_t(i) < d.vatLines.size();
    const TVatLine* l = used ? &d.vatLines[size_t(i)] : nullptr;
    codes << (used ? l->CODIVA : QString());
    descriptions << (used ? l->DESIVA : QString());
    taxable << (used ? l->IMP.ToDouble() : 0.0);
    vat << (used ? l->IVA.ToDouble() : 0.0);
    if (used) {
      totalTaxable += l->IMP;
      totalVat += l->IVA;
    }
  }
  const QString now = SqlDateTime(company.Now());
  QStringList rateColumns, rateUpdates;
  // The columns come out grouped by prefix, CIVA1 to CIVA6, then DIVA, TOTIMP and TOTIVA; the
  // values appended below must keep this grouping.
  for (const char* prefix : {"CIVA", "DIVA", "TOTIMP", "TOTIVA"})
    for (int i = 1; i <= kGoodsDocumentRates; ++i) {
      const QString column = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
      rateColumns << column;
      rateUpdates << column + QStringLiteral(" = excluded.") + column;
    }
  QStringList marks;
  // The IDDOC mark is already in the SQL text. These 37 are the 8 header columns after it, the 24
  // rate columns and the 5 stamps, which makes 38 with IDDOC. A new bound column needs its mark
  // here and its value at the same position.
  for (int i = 0; i < 8 + rateColumns.size() + 5; ++i) marks << QStringLiteral("?");
  // On conflict NEWOP and NEWDATA are missing from the update list, so a rewritten header keeps
  // its creation stamp.
  Prepared upsert(company.Connection(),
                  QStringLiteral("INSERT INTO TMAG (IDDOC, TIPOREG, DATREG, ANNO, MESE, OKIVATI, TOTIMP, TOTIVA, NRALI, %1, "
                                 "NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES (?, %2, "
                                 "1, 0, '...') ON CONFLICT (IDDOC) DO UPDATE SET TIPOREG = excluded.TIPOREG, "
                                 "DATREG = excluded.DATREG, ANNO = excluded.ANNO, MESE = excluded.MESE, OKIVATI = excluded.OKIVATI, "
                                 "TOTIMP = excluded.TOTIMP, TOTIVA = excluded.TOTIVA, NRALI = excluded.NRALI, %3, "
                                 "VAROP = excluded.VAROP, VARDAT = excluded.VARDAT, "
                                 "VARWEB = CASE WHEN FLAGTRASF IN (2, 3) THEN excluded.VARWEB ELSE VARWEB END, "
                                 CRV_CHANGED_ROW_TRANSFER_MARK)
                      .arg(rateColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                           rateUpdates.join(QStringLiteral(", "))));
  // In the order of the INSERT columns. ANNO and MESE are text, the month padded to two digits
  // (March gives 03), and a true OKIVATI is stored as -1.
  QVariantList values{d.IDDOC,
                      d.TIPOREG,
                      d.DATREG,
                      QString::number(d.DATREG.year()),
                      QStringLiteral("%1").arg(d.DATREG.month(), 2, 10, QLatin1Char('0')),
                      goods.OKIVATI ? -1 : 0,
                      totalTaxable.ToDouble(),
                      totalVat.ToDouble(),
                      int(qMin(d.vatLines.size(), size_t(kGoodsDocumentRates)))};
  values << codes << descriptions << taxable << vat;
  // The five stamps NEWOP, NEWDATA, VAROP, VARDAT and VARWEB, sharing one time so that they agree
  // within the row.
  values << company.OperatorCode() << now << company.OperatorCode() << now << now;
  if (!upsert.Execute(values)) return Outcome::Failure(upsert.Error());
  return tx.Commit();
}

// Rows go first, then the header; a failure on either returns before the commit. A document
// without a goods header is not treated as an error.
Outcome DeleteGoodsOfDocument(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (!DeleteRigmagRows(company, iddoc)) return Outcome::Failure(company.Connection().LastError());
  Prepared remove(company.Connection(), QStringLiteral("DELETE FROM TMAG WHERE IDDOC = ?"));
  if (!remove.Execute({iddoc})) return Outcome::Failure(remove.Error());
  return tx.Commit();
}

}  // namespace crv
