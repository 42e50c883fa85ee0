// The payroll card: saved and posted, changed and deleted with its
// entries, opened by the journal's payroll command.
#include <QTimer>

#include "assets/windows/asset_window_fixture.h"
#include "data/ado_table.h"
#include "definitive_journal.h"
#include "entry/windows/journal_window.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "journal_station.h"
#include "ledger/engine/section_progressives.h"
#include "yearend/windows/payroll_window.h"

namespace crv {
namespace {

using testing::Press;
using testing::Settle;

class PayrollWindow : public testing::AssetWindowTest {
 protected:
  void SetUp() override {
    AssetWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('60-10-01', 'SALARI', 0), "
         "('25-10-01', 'DIPENDENTI C/RETRIBUZIONI', 0), ('25-10-06', 'ERARIO C/RITENUTE', 0), "
         "('70-10-02', 'ARROTONDAMENTI ATTIVI', 0)");
    saved_ = JournalPayrollWizard();
    JournalPayrollWizard() = [](int mode, qint64 card) { return TWinWIZPAG::RunForJournal(mode, card); };
  }
  void TearDown() override {
    JournalPayrollWizard() = saved_;
    AssetWindowTest::TearDown();
  }
  void Configure() {
    Exec("INSERT INTO WIZPAGCG (COD, CSALARI, CDIPENDENTI, C1001, CARRATT, LABCASED) "
         "VALUES ('01', '60-10-01', '25-10-01', '25-10-06', '70-10-02', 'EDILI')");
  }
  // Fills a new or modified card: gross pay, withholding, envelopes.
  static void Fill(TWinWIZPAG& card, double gross, double withheld, double envelopes) {
    card.PERIODO->SetValue("APRILE 2011");
    card.DATREG->SetValue(QDate(2011, 4, 30));
    card.amounts.at("LORDO")->SetValue(Currency::FromDouble(gross));
    card.amounts.at("LORDO")->DoChangeValue();
    card.amounts.at("RIT1001VER")->SetValue(Currency::FromDouble(withheld));
    card.amounts.at("RIT1001VER")->DoChangeValue();
    card.amounts.at("NETTODAPAGARE")->SetValue(Currency::FromDouble(envelopes));
    card.amounts.at("NETTODAPAGARE")->DoChangeValue();
  }
  // The configuration and a card of April saved on the window opened; the
  // card's operation id.
  qint64 SavedCard(TWinWIZPAG& w) {
    Configure();
    EXPECT_TRUE(testing::OpenWindow(w));
    EXPECT_TRUE(w.DoNew());
    Fill(w, 1000, 200, 800);
    EXPECT_TRUE(w.DoConfirm()) << Errors().toStdString();
    return Value("SELECT IDWIZ FROM WIZPAG").toLongLong();
  }
  // The saved card changed to a gross pay of 1,200.00: whether it saved.
  static bool RaisedCard(TWinWIZPAG& w) {
    if (!w.DoVar()) return false;
    Fill(w, 1200, 200, 1000);
    w.ForceSave = true;
    return w.DoConfirm();
  }
  // The saved card's change and its deletion both refused with the
  // refusal, the card and all its entries as they were.
  void ChangeAndDeletionRefused(TWinWIZPAG& w, qint64 id, const QString& refusal) {
    const QString before = Lines(id);
    boxes.errors.clear();
    EXPECT_FALSE(RaisedCard(w));
    EXPECT_EQ(Errors(), refusal);
    EXPECT_EQ(Lines(id), before);
    EXPECT_EQ(Value("SELECT LORDO FROM WIZPAG").toDouble(), 1000);
    ASSERT_TRUE(w.CancelVar());

    boxes.errors.clear();
    EXPECT_FALSE(w.DoDel());
    EXPECT_EQ(Errors(), refusal);
    EXPECT_EQ(Count("WIZPAG"), 1);
    EXPECT_EQ(Lines(id), before);
  }
  // The operation's lines as "ACCOUNT debit credit", in order.
  QString Lines(qint64 id) {
    return Value("SELECT group_concat(l, ' | ') FROM (SELECT m.KEYCONTO || ' ' || printf('%.2f', m.DARE) || ' ' || "
                 "printf('%.2f', m.AVERE) AS l FROM MOVCON m JOIN GIOCON g ON g.IDDOC = m.IDDOC "
                 "WHERE g.IDWIZAR = ? ORDER BY m.IDDOC, m.IDRIG)",
                 {id})
        .toString();
  }

  PayrollWizardRun saved_;
};

TEST_F(PayrollWindow, WithoutTheConfigurationNoCardIsEntered) {
  TWinWIZPAG w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_FALSE(w.DoNew());
  // It names where the configuration is kept, as the menu shows it.
  EXPECT_EQ(Errors(),
            "Occorre compilare la scheda di configurazione associata: Archivi, 5. Configurazione rilevazione paghe");
  EXPECT_EQ(w.ColumnTitle("LABCASED"), "Cassa Edile");
}

TEST_F(PayrollWindow, ACardIsPostedRewrittenWhenChangedAndRemovedWithItsEntries) {
  Configure();
  TWinWIZPAG w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.ColumnTitle("LABCASED"), "EDILI");
  ASSERT_TRUE(w.DoNew());
  Fill(w, 1000, 200, 799.60);
  EXPECT_EQ(w.amounts.at("NETTO")->Value(), Currency::FromDouble(800));
  EXPECT_EQ(w.amounts.at("ARRTOT")->Value(), Currency::FromDouble(0.40));
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  const qint64 id = Value("SELECT IDWIZ FROM WIZPAG").toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Lines(id),
            "60-10-01 1000.00 0.00 | 25-10-01 0.00 1000.00 | 25-10-01 200.00 0.00 | 25-10-06 0.00 200.00 | "
            "25-10-01 0.40 0.00 | 70-10-02 0.00 0.40");
  EXPECT_EQ(Count("GIOCON", "IDWIZAR = ? AND CODWIZAR = 1 AND TIPOOPE = '30' AND DESMOV LIKE '%APRILE 2011'", {id}),
            3);

  ASSERT_TRUE(w.DoVar());
  Fill(w, 1200, 200, 1000);
  w.ForceSave = true;
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Lines(id), "60-10-01 1200.00 0.00 | 25-10-01 0.00 1200.00 | 25-10-01 200.00 0.00 | 25-10-06 0.00 200.00");
  EXPECT_EQ(Count("WIZPAG"), 1);

  ASSERT_TRUE(w.DoDel());
  EXPECT_EQ(Count("WIZPAG"), 0);
  EXPECT_EQ(Count("GIOCON"), 0);
  EXPECT_EQ(Count("SALDI", "DARE <> 0 OR AVERE <> 0"), 0);
}

TEST_F(PayrollWindow, ADeletionThatCannotRemoveEveryEntryKeepsTheCardAndAllItsEntries) {
  TWinWIZPAG w;
  const qint64 id = SavedCard(w);
  ASSERT_GT(id, 0);
  const QString before = Lines(id);
  // The second entry of the operation cannot be deleted.
  Exec("CREATE TEMP TRIGGER keep_second BEFORE DELETE ON GIOCON WHEN (SELECT count(*) FROM GIOCON) < 2 "
       "BEGIN SELECT RAISE(ABORT, 'locked'); END");
  EXPECT_FALSE(w.DoDel());
  Exec("DROP TRIGGER keep_second");
  EXPECT_EQ(Count("WIZPAG"), 1);
  EXPECT_EQ(Lines(id), before);
}

// Another operator changing one of the card's entries at his station (a
// separate process, tests/entry/tools/document_station.cpp): the card's
// change and its deletion are refused naming the entry and him, and the
// card keeps all its entries; free again, the card is changed.
TEST_F(PayrollWindow, AnEntryAnotherOperatorIsChangingKeepsTheCardAndAllItsEntries) {
  TWinWIZPAG w;
  const qint64 id = SavedCard(w);
  ASSERT_GT(id, 0);
  const qint64 held = Value("SELECT max(IDDOC) FROM GIOCON WHERE IDWIZAR = ?", {id}).toLongLong();
  auto other = testing::JournalStation(Db(), "ROSSI");
  ASSERT_EQ(other->Send("edit " + QString::number(held)), "true") << other->errors().toStdString();

  const QString refusal = QString("La registrazione del 30/04/2011 (rif. %1)\rRecord bloccato dall' operatore: ROSSI")
                              .arg(held);
  ASSERT_NO_FATAL_FAILURE(ChangeAndDeletionRefused(w, id, refusal));

  ASSERT_EQ(other->Send("cancel"), "true");
  boxes.errors.clear();
  ASSERT_TRUE(RaisedCard(w)) << Errors().toStdString();
  EXPECT_EQ(Lines(id), "60-10-01 1200.00 0.00 | 25-10-01 0.00 1200.00 | 25-10-01 200.00 0.00 | 25-10-06 0.00 200.00");
}

// The card's entries printed on the definitive journal: its change and its
// deletion are refused naming the first of them, and the card keeps them
// all as the book shows them; once the marks are unlocked, it is changed.
TEST_F(PayrollWindow, EntriesPrintedOnTheDefinitiveJournalKeepTheCardAndAllItsEntries) {
  TWinWIZPAG w;
  const qint64 id = SavedCard(w);
  ASSERT_GT(id, 0);
  CompanyContext company = CurrentCompanyContext();
  const Outcome printed = testing::PrintJournalDefinitively(company, QDate(2011, 4, 30));
  ASSERT_TRUE(printed) << printed.Message().toStdString();
  ASSERT_EQ(Count("GIOCON", "IDWIZAR = ? AND OKBOLL = -1", {id}), Count("GIOCON", "IDWIZAR = ?", {id}));
  const qint64 first = Value("SELECT min(IDDOC) FROM GIOCON WHERE IDWIZAR = ?", {id}).toLongLong();
  const QString refusal =
      QString("La registrazione del 30/04/2011 (rif. %1)\rMovimento gia' stampato sul bollato").arg(first);

  ASSERT_NO_FATAL_FAILURE(ChangeAndDeletionRefused(w, id, refusal));

  ASSERT_TRUE(testing::UnlockJournalFrom(company, QDate(2011, 4, 1)));
  boxes.errors.clear();
  ASSERT_TRUE(RaisedCard(w)) << Errors().toStdString();
  EXPECT_EQ(Lines(id), "60-10-01 1200.00 0.00 | 25-10-01 0.00 1200.00 | 25-10-01 200.00 0.00 | 25-10-06 0.00 200.00");
}

TEST_F(PayrollWindow, TheJournalsPayrollCommandOpensANewCardAndPositionsOnItsEntry) {
  Configure();
  TWinDocGio journal;
  ASSERT_TRUE(testing::OpenWindow(journal));
  ASSERT_TRUE(journal.BPAGHE->isEnabled());
  // The card shows modally: it is filled and confirmed once it is up.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&poll] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* card = qobject_cast<TWinWIZPAG*>(top); card && card->isVisible() && card->IsModal()) {
        poll.stop();
        Fill(*card, 1000, 200, 800);
        card->DoConfirm();
        card->RequestClose();
        return;
      }
  });
  poll.start();
  journal.BPAGHE->click();
  Settle();
  const qint64 first = Value("SELECT min(IDDOC) FROM GIOCON WHERE CODWIZAR = 1").toLongLong();
  ASSERT_GT(first, 0) << Errors().toStdString();
  EXPECT_EQ(journal.IDDOC->Value().toLongLong(), first);
  EXPECT_EQ(Count("GIOCON"), 2);
}

}  // namespace
}  // namespace crv
