// A journal entry that opens a customer's item of 900.00 in three
// instalments of 300.00, the third collected by another entry: whatever
// the entry's later changes, the collection keeps naming an instalment
// that holds what it collected, and the item, its instalments and the
// payments agree.
#include "entry/engine/settled_item_change.h"
#include "support/document_removals.h"

#include <gtest/gtest.h>

#include <functional>

#include "collected_item_fixture.h"
#include "entry/engine/document_removal.h"
#include "entry/engine/journal_entry_save.h"
#include "support/company_context_fixture.h"

namespace crv::test {
namespace {

class SettledItemChange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    Company().MutableParacon().openItemsOff = false;
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('90-01-01', 'PATRIMONIO INIZIALE', 0, ''), "
         "('20-01-01', 'CLIENTI ITALIA', 1, ''), ('C-00001', 'ROSSI SRL', 4, '20-01-01'), "
         "('C-00002', 'BIANCHI SPA', 4, '20-01-01')");
    ASSERT_NO_FATAL_FAILURE(SaveCollectedItem(Company(), &item_, &collection_));
    ExpectPaymentsAgree();
    ASSERT_EQ(Instalments().toStdString(), "1:300/0 2:300/0 3:300/300");
  }

  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }
  void Exec(const QString& sql) { ASSERT_TRUE(Db().Execute(sql)) << Db().LastError().toStdString(); }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Db().SelectValue(sql, params); }
  static Currency C(double v) { return Currency::FromDouble(v); }

  // Number:amount/paid of each instalment of the item.
  QString Instalments() {
    return Value("SELECT group_concat(NRRATA || ':' || printf('%g', TOTRATA) || '/' || printf('%g', PAGAMENTI), ' ') "
                 "FROM (SELECT * FROM NEWSCAD WHERE IDDOC = ? ORDER BY NRRATA)",
                 {item_})
        .toString();
  }

  // Every table of items and payments, row by row.
  QString Snapshot() {
    QStringList parts;
    for (const char* t : {"NEWPART", "NEWSCAD", "NEWPAG", "NEWPAGRIG", "GIOCON", "MOVCON"}) {
      QList<QVariantList> rows;
      EXPECT_TRUE(Db().Select(QString("SELECT * FROM %1 ORDER BY 1, 2").arg(t), {}, &rows));
      for (const QVariantList& r : rows) {
        QStringList values;
        for (const QVariant& v : r) values << v.toString();
        parts << QString(t) + ": " + values.join(',');
      }
    }
    return parts.join('\n');
  }

  // Each instalment holds what the payment lines naming it settled, each
  // item the sum of its instalments, each residual its formula, and every
  // payment line names an instalment there is.
  void ExpectPaymentsAgree() {
    const struct {
      const char* what;
      const char* sql;
    } checks[] = {
        {"instalment against its payment lines",
         "SELECT count(*) FROM NEWSCAD s WHERE abs(s.PAGAMENTI - (SELECT total(PAGAMENTI) FROM NEWPAGRIG p "
         "WHERE p.IDDOCPART = s.IDDOC AND p.NRRATA = s.NRRATA)) > 0.001 OR abs(s.SALDORATA - (s.TOTRATA - "
         "s.PAGAMENTI - s.STORNI - s.ABBUONI + s.INSOLUTI)) > 0.001 OR s.SALDORATA < -0.001"},
        {"item against its instalments",
         "SELECT count(*) FROM NEWPART t WHERE abs(t.TOTPAGAMENTI - (SELECT total(PAGAMENTI) FROM NEWSCAD s "
         "WHERE s.IDDOC = t.IDDOC)) > 0.001 OR abs(t.SALDO - (t.TOTPART - t.ACCONTO - t.ANTICIPO - t.AUTORIP - "
         "t.ABBUONO - t.TOTPAGAMENTI - t.TOTSTORNI - t.TOTABBUONI + t.TOTINSOLUTI)) > 0.001 OR abs(t.TOTPART - "
         "(SELECT total(TOTRATA) FROM NEWSCAD s WHERE s.IDDOC = t.IDDOC)) > 0.001"},
        {"payment line without its instalment",
         "SELECT count(*) FROM NEWPAGRIG p WHERE NOT EXISTS (SELECT 1 FROM NEWSCAD s WHERE s.IDDOC = p.IDDOCPART "
         "AND s.NRRATA = p.NRRATA)"},
        {"operation against its lines",
         "SELECT count(*) FROM NEWPAG g WHERE abs(g.TOTINC - (SELECT total(PAGAMENTI) FROM NEWPAGRIG p "
         "WHERE p.IDDOC = g.IDDOC)) > 0.001"},
    };
    for (const auto& c : checks) EXPECT_EQ(Value(c.sql).toInt(), 0) << c.what;
  }

  CompanyContextFixture company_;
  qint64 item_ = 0;
  qint64 collection_ = 0;
};

TEST_F(SettledItemChange, ChangesThatKeepTheCollectedInstalmentAreSavedWithItsPaymentWhole) {
  struct Case {
    const char* name;
    std::function<void(JournalEntry&)> change;
    const char* instalments;  // after the save
  };
  const Case cases[] = {
      {"handed again unchanged", [](JournalEntry&) {}, "1:300/0 2:300/0 3:300/300"},
      // The window's copy of the item may be stale: what was paid is the
      // payment lines', not the copy's.
      {"a copy that lost the payment",
       [](JournalEntry& e) { e.sides.openItem->instalments[2].PAGAMENTI = Currency(); },
       "1:300/0 2:300/0 3:300/300"},
      {"a copy that claims one more",
       [](JournalEntry& e) {
         e.sides.openItem->instalments[0].PAGAMENTI = C(300);
         e.sides.openItem->item.TOTPAGAMENTI = C(600);
       },
       "1:300/0 2:300/0 3:300/300"},
      {"the open instalments' amounts",
       [](JournalEntry& e) {
         e.sides.openItem->instalments[0].TOTRATA = C(200);
         e.sides.openItem->instalments[1].TOTRATA = C(400);
       },
       "1:200/0 2:400/0 3:300/300"},
      {"the open instalments' dates",
       [](JournalEntry& e) {
         for (int n : {0, 1}) e.sides.openItem->instalments[size_t(n)].DATSCAD = QDate(2011, 9, 10 + n);
       },
       "1:300/0 2:300/0 3:300/300"},
      {"the description, the item not handed over",
       [](JournalEntry& e) {
         e.sides.openItem.reset();
         e.DESMOV = "Crediti v/clienti rif. 7";
       },
       "1:300/0 2:300/0 3:300/300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalEntry e = OpenItemEntry({300, 300, 300});
    e.IDDOC = item_;
    c.change(e);
    const Outcome r = SaveJournalEntry(Company(), e);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(Instalments().toStdString(), c.instalments);
    ExpectPaymentsAgree();
    // Back as it was for the next case.
    JournalEntry back = OpenItemEntry({300, 300, 300});
    back.IDDOC = item_;
    ASSERT_TRUE(SaveJournalEntry(Company(), back));
  }
}

TEST_F(SettledItemChange, ChangesThatWouldLoseOrAlterTheCollectedInstalmentAreRefusedWithNothingWritten) {
  struct Case {
    const char* name;
    std::function<JournalEntry()> entry;
    const char* message;
  };
  const Case cases[] = {
      {"two instalments", [] { return OpenItemEntry({450, 450}); },
       "Non è possibile eliminare la rata 3 poiché risulta pagata o movimentata"},
      {"four instalments", [] { return OpenItemEntry({225, 225, 225, 225}); },
       "Non è possibile modificare la rata 3 poiché risulta pagata o movimentata"},
      {"four instalments over a larger total", [] { return OpenItemEntry({300, 300, 400, 200}); },
       "Non è possibile modificare la rata 3 poiché risulta pagata o movimentata"},
      {"the collected instalment's amount", [] { return OpenItemEntry({350, 300, 250}); },
       "Non è possibile modificare la rata 3 poiché risulta pagata o movimentata"},
      {"the collected instalment's date",
       [] {
         JournalEntry e = OpenItemEntry({300, 300, 300});
         e.sides.openItem->instalments[2].DATSCAD = QDate(2011, 8, 31);
         return e;
       },
       "Non è possibile modificare la rata 3 poiché risulta pagata o movimentata"},
      {"the collected instalment's kind",
       [] {
         JournalEntry e = OpenItemEntry({300, 300, 300});
         e.sides.openItem->instalments[2].TIPORATA = 2;
         return e;
       },
       "Non è possibile modificare la rata 3 poiché risulta pagata o movimentata"},
      {"another customer", [] { return OpenItemEntry({300, 300, 300}, "C-00002"); },
       "Non è possibile cambiare il conto o il segno della partita poiché le scadenze risultano pagate o "
       "movimentate"},
      {"an operation type without due dates",
       [] {
         JournalEntry e = OpenItemEntry({300, 300, 300});
         e.TIPOOPE.clear();
         e.flags.OKRATE = false;
         e.sides.openItem.reset();
         return e;
       },
       "Non è possibile eliminare le scadenze del documento poiché risultano pagate o movimentate"},
  };
  const QString before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalEntry e = c.entry();
    e.IDDOC = item_;
    const Outcome r = SaveJournalEntry(Company(), e);
    EXPECT_EQ(r.Message().toStdString(), c.message);
    EXPECT_EQ(e.IDDOC, item_);
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
  }
  // The same answer before the save, for the window to show.
  const JournalEntry two = OpenItemEntry({450, 450});
  EXPECT_EQ(CheckSettledItemChange(Company(), item_, OpenItemEntry({300, 300, 300}).flags, two.flags, two.sides).Message(),
            "Non è possibile eliminare la rata 3 poiché risulta pagata o movimentata");
}

TEST_F(SettledItemChange, TheEntryGoesOnlyOnceTheCollectionIsRemoved) {
  const QString before = Snapshot();
  EXPECT_EQ(RemoveJournalEntry(Company(), item_).Message(),
            "Non è possibile eliminare le scadenze del documento poiché risultano pagate o movimentate");
  EXPECT_EQ(Snapshot().toStdString(), before.toStdString());

  ASSERT_TRUE(RemoveJournalEntry(Company(), collection_));
  EXPECT_EQ(Instalments().toStdString(), "1:300/0 2:300/0 3:300/0");
  EXPECT_EQ(Value("SELECT printf('%g/%g', TOTPAGAMENTI, SALDO) FROM NEWPART WHERE IDDOC = ?", {item_}).toString(),
            "0/900");
  ExpectPaymentsAgree();
  // Nothing settled any more: the item changes freely, then goes.
  JournalEntry two = OpenItemEntry({450, 450});
  two.IDDOC = item_;
  ASSERT_TRUE(SaveJournalEntry(Company(), two));
  EXPECT_EQ(Instalments().toStdString(), "1:450/0 2:450/0");
  ExpectPaymentsAgree();
  ASSERT_TRUE(RemoveJournalEntry(Company(), item_));
  EXPECT_EQ(Value("SELECT count(*) FROM NEWPART").toInt() + Value("SELECT count(*) FROM NEWSCAD").toInt(), 0);
}

// A procedure's deletion of the entry (year-end runs, a transfer applying
// the sender's deletion) is held to the same rule as the window's.
TEST_F(SettledItemChange, AProceduresDeletionOfTheCollectedEntryIsRefusedWithNothingRemoved) {
  const QString before = Snapshot();
  EXPECT_EQ(test::RemovedJournalEntry(Company(), item_).Message(),
            "Non è possibile eliminare le scadenze del documento poiché risultano pagate o movimentate");
  EXPECT_FALSE(Db().InTransaction());
  EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
}

// A company that switched its open items off keeps no item to hold an
// entry to: the window's guard and the removal answer alike, refusing
// while the items are kept and letting the entry go once they are not.
TEST_F(SettledItemChange, TheWindowsGuardAndTheRemovalAgreeWhetherOpenItemsAreKeptOrNot) {
  const QString before = Snapshot();
  EXPECT_FALSE(CheckJournalGuards(Company(), item_, true));
  EXPECT_FALSE(RemoveJournalEntry(Company(), item_));
  EXPECT_EQ(Snapshot().toStdString(), before.toStdString());

  Company().MutableParacon().openItemsOff = true;
  ASSERT_TRUE(CheckJournalGuards(Company(), item_, true));
  const Outcome removed = RemoveJournalEntry(Company(), item_);
  ASSERT_TRUE(removed) << removed.Message().toStdString();
  EXPECT_EQ(Value("SELECT count(*) FROM GIOCON WHERE IDDOC = ?", {item_}).toInt(), 0);
}

// A printed instalment (a bank receipt sent to the bank) is held as a
// paid one.
TEST_F(SettledItemChange, APrintedInstalmentIsHeldAsAPaidOne) {
  Exec(QString("UPDATE NEWSCAD SET OKSTP = 1 WHERE NRRATA = 1 AND IDDOC = %1").arg(item_));
  JournalEntry e = OpenItemEntry({200, 400, 300});
  e.IDDOC = item_;
  EXPECT_EQ(SaveJournalEntry(Company(), e).Message(),
            "Non è possibile modificare la rata 1 poiché risulta pagata o movimentata");
  e = OpenItemEntry({300, 300, 300});
  e.IDDOC = item_;
  ASSERT_TRUE(SaveJournalEntry(Company(), e));
  EXPECT_EQ(Value("SELECT OKSTP FROM NEWSCAD WHERE NRRATA = 1 AND IDDOC = ?", {item_}).toInt(), 1);
}

}  // namespace
}  // namespace crv::test
