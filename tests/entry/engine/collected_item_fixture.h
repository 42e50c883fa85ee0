#pragma once
// A customer's open item of 900.00 opened by a general journal entry in
// three instalments of 300.00, due 30 days apart, and a collection entry
// that collects the third: the books of the changes an operator may try on
// an item already collected.
#include <gtest/gtest.h>

#include <vector>

#include "entry/engine/journal_entry_save.h"

namespace crv::test {

// The entry opening the item of the instalments given ("Nuova partita
// aperta"), on 30 April 2011.
inline JournalEntry OpenItemEntry(const std::vector<double>& amounts, const QString& customer = "C-00001",
                                  const QString& paymentCode = QString()) {
  auto line = [](const QString& key, double dare, double avere) {
    return TEntryLine{key, "", Currency::FromDouble(dare), Currency::FromDouble(avere), "", "", ""};
  };
  JournalEntry e;
  e.DATREG = QDate(2011, 4, 30);
  e.DESMOV = "Crediti v/clienti riferimenti documento nr 7";
  e.TIPOOPE = "04";
  e.flags.OKRATE = true;
  double total = 0;
  EntrySideRecords::OpenItem open;
  for (size_t n = 0; n < amounts.size(); ++n) {
    TInstalment i;
    i.NRRATA = int(n) + 1;
    i.DATSCAD = e.DATREG.addDays(30 * (int(n) + 1));
    i.TOTRATA = i.SALDORATA = Currency::FromDouble(amounts[n]);
    open.instalments.push_back(i);
    total += amounts[n];
  }
  e.lines = {line(customer, total, 0), line("90-01-01", 0, total)};
  open.item.OKGIOCON = true;
  open.item.KEYCONTO = customer;
  open.item.TIPOPART = "C";
  open.item.NRDOC = "7";
  open.item.DATDOC = e.DATREG;
  open.item.CODPAG = paymentCode;
  open.item.TOTFATT = open.item.TOTPART = Currency::FromDouble(total);
  open.item.NRRATE = int(amounts.size());
  e.sides.openItem = open;
  return e;
}

// The collection in cash of instalment 3 of the item saved by entry item,
// on 20 May 2011 (its entry's id in *collection), by the journal's writer.
inline void SaveCollection(CompanyContext& company, qint64 item, qint64* collection) {
  JournalEntry collected;
  collected.DATREG = QDate(2011, 5, 20);
  collected.DESMOV = "Incasso rata 3";
  collected.TIPOOPE = "02";
  collected.flags.OKPAGAME = true;
  collected.lines = {TEntryLine{"01-01-01", "", Currency::FromUnits(300), Currency(), "", "", ""},
                     TEntryLine{"C-00001", "", Currency(), Currency::FromUnits(300), "", "", ""}};
  PaymentOperation op;
  op.TIPOOPE = 1;
  op.KEYCONTO = "C-00001";
  op.CONTOPAG = "01-01-01";
  op.DATPAG = collected.DATREG;
  op.TOTDOC = Currency::FromUnits(300);
  SettledInstalment third;
  third.IDDOC = item;
  third.NRRATA = 3;
  // Picked as the payments dialog picks it.
  ASSERT_TRUE(ReadSettledInstalment(company, third));
  third.amount = Currency::FromUnits(300);
  collected.sides.payments = EntrySideRecords::Payments{op, {third}};
  const Outcome paid = SaveJournalEntry(company, collected);
  ASSERT_TRUE(paid) << paid.Message().toStdString();
  *collection = collected.IDDOC;
}

// The item of 3 x 300.00 (its entry's id in *item) and the collection of
// its third instalment in cash (*collection), both saved by the journal's
// writer. The company needs the accounts 01-01-01, 90-01-01 and C-00001.
inline void SaveCollectedItem(CompanyContext& company, qint64* item, qint64* collection,
                              const QString& paymentCode = QString()) {
  JournalEntry opened = OpenItemEntry({300, 300, 300}, "C-00001", paymentCode);
  const Outcome saved = SaveJournalEntry(company, opened);
  ASSERT_TRUE(saved) << saved.Message().toStdString();
  *item = opened.IDDOC;
  SaveCollection(company, opened.IDDOC, collection);
}

}  // namespace crv::test
