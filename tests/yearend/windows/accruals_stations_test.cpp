// The accruals register and the journal window on one entry's accrual: the
// register here, the journal window at another station (a separate process,
// tests/entry/tools/document_station.cpp). An item the entry owns is
// changed by one station at a time, a change made here steps the entry so
// that the other station neither writes its own copy back nor loses it,
// and the entry goes out again with the next transfer.
#include "assets/windows/asset_window_fixture.h"
#include "books/company_context.h"
#include "entry/engine/accrual_rules.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/windows/accrual_form.h"
#include "exchange/engine/transfer_export.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "journal_station.h"
#include "ledger/engine/section_progressives.h"
#include "yearend/windows/accruals_window.h"
#include "support/logged_in.h"

namespace crv {
namespace {

using testing::Press;
using testing::Retype;

class AccrualStations : public testing::AssetWindowTest {
 protected:
  void SetUp() override {
    AssetWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('01-01-01', 'CASSA', 0, ''), "
         "('30-02-06', 'ASSICURAZIONI', 0, '')");
    entry_ = SavedEntryWithAccrual();
    ASSERT_GT(entry_, 0);
    id_ = QString::number(entry_);
  }

  // The insurance paid in October, its months of next year a deferral kept
  // with the entry under the description given.
  qint64 SavedEntryWithAccrual(const QString& description = "POLIZZA INCENDIO") {
    CompanyContext company = CurrentCompanyContext();
    JournalEntry e;
    e.DATREG = QDate(2011, 10, 1);
    e.DESMOV = "Polizza incendio e furto";
    e.lines = {TEntryLine{"30-02-06", "", Currency::FromUnits(1460), Currency(), "", "", ""},
               TEntryLine{"01-01-01", "", Currency(), Currency::FromUnits(1460), "", "", ""}};
    e.flags.OKRATEI = true;
    TRecRatei accrual;
    accrual.DES = description;
    accrual.TIPO = 1;
    accrual.DATINI = QDate(2011, 10, 1);
    accrual.DATEND = QDate(2012, 9, 30);
    accrual.IMPORTO = Currency::FromUnits(1460);
    accrual.CONTO = "30-02-06";
    const AccrualSplit split = SplitAccrual(company, accrual.DATINI, accrual.DATEND, accrual.IMPORTO);
    accrual.DURATA = split.DURATA;
    accrual.TOTFISC = split.TOTFISC;
    accrual.TOTSUCC = split.TOTSUCC;
    e.sides.accrual = EntrySideRecords::Accrual{accrual, e.DATREG};
    const Outcome r = SaveJournalEntry(company, e);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return e.IDDOC;
  }

  // The marks of the entry and of its accrual, "entry/accrual".
  QString Marks() {
    return Value("SELECT (SELECT coalesce(STATMODE, 0) || ' ' || coalesce(STATOP, '...') FROM GIOCON WHERE IDDOC = ?1) "
                 "|| '/' || (SELECT coalesce(STATMODE, 0) || ' ' || coalesce(STATOP, '...') FROM RATEI WHERE IDDOC = ?1)",
                 {entry_})
        .toString();
  }
  double Amount() { return Value("SELECT IMPORTO FROM RATEI WHERE IDDOC = ?", {entry_}).toDouble(); }
  QString Description() {
    return Value("SELECT DESMOV FROM GIOCON WHERE IDDOC = ?", {entry_}).toString().trimmed();
  }
  // Whether the next transfer of October's journal takes the entry.
  bool InTheNextTransfer() {
    TransferSelection s;
    s.par.CheckMOVPRIMA = true;
    s.par.ANNO = "2011";
    s.par.MESE = 10;
    TransferExtract e;
    const Outcome r = ExtractTransfer(Db(), s, &e);
    EXPECT_TRUE(r) << r.Message().toStdString();
    for (const TransferJournalLine& l : e.journal)
      if (l.IDDOC == entry_) return true;
    return false;
  }
  // The register on the entry's item, changing it to amount and saving.
  void ChangeInTheRegister(TWinRATEI& w, const QString& amount) {
    boxes.errors.clear();
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
    Retype(w.Form->IMPORTO, amount);
    Press(&w, Qt::Key_F2);
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    EXPECT_EQ(Errors(), "");
  }

  qint64 entry_ = 0;
  QString id_;
};

// One station alone: the change marks the entry while it is typed, moves
// it and sends it again; the deletion takes the entry's accrual flag with
// the item.
TEST_F(AccrualStations, AnItemChangedOrDeletedInTheRegisterMovesItsEntryAndGoesWithTheNextTransfer) {
  Exec("UPDATE GIOCON SET FLAGTRASF = 3 WHERE IDDOC = ?", {entry_});
  ASSERT_FALSE(InTheNextTransfer()) << "sent already";
  const QString stamp = Value("SELECT VARDAT FROM GIOCON WHERE IDDOC = ?", {entry_}).toString();
  TWinRATEI w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_EQ(w.IDDOC->Value(), id_);

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  EXPECT_EQ(Marks(), "1 SYS/1 SYS");
  Retype(w.Form->IMPORTO, "1500");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Amount(), 1500);
  EXPECT_EQ(Marks(), "0 .../0 ...");
  EXPECT_NE(Value("SELECT VARDAT FROM GIOCON WHERE IDDOC = ?", {entry_}).toString(), stamp);
  EXPECT_TRUE(InTheNextTransfer());

  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Count("RATEI"), 0);
  EXPECT_EQ(Value("SELECT OKRATEI || ' ' || STATMODE || ' ' || STATOP FROM GIOCON WHERE IDDOC = ?", {entry_})
                .toString(),
            "0 0 ...")
      << "no accrual flag left with nothing behind it, the entry free";
}

// Another operator: whoever marks the entry first changes it, the other is
// refused with his code; the register's change is what the journal window
// then shows, and its save keeps it.
TEST_F(AccrualStations, TheEntryAndItsItemAreChangedByOneOperatorAtATime) {
  // This station's log-in, which its marks stand by for the other one.
  test::LoggedIn here("SYS", "0001");
  ASSERT_TRUE(here.Ok());
  TWinRATEI w;
  ASSERT_TRUE(testing::OpenWindow(w));
  auto other = testing::JournalStation(Db(), "ROSSI");
  ASSERT_EQ(other->Send("edit " + id_), "true") << other->errors().toStdString();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(Errors(), "Record bloccato dall' operatore: ROSSI");
  boxes.errors.clear();
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Errors(), "Record bloccato dall' operatore: ROSSI");
  EXPECT_EQ(Marks(), "1 ROSSI/0 ...");
  ASSERT_EQ(other->Send("cancel"), "true");

  boxes.errors.clear();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  EXPECT_EQ(other->Send("edit " + id_), "false");
  EXPECT_EQ(other->errors(), "Record bloccato dall' operatore: SYS");
  Retype(w.Form->IMPORTO, "1500");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();

  ASSERT_EQ(other->Send("edit " + id_), "true") << other->errors().toStdString();
  ASSERT_EQ(other->Send("set DESMOV Polizza rinnovata"), "true");
  ASSERT_EQ(other->Send("save"), "true") << other->errors().toStdString();
  EXPECT_EQ(Description(), "Polizza rinnovata");
  EXPECT_EQ(Amount(), 1500);
}

// The same operator at two stations: the journal window shows the entry in
// Varia from before the register's change or deletion; its save is
// refused, and writes back neither the old item nor the entry's flag.
TEST_F(AccrualStations, AJournalWindowShowingTheEntryFromBeforeTheRegistersChangeCannotSaveOverIt) {
  const struct {
    const char* name;
    bool remove;
    const char* accrual;  // amount, accrual flag after
  } cases[] = {{"changed", false, "1500.0 -1"}, {"deleted", true, "- 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.remove) {
      // The register opens on the last item by description: this one.
      entry_ = SavedEntryWithAccrual("POLIZZA RC");
      id_ = QString::number(entry_);
    }
    auto other = testing::JournalStation(Db(), "SYS");
    ASSERT_EQ(other->Send("edit " + id_), "true") << other->errors().toStdString();
    ASSERT_EQ(other->Send("set DESMOV Mai salvato"), "true");
    {
      TWinRATEI w;
      ASSERT_TRUE(testing::OpenWindow(w));
      ASSERT_EQ(w.IDDOC->Value(), id_);
      if (c.remove) {
        boxes.errors.clear();
        Press(&w, Qt::Key_Delete);
        ASSERT_EQ(Count("RATEI", "IDDOC = ?", {entry_}), 0) << Errors().toStdString();
      } else {
        ASSERT_NO_FATAL_FAILURE(ChangeInTheRegister(w, "1500"));
      }
    }
    EXPECT_EQ(other->Send("save"), "false");
    EXPECT_TRUE(other->errors().contains("Un altro posto di lavoro ha modificato la registrazione del 01/10/2011"))
        << other->errors().toStdString();
    EXPECT_EQ(Description(), "Polizza incendio e furto");
    EXPECT_EQ(Value("SELECT coalesce((SELECT IMPORTO FROM RATEI WHERE IDDOC = ?1), '-') || ' ' || "
                    "(SELECT OKRATEI FROM GIOCON WHERE IDDOC = ?1)",
                    {entry_})
                  .toString(),
              c.accrual);
  }
}

}  // namespace
}  // namespace crv
