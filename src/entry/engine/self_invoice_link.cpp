#include "entry/engine/self_invoice_link.h"

#include <map>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/formats.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/document_parts.h"
#include "entry/engine/vat_document.h"
#include "ledger/engine/document_version.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/vat_lines.h"

namespace crv {

namespace {

// The taxable and the VAT of VAT rows, code by code, at the company's
// decimals.
struct CodeAmounts {
  Currency IMP, IVA;
  friend bool operator==(const CodeAmounts&, const CodeAmounts&) = default;
};
using RowsByCode = std::map<QString, CodeAmounts>;

RowsByCode ByCode(const CompanyContext& company, const TVatLines& lines) {
  RowsByCode rows;
  for (const TVatLine& l : lines) {
    CodeAmounts& a = rows[l.CODIVA.trimmed()];
    a.IMP += l.IMP;
    a.IVA += l.IVA;
  }
  for (auto& [code, a] : rows) {
    a.IMP = RoundCompanyAmount(company, a.IMP);
    a.IVA = RoundCompanyAmount(company, a.IVA);
  }
  return rows;
}

Outcome StoredRows(CompanyContext& company, qint64 iddoc, RowsByCode* rows) {
  std::vector<TRigivaRow> stored;
  if (Outcome r = LoadRigivaRows(company, iddoc, stored); !r) return r;
  TVatLines lines;
  for (const TRigivaRow& row : stored) lines.push_back(row.line);
  *rows = ByCode(company, lines);
  return Outcome::Success();
}

QString Amount(Currency c) { return FormatAmountText(c, 2, true); }

// "imponibile 1.000,00, iva 220,00"
QString Totals(const RowsByCode& rows) {
  Currency imp, iva;
  for (const auto& [code, a] : rows) {
    imp += a.IMP;
    iva += a.IVA;
  }
  return QStringLiteral("imponibile %1, iva %2").arg(Amount(imp), Amount(iva));
}

// The other document of a link, as the operator finds it.
struct LinkedDocument {
  qint64 IDDOC = 0;
  QString number, section;
  QDate date;
};

// The self-invoice a purchase is linked to, when it still exists.
Outcome ReadLinkedSelfInvoice(CompanyContext& company, qint64 purchase, LinkedDocument* linked) {
  *linked = LinkedDocument();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT S.IDDOC, S.NRDOC, S.SERIE, S.NRSEZ, S.DATDOC FROM MOVIVA AS P JOIN MOVIVA AS S "
                               "ON S.IDDOC = P.IDDOCAUTOFT WHERE P.IDDOC = ? AND P.OKLINKAUTOFT <> 0 AND "
                               "S.TIPOREG = '2'"));
  if (!read.Query({purchase})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  *linked = {read.Int(0), read.Text(1).trimmed() + read.Text(2).trimmed(), read.Text(3).trimmed(),
             DateFromSql(read.Value(4))};
  return Outcome::Success();
}

// The purchase linked to a self-invoice.
Outcome ReadLinkedPurchase(CompanyContext& company, qint64 selfInvoice, LinkedDocument* linked) {
  *linked = LinkedDocument();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT IDDOC, NRPROT, NRSEZ, DATREG FROM MOVIVA WHERE IDDOCAUTOFT = ? AND "
                               "OKLINKAUTOFT <> 0 AND TIPOREG = '1' ORDER BY IDDOC LIMIT 1"));
  if (!read.Query({selfInvoice})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  *linked = {read.Int(0), QString::number(read.Int(1)), read.Text(2).trimmed(), DateFromSql(read.Value(3))};
  return Outcome::Success();
}

QString SelfInvoiceName(const LinkedDocument& s) {
  return QStringLiteral("l'autofattura nr. %1 sez. %2 del %3").arg(s.number, s.section, DateToDMYText(s.date));
}

QString PurchaseName(const LinkedDocument& p) {
  return QStringLiteral("l'acquisto prot. %1 sez. %2 del %3").arg(p.number, p.section, DateToDMYText(p.date));
}

Notice ApartWarning(const LinkedDocument& purchase, const RowsByCode& purchaseRows) {
  return Notice(Notice::Warning, QStringLiteral("L'autofattura non corrisponde al%1 (%2): modificare anche l'acquisto")
                                     .arg(PurchaseName(purchase), Totals(purchaseRows)));
}

}  // namespace

Outcome PurchaseAsSeen(CompanyContext& company, qint64 purchase, RowAsSeen* seen) {
  *seen = RowAsSeen{QStringLiteral("MOVIVA"),
                    {QStringLiteral("IDDOC")},
                    {purchase},
                    {QStringLiteral("TIPOREG"), QStringLiteral("CODCAU"), QStringLiteral("CODFOR"),
                     QStringLiteral("TOTFATT"), QStringLiteral("OKLINKAUTOFT"), QStringLiteral("IDDOCAUTOFT")}};
  seen->name = QStringLiteral("l'acquisto da collegare all'autofattura");
  return ReadRowAsSeen(company.Connection(), *seen);
}

Outcome LinkSelfInvoice(CompanyContext& company, const RowAsSeen& seen, qint64 selfInvoice, Notices* said) {
  const qint64 purchase = seen.keyValues.value(0).toLongLong();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = CheckRowAsSeen(company.Connection(), seen); !r) return r;
  // Another station changing the purchase holds it: the link waits for it.
  Prepared held(company.Connection(), QStringLiteral("SELECT STATMODE, STATOP FROM MOVIVA WHERE IDDOC = ?"));
  if (!held.Query({purchase})) return Outcome::Failure(held.Error());
  if (!held.Row()) return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Documento non trovato"));
  if (const QString holder = held.Text(1).trimmed(); held.Int(0) != 0 && holder != company.OperatorCode())
    return Outcome::Failure(QStringLiteral("Record bloccato dall' operatore: ") + holder);
  // The purchase as it stands linked: its item, its lines and its VAT
  // must be those of a purchase whose self-invoice is registered.
  if (Outcome r = AgreeStoredAtWrite(company, purchase, SelfInvoiceLinkWritten(true)); !r) return r;
  Prepared update(company.Connection(),
                  QStringLiteral("UPDATE MOVIVA SET OKLINKAUTOFT = -1, IDDOCAUTOFT = ? WHERE IDDOC = ? AND "
                                 "TIPOREG = '1'"));
  if (!update.Execute({selfInvoice, purchase})) return Outcome::Failure(update.Error());
  if (Outcome r = StepDocumentVersion(company, purchase); !r) return r;
  RowsByCode bought, issued;
  LinkedDocument linked;
  if (Outcome r = StoredRows(company, purchase, &bought); !r) return r;
  if (Outcome r = StoredRows(company, selfInvoice, &issued); !r) return r;
  if (Outcome r = ReadLinkedPurchase(company, selfInvoice, &linked); !r) return r;
  if (Outcome r = tx.Commit(); !r) return r;
  if (said && bought != issued && linked.IDDOC == purchase) *said << ApartWarning(linked, bought);
  return Outcome::Success();
}

qint64 LinkedSelfInvoice(CompanyContext& company, qint64 purchase) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT IDDOCAUTOFT FROM MOVIVA WHERE IDDOC = ? AND OKLINKAUTOFT <> 0"));
  if (!read.Query({purchase}) || !read.Row()) return 0;
  return read.Int(0);
}

Outcome CheckSelfInvoiceInStep(CompanyContext& company, const VatDocument& d, bool selfInvoice, Notices* said) {
  const bool purchase = d.TIPOREG == QLatin1String("1");
  if (d.IDDOC <= 0 || !(purchase || (d.TIPOREG == QLatin1String("2") && selfInvoice))) return Outcome::Success();
  RowsByCode before;
  if (Outcome r = StoredRows(company, d.IDDOC, &before); !r) return r;
  const RowsByCode now = ByCode(company, d.vatLines);
  if (now == before) return Outcome::Success();
  LinkedDocument other;
  if (Outcome r = purchase ? ReadLinkedSelfInvoice(company, d.IDDOC, &other) : ReadLinkedPurchase(company, d.IDDOC, &other);
      !r)
    return r;
  if (other.IDDOC <= 0) return Outcome::Success();
  RowsByCode theirs;
  if (Outcome r = StoredRows(company, other.IDDOC, &theirs); !r) return r;
  if (now == theirs) return Outcome::Success();
  if (!purchase) {
    if (said) *said << ApartWarning(other, theirs);
    return Outcome::Success();
  }
  return Outcome::Failure(FailureKind::Refused,
                          QStringLiteral("L'acquisto è collegato al%1 (%2): modificare prima l'autofattura")
                              .arg(SelfInvoiceName(other), Totals(theirs)));
}

}  // namespace crv
