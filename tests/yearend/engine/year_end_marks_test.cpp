// The year-end runs replace and remove their own entries: one that another
// operator is changing at his station, or one printed on the definitive
// journal, refuses the run, which names the entry and leaves the company as
// it was; the operator's own mark, an entry not printed (or unlocked), and
// the year being saved or past refuse nothing.
#include "yearend/engine/closing_run.h"
#include "yearend/engine/fiscal_save.h"
#include "yearend/engine/opening_run.h"
#include "yearend/engine/year_reopening.h"

#include <functional>

#include "entry/engine/document_lock.h"
#include "ledger/engine/fiscal_year_change.h"
#include "year_end_fixture.h"
#include "support/logged_in.h"

namespace crv::test {
namespace {

// What keeps an entry of a run as it is, laid on the entry and taken off.
struct Obstacle {
  FailureKind kind;
  QString says;
  std::function<void(qint64)> lay, lift;
};

class YearEndMarks : public YearEndTest {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    PostBook(40);
  }
  Outcome Close() {
    YearEndReport report;
    return RunClosing(Company(), Closing(), {}, {}, &report);
  }
  Outcome Open() {
    YearEndReport report;
    return RunOpening(Company(), {true, true, true, true, true}, {}, {}, &report);
  }
  // The entry marked by the operator as his station marks it when he
  // changes it (the mark before taken off).
  void Mark(qint64 iddoc, const QString& op) {
    const Session session{op, op, "0000FFFF", QString()};
    CompanyContext station(Db(), "0001", Company().Paracon(), CompanyDecimals(), session,
                           [] { return QDateTime(); });
    EXPECT_TRUE(LockDocument(station, iddoc, DocumentLockMode::Free));
    EXPECT_TRUE(LockDocument(station, iddoc, DocumentLockMode::Change));
  }
  Obstacle HeldByRossi() {
    return {FailureKind::Held, "Record bloccato dall' operatore: ROSSI",
            [this](qint64 iddoc) { Mark(iddoc, "ROSSI"); }, [this](qint64 iddoc) { Mark(iddoc, "SYS"); }};
  }
  // Printed as the definitive journal marks its entries, unlocked as the
  // unlock of printed marks takes them off.
  Obstacle Printed() {
    return {FailureKind::Printed, "Movimento gia' stampato sul bollato",
            [this](qint64 iddoc) { Exec("UPDATE GIOCON SET OKBOLL = -1 WHERE IDDOC = ?", {iddoc}); },
            [this](qint64 iddoc) { Exec("UPDATE GIOCON SET OKBOLL = 0 WHERE IDDOC = ?", {iddoc}); }};
  }
  // The run refused by the obstacle on the first entry of the kind, naming
  // it, the company as it was; the obstacle lifted, done.
  void RefusedThenDone(const Obstacle& o, int kind, const std::function<Outcome()>& run) {
    const qint64 iddoc = Value("SELECT min(IDDOC) FROM GIOCON WHERE CODWIZAR = ?", {kind}).toLongLong();
    ASSERT_GT(iddoc, 0) << "no entry of kind " << kind;
    const QString date = Value("SELECT DATREG FROM GIOCON WHERE IDDOC = ?", {iddoc}).toDate().toString("dd/MM/yyyy");
    o.lay(iddoc);
    const QStringList before = Dump();
    const int year = Company().FiscalYear();
    const bool saved = Company().Paracon().OKSAVEFISC;
    const Outcome r = run();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.kind(), o.kind);
    EXPECT_EQ(r.Message(), QString("La registrazione del %1 (rif. %2)\r%3").arg(date).arg(iddoc).arg(o.says));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Company().FiscalYear(), year);
    EXPECT_EQ(Company().Paracon().OKSAVEFISC, saved);
    o.lift(iddoc);
    const Outcome done = run();
    EXPECT_TRUE(done) << done.Message().toStdString();
  }
  // Each run on a year saved or past, refused by the obstacle on one of the
  // entries it replaces or removes, then done.
  void EachRunRefusedThenDone(const Obstacle& o) {
    ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
    ASSERT_TRUE(Close());
    {
      SCOPED_TRACE("closing run again");
      RefusedThenDone(o, 18, [this] { return Close(); });
    }
    {
      SCOPED_TRACE("removal of the fiscal save");
      RefusedThenDone(o, 14, [this] { return RemoveFiscalSave(Company(), {}); });
      EXPECT_FALSE(Company().Paracon().OKSAVEFISC);
      ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
      ASSERT_TRUE(Close());
    }
    ASSERT_TRUE(MoveToFiscalYear(Company(), 2012));
    ASSERT_TRUE(Open());
    {
      SCOPED_TRACE("opening run again");
      RefusedThenDone(o, 6, [this] { return Open(); });
    }
    {
      SCOPED_TRACE("reopening of the previous year");
      RefusedThenDone(o, 8, [this] { return ReopenPreviousYear(Company(), {}); });
      EXPECT_EQ(Company().FiscalYear(), 2011);
    }
  }
};

TEST_F(YearEndMarks, AnEntryAnotherOperatorIsChangingRefusesTheRunThatReplacesOrRemovesIt) {
  // ROSSI at work at another station: his marks stand.
  test::LoggedIn rossi("ROSSI", "0001");
  ASSERT_TRUE(rossi.Ok());
  EachRunRefusedThenDone(HeldByRossi());
}

TEST_F(YearEndMarks, AnEntryPrintedOnTheDefinitiveJournalRefusesTheRunThatReplacesOrRemovesIt) {
  EachRunRefusedThenDone(Printed());
}

}  // namespace
}  // namespace crv::test
