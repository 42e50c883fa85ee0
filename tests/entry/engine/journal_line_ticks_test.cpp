// A reconciled journal line keeps its tick when its document is saved
// again with that line unchanged, whichever writer rewrites the lines.
#include <gtest/gtest.h>

#include <functional>

#include "entry/engine/journal_entry_save.h"
#include "entry/engine/save_vat_document.h"
#include "ledger/engine/account_card.h"
#include "self_invoice_documents.h"
#include "support/company_context_fixture.h"

namespace crv::test {
namespace {

class JournalLineTicks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    for (const QString& sql : SelfInvoicePairSetup()) ASSERT_TRUE(Db().Execute(sql)) << Db().LastError().toStdString();
    ASSERT_TRUE(Db().Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
                             "('03-01-01', 'BANCA', 0, '')"));
  }
  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }

  // The line at idrig ticked as the account card ticks it.
  void Tick(qint64 iddoc, int idrig) {
    QString stored;
    const Outcome r = ToggleLineTick(Company(), iddoc, idrig, &stored);
    ASSERT_TRUE(r) << r.Message().toStdString();
    ASSERT_EQ(stored, "X");
  }
  // The ticked lines of the document: "IDRIG account dare/avere", by line.
  QString Ticked(qint64 iddoc) {
    return Db()
        .SelectValue("SELECT group_concat(IDRIG || ' ' || KEYCONTO || ' ' || DARE || '/' || AVERE, ', ') FROM "
                     "(SELECT * FROM MOVCON WHERE IDDOC = ? AND OKSPUNTA = 'X' ORDER BY IDRIG)",
                     {iddoc})
        .toString();
  }

  CompanyContextFixture company_;
};

TEST_F(JournalLineTicks, AJournalEntryKeepsTheTicksOfTheLinesItWritesAgain) {
  const auto line = [](const char* key, double dare, double avere) {
    return TEntryLine{key, "", Currency::FromDouble(dare), Currency::FromDouble(avere), "", "", ""};
  };
  // Two equal cost lines, a third cost line and the bank; the first cost
  // line and the bank ticked.
  const auto entry = [&] {
    JournalEntry e;
    e.DATREG = QDate(2011, 4, 12);
    e.DESMOV = "Spese";
    e.lines = {line("60-01-01", 100, 0), line("60-01-01", 100, 0), line("18-01-01", 50, 0), line("03-01-01", 0, 250)};
    return e;
  };
  struct Case {
    const char* name;
    std::function<void(JournalEntry&)> change;
    const char* ticked;
  };
  const Case cases[] = {
      {"the description", [](JournalEntry& e) { e.DESMOV = "Spese di aprile"; },
       "1 60-01-01 100.0/0.0, 4 03-01-01 0.0/250.0"},
      {"the lines in another order",
       [](JournalEntry& e) { std::swap(e.lines[0], e.lines[3]); },
       "1 03-01-01 0.0/250.0, 2 60-01-01 100.0/0.0"},
      {"the bank's amount",
       [&](JournalEntry& e) {
         e.lines[2].DARE = Currency::FromDouble(60);
         e.lines[3].AVERE = Currency::FromDouble(260);
       },
       "1 60-01-01 100.0/0.0"},
      {"the bank's account", [](JournalEntry& e) { e.lines[3].KEYCONTO = "28-01-01"; }, "1 60-01-01 100.0/0.0"},
      {"another date", [](JournalEntry& e) { e.DATREG = QDate(2011, 4, 13); }, ""},
      {"one of the two equal lines gone",
       [&](JournalEntry& e) {
         e.lines.erase(e.lines.begin() + 1);
         e.lines[2].AVERE = Currency::FromDouble(150);
       },
       "1 60-01-01 100.0/0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalEntry e = entry();
    ASSERT_TRUE(SaveJournalEntry(Company(), e));
    Tick(e.IDDOC, 1);
    Tick(e.IDDOC, 4);
    JournalEntry changed = entry();
    changed.IDDOC = e.IDDOC;
    c.change(changed);
    const Outcome r = SaveJournalEntry(Company(), changed);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(Ticked(e.IDDOC), c.ticked);
  }
}

// A purchase saved again: only the second of its two equal cost lines was
// ticked, and exactly one of them stays so.
TEST_F(JournalLineTicks, APurchaseKeepsItsTicksUntilItsAmountsChange) {
  VatDocument purchase = IntraPurchase(1);
  purchase.entryLines = {{"F-00002", "", Currency(), Currency::FromUnits(1220), "", "", ""},
                         {"60-01-01", "", Currency::FromUnits(500), Currency(), "", "", ""},
                         {"60-01-01", "", Currency::FromUnits(500), Currency(), "", "", ""},
                         {"18-01-01", "", Currency::FromUnits(220), Currency(), "", "", ""}};
  Outcome r = SaveVatDocument(Company(), purchase);
  ASSERT_TRUE(r) << r.Message().toStdString();
  Tick(purchase.IDDOC, 1);
  Tick(purchase.IDDOC, 3);

  purchase.NOTE = "Consegna parziale";
  purchase.journalDescription = "Acquisto merce Muller";
  r = SaveVatDocument(Company(), purchase);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Ticked(purchase.IDDOC), "1 F-00002 0.0/1220.0, 2 60-01-01 500.0/0.0");

  // The taxable corrected: the supplier's line and the costs move.
  purchase.TOTFATT = Currency::FromUnits(1464);
  purchase.vatLines = {SelfInvoicePairRow("22", 1200, 264)};
  purchase.entryLines = {{"F-00002", "", Currency(), Currency::FromUnits(1464), "", "", ""},
                         {"60-01-01", "", Currency::FromUnits(600), Currency(), "", "", ""},
                         {"60-01-01", "", Currency::FromUnits(600), Currency(), "", "", ""},
                         {"18-01-01", "", Currency::FromUnits(264), Currency(), "", "", ""}};
  r = SaveVatDocument(Company(), purchase);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Ticked(purchase.IDDOC), "");
}

}  // namespace
}  // namespace crv::test
