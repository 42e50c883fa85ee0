// The year-end runs replace and remove their own entries: one that another
// operator is changing at his station refuses the run, which names the
// entry and him and leaves the company as it was; the operator's own mark
// refuses nothing.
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
  // The first entry of the kind, marked by the operator as his station
  // marks it when he changes it (the mark before taken off).
  qint64 MarkEntryOfKind(int kind, const QString& op) {
    const qint64 iddoc = Value("SELECT min(IDDOC) FROM GIOCON WHERE CODWIZAR = ?", {kind}).toLongLong();
    EXPECT_GT(iddoc, 0) << "no entry of kind " << kind;
    const Session session{op, op, "0000FFFF", QString()};
    CompanyContext station(Db(), "0001", Company().Paracon(), CompanyDecimals(), session,
                           [] { return QDateTime(); });
    EXPECT_TRUE(LockDocument(station, iddoc, DocumentLockMode::Free));
    EXPECT_TRUE(LockDocument(station, iddoc, DocumentLockMode::Change));
    return iddoc;
  }
  // The run refused by ROSSI's mark on an entry of the kind, the company as
  // it was; with the mark this operator's own, done.
  void RefusedByAnotherOperatorOnly(int kind, const std::function<Outcome()>& run) {
    const qint64 held = MarkEntryOfKind(kind, "ROSSI");
    const QStringList before = Dump();
    const int year = Company().FiscalYear();
    const Outcome r = run();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.kind(), FailureKind::Held);
    EXPECT_TRUE(r.Message().contains("Record bloccato dall' operatore: ROSSI")) << r.Message().toStdString();
    EXPECT_TRUE(r.Message().contains(QString("(rif. %1)").arg(held))) << r.Message().toStdString();
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Company().FiscalYear(), year);
    MarkEntryOfKind(kind, "SYS");
    const Outcome own = run();
    EXPECT_TRUE(own) << own.Message().toStdString();
  }
};

TEST_F(YearEndMarks, AnEntryAnotherOperatorIsChangingRefusesTheRunThatReplacesOrRemovesIt) {
  // ROSSI at work at another station: his marks stand.
  test::LoggedIn rossi("ROSSI", "0001");
  ASSERT_TRUE(rossi.Ok());
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  ASSERT_TRUE(Close());
  {
    SCOPED_TRACE("closing run again");
    RefusedByAnotherOperatorOnly(18, [this] { return Close(); });
  }
  {
    SCOPED_TRACE("removal of the fiscal save");
    const qint64 held = MarkEntryOfKind(14, "ROSSI");
    const QStringList before = Dump();
    const Outcome r = RemoveFiscalSave(Company(), {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.kind(), FailureKind::Held);
    EXPECT_TRUE(r.Message().contains(QString("(rif. %1)").arg(held))) << r.Message().toStdString();
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(Company().Paracon().OKSAVEFISC);
    MarkEntryOfKind(14, "SYS");
  }
  ASSERT_TRUE(MoveToFiscalYear(Company(), 2012));
  ASSERT_TRUE(Open());
  {
    SCOPED_TRACE("opening run again");
    RefusedByAnotherOperatorOnly(6, [this] { return Open(); });
  }
  {
    SCOPED_TRACE("reopening of the previous year");
    RefusedByAnotherOperatorOnly(8, [this] { return ReopenPreviousYear(Company(), {}); });
    EXPECT_EQ(Company().FiscalYear(), 2011);
  }
}

}  // namespace
}  // namespace crv::test
