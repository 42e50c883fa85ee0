#pragma once
// The purchases the entry tests save, shared with the workstations they
// start (tests/entry/tools), which save the same documents changed.
#include <QDate>

#include <vector>

#include "entry/engine/journal_entry.h"
#include "entry/engine/vat_document.h"
#include "ledger/engine/open_items.h"

namespace crv::test {

// An invoice of supplier 00001 of taxable at 22 %, protocol nr, with its
// journal rows.
inline VatDocument PurchaseInvoice(int nr = 1, double taxable = 1000) {
  auto c = [](double v) { return Currency::FromDouble(v); };
  VatDocument d;
  d.CODATT = "00001";
  d.NRSEZ = "A";
  d.ANNO = "2011";
  d.CODCAU = "FA";
  d.DESIVA = "Fatt. acquisto";
  d.CODFOR = "00001";
  d.CODANA = "F-00001";
  d.NRPROT = nr;
  d.DATREG = QDate(2011, 3, 10);
  d.DATDOC = QDate(2011, 3, 8);
  d.NRDOC = QString::number(100 + nr);
  const Currency imp = c(taxable), iva = c(taxable * 0.22);
  d.TOTFATT = imp + iva;
  TVatLine v;
  v.CODIVA = "22";
  v.DESIVA = "IVA 22%";
  v.IMP = imp;
  v.IVA = iva;
  v.DET = c(100);
  v.TVENT = "N";
  v.TIVA = 1;
  v.PERCIVA = c(22);
  d.vatLines = {v};
  d.entryLines = {{"F-00001", "", Currency(), imp + iva, "", "", ""},
                  {"60-01-01", "", imp, Currency(), "", "", ""},
                  {"18-01-01", "", iva, Currency(), "", "", ""}};
  return d;
}

// The invoice of 1,220.00 due in instalments of the given amounts, the
// last day of each month from April.
// The document's counterpart owed it (or owing it) in instalments of the
// given amounts, the last day of each month from the next but one after
// its registration.
inline void DueInInstalments(VatDocument& d, const QString& account, const std::vector<double>& amounts) {
  d.flags.OKRATE = true;
  TRecNewPart item;
  item.OKMOVIVA = true;
  item.KEYCONTO = account;
  item.TIPOPART = OpenItemKind(item.KEYCONTO);
  item.NRDOC = d.NRDOC;
  item.DATDOC = d.DATDOC;
  item.TOTFATT = item.TOTPART = d.TOTFATT;
  item.NRRATE = qint64(amounts.size());
  TInstalments instalments;
  for (double amount : amounts) {
    TInstalment i;
    i.NRRATA = int(instalments.size()) + 1;
    i.DATSCAD = QDate(d.DATREG.year(), d.DATREG.month(), 1).addMonths(2 + int(instalments.size())).addDays(-1);
    i.TOTRATA = i.SALDORATA = Currency::FromDouble(amount);
    instalments.push_back(i);
  }
  d.sides.openItem = VatDocumentSides::OpenItem{item, instalments};
}

// The invoice of 1,220.00 due in instalments of the given amounts, the
// last day of each month from April.
inline VatDocument PurchaseInInstalments(int nr, const std::vector<double>& amounts) {
  VatDocument d = PurchaseInvoice(nr);
  DueInInstalments(d, QStringLiteral("F-00001"), amounts);
  return d;
}

// 150.00 of stationery paid in cash on the day.
inline JournalEntry StationeryEntry(const QDate& day) {
  JournalEntry e;
  e.DATREG = day;
  e.DESMOV = QStringLiteral("Spese di cancelleria");
  e.lines = {TEntryLine{"60-01-01", "", Currency::FromUnits(150), Currency(), "", "", ""},
             TEntryLine{"01-01-01", "", Currency(), Currency::FromUnits(150), "", "", ""}};
  return e;
}

// An issued invoice of 1,220.00 at 22 % to customer 00001, number nr of
// section "A".
inline VatDocument SaleInvoice(int nr = 1, double taxable = 1000) {
  VatDocument d = PurchaseInvoice(nr, taxable);
  d.TIPOREG = "2";
  d.CODCAU = "FV";
  d.DESIVA = "Fatt. vendita";
  d.CODFOR.clear();
  d.CODCLI = "00001";
  d.CODANA = "C-00001";
  d.NRDOC = QString::number(nr);
  d.DATDOC = d.DATREG;
  const Currency imp = d.vatLines[0].IMP, iva = d.vatLines[0].IVA;
  d.entryLines = {{"C-00001", "", imp + iva, Currency(), "", "", ""},
                  {"70-01-01", "", Currency(), imp, "", "", ""},
                  {"28-01-01", "", Currency(), iva, "", "", ""}};
  return d;
}

// The journal entry that pays (a supplier's) or collects (a customer's)
// the instalment row reads, by row.amount, in cash (01-01-01) on 2 May
// 2011, as the journal window's payments dialog saves it.
inline JournalEntry InstalmentSettledInCash(const SettledInstalment& row) {
  const QString account = row.KEYCONTO.trimmed();
  const bool customer = account.startsWith(QLatin1Char('C'));
  JournalEntry entry;
  entry.DATREG = QDate(2011, 5, 2);
  entry.DESMOV = customer ? QStringLiteral("Incasso rata %1").arg(row.NRRATA)
                          : QStringLiteral("Pagamento rata %1").arg(row.NRRATA);
  entry.TIPOOPE = customer ? QStringLiteral("01") : QStringLiteral("02");
  entry.flags.OKPAGAME = true;
  const Currency none;
  entry.lines = {TEntryLine{account, "", customer ? none : row.amount, customer ? row.amount : none, "", "", ""},
                 TEntryLine{"01-01-01", "", customer ? row.amount : none, customer ? none : row.amount, "", "", ""}};
  PaymentOperation op;
  op.TIPOOPE = customer ? 1 : 2;
  op.KEYCONTO = account;
  op.CONTOPAG = "01-01-01";
  op.DATPAG = entry.DATREG;
  op.TOTDOC = row.amount;
  entry.sides.payments = EntrySideRecords::Payments{op, {row}};
  return entry;
}

}  // namespace crv::test
