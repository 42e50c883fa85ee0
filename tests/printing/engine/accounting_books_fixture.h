/*
 * Gives the report tests a known set of books. SetUp has WriteAccountingBooks empty the tables
 * involved, insert the chart with plain SQL and post the entries one by one through PostEntry. The
 * sums expected in the report tests are worked out from these accounts and amounts, so a change to
 * one of them means going through those tests as well.
 */
#pragma once
// A company with a small chart (balance-sheet and profit-and-loss ledgers, a
// customers' collective account with two customers, a cost centre) and
// entries written through the posting engine, for the accounting reports.
#include <gtest/gtest.h>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "support/company_context_fixture.h"
#include "support/document_edits.h"

namespace crv::test {

// One side of an entry line is normally 0. The lines of an entry must balance, since the reports'
// result is checked from both the balance sheet and the profit and loss side.
struct BookLine {
  const char* key;
  double debit, credit;
};

// One entry through the journal writer; a provisional one is marked so on
// its header too.
inline void PostEntry(CompanyContext& company, const QDate& date, std::initializer_list<BookLine> lines,
                      const QString& centre = QString(), bool provisional = false) {
  TEntryLines entry;
  for (const BookLine& l : lines) {
    TEntryLine e;
    e.KEYCONTO = QString::fromLatin1(l.key);
    e.DARE = Currency::FromDouble(l.debit);
    e.AVERE = Currency::FromDouble(l.credit);
    entry.push_back(e);
  }
  // Header, rows and provisional mark are committed together: a failing ASSERT leaves the function
  // before Commit is reached.
  NestedTransaction tx(company.Connection());
  qint64 iddoc = 0;
  // The header comes first, because the rows and the provisional mark below go by the same iddoc.
  ASSERT_TRUE(test::WithEdit(company, iddoc, [&](DocumentEdit& edit) {
    return WriteGiocon(edit, QStringLiteral("SCRITTURA"), centre, QString(), date);
  }));
  ASSERT_TRUE(test::WithEdit(company, iddoc, [&](DocumentEdit& edit) {
    return WriteMovconRows(edit, entry, centre, provisional ? -1 : 0, date);
  }));
  if (provisional)
    ASSERT_TRUE(company.Connection().Execute(QStringLiteral("UPDATE GIOCON SET OKPROVV = -1 WHERE IDDOC = ?"), {iddoc}));
  ASSERT_TRUE(tx.Commit());
}

// The chart and the entries of 2010-2011 the report tests read.
inline void WriteAccountingBooks(CompanyContext& company) {
  TMAdoConnection& db = company.Connection();
  auto exec = [&db](const QString& sql) { ASSERT_TRUE(db.Execute(sql)) << db.LastError().toStdString(); };
  // Emptied first, so that the reports add up nothing but the accounts and entries written here.
  for (const char* table : {"MASTRI", "CONTI", "DESCONTI", "MOVCON", "GIOCON", "CENTRI"})
    exec(QStringLiteral("DELETE FROM ") + table);
  // TIPO decides the part of the statement a ledger belongs to: 1 for the balance sheet, 2 for
  // profit and loss.
  exec("INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('01', 'ATTIVITA', 1), ('20', 'CREDITI', 1), "
       "('60', 'COSTI', 2), ('70', 'RICAVI', 2)");
  exec("INSERT INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('01-01', '01', '01', 'CASSA E BANCHE'), "
       "('20-01', '20', '01', 'CLIENTI'), ('60-01', '60', '01', 'ACQUISTI'), ('70-01', '70', '01', 'VENDITE')");
  // CONTORIEP ties both customers to the collective account 20-01-01, which lets a report show
  // either the customers or their one total.
  exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('01-01-01', 'CASSA', 0, ''), "
       "('01-01-02', 'BANCA', 0, ''), ('20-01-01', 'CLIENTI ITALIA', 1, ''), "
       "('C-00001', 'ZETA SRL', 4, '20-01-01'), ('C-00002', 'ALFA SRL', 4, '20-01-01'), "
       "('60-01-01', 'MERCI C/ACQUISTI', 0, ''), ('70-01-01', 'MERCI C/VENDITE', 0, '')");
  exec("INSERT INTO CENTRI (COD, DES) VALUES ('C1', 'CENTRO UNO')");
  // For 2011 the entries leave the bank at 500 - 50 = 450, cash at -300, ZETA at 1220, ALFA at 500
  // - 500 = 0, purchases at 300 + 50 = 350 and sales at 1220 + 500 = 1720, hence a profit of 1370.
  PostEntry(company, QDate(2011, 1, 10), {{"C-00001", 1220, 0}, {"70-01-01", 0, 1220}});
  PostEntry(company, QDate(2011, 2, 1), {{"C-00002", 500, 0}, {"70-01-01", 0, 500}});
  PostEntry(company, QDate(2011, 3, 1), {{"01-01-02", 500, 0}, {"C-00002", 0, 500}});
  PostEntry(company, QDate(2011, 4, 1), {{"60-01-01", 300, 0}, {"01-01-01", 0, 300}}, QStringLiteral("C1"));
  PostEntry(company, QDate(2010, 12, 31), {{"01-01-01", 1000, 0}, {"70-01-01", 0, 1000}});  // before the period
  PostEntry(company, QDate(2011, 5, 1), {{"60-01-01", 50, 0}, {"01-01-02", 0, 50}}, QString(), true);
}

class AccountingBooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    WriteAccountingBooks(Ctx());
  }

  void Exec(const QString& sql) { ASSERT_TRUE(Db().Execute(sql)) << Db().LastError().toStdString(); }
  TMAdoConnection& Db() { return company.Db(); }
  CompanyContext& Ctx() { return company.Context(); }

  CompanyContextFixture company;
};

}  // namespace crv::test
