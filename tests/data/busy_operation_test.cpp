// An operation the operator started waits for another workstation once:
// after one of its statements gave up, the others give up at once; the
// busy company is said once, as a save's when the operation saves; an
// event loop opened inside it (a dialog) starts operations of its own.
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/busy_wait.h"
#include "data/failure_reason.h"

namespace crv {
namespace {

class BusyOperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("db.sqlite");
    ASSERT_TRUE(holder.Open(path, true));
    ASSERT_TRUE(holder.Execute("CREATE TABLE T (N INTEGER)"));
    ASSERT_TRUE(station.Open(path));
    // Well past the notice's delay: a loaded machine's late wake-ups must
    // not carry a wait from before the notice straight to giving up.
    station.SetBusyTimeout(kBusyNoticeAfterMs + 750);
    InstallBusyWaitView([this](bool waiting) {
      if (waiting) ++waits;
    });
    // Another workstation in the middle of its commit: nothing can be read.
    ASSERT_TRUE(holder.Execute("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(holder.Execute("INSERT INTO T VALUES (1)"));
  }
  void TearDown() override {
    InstallBusyWaitView({});
    holder.Execute("ROLLBACK");
  }
  // Three lookups, as a validation of three lines makes.
  QStringList ThreeReads() {
    QStringList failures;
    for (int i = 0; i < 3; ++i) {
      bool ok = true;
      station.SelectValue("SELECT count(*) FROM T", {}, &ok);
      failures << (ok ? QString("ok") : station.LastError());
    }
    return failures;
  }

  QTemporaryDir dir;
  TMAdoConnection holder, station;
  int waits = 0;
};

TEST_F(BusyOperationTest, TheStatementsOfOneOperationWaitOnce) {
  const QStringList busy{kCompanyBusyRead, kCompanyBusyRead, kCompanyBusyRead};
  {
    BusyOperation operation;
    EXPECT_EQ(ThreeReads(), busy);
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(BusyOperationGaveUp());
  }
  // The next operation waits again; outside any, every statement waits.
  waits = 0;
  {
    BusyOperation operation;
    EXPECT_EQ(ThreeReads(), busy);
    EXPECT_EQ(waits, 1);
  }
  waits = 0;
  EXPECT_EQ(ThreeReads(), busy);
  EXPECT_EQ(waits, 3);
  // Once the other station lets go the operation reads.
  ASSERT_TRUE(holder.Execute("ROLLBACK"));
  BusyOperation operation;
  EXPECT_EQ(ThreeReads(), QStringList({"ok", "ok", "ok"}));
}

TEST_F(BusyOperationTest, TheBusyCompanyIsSaidOnceAndAsTheOperationAnswersIt) {
  const FailureText busyRead(FailureKind::Busy, kCompanyBusyRead), busyWrite(FailureKind::Busy, kCompanyBusyWrite);
  // What a caller made of the busy failure below it is still a busy company.
  const FailureText joined =
      FailureWithReason("Errore durante la lettura", busyRead, QStringLiteral("\r")).Message();
  const FailureText other(FailureKind::NotFound, "Codice inesistente");
  EXPECT_EQ(OperatorFailureText(joined), kCompanyBusyRead);
  EXPECT_EQ(OperatorFailureText(joined), kCompanyBusyRead);  // no operation: every time
  EXPECT_EQ(OperatorFailureText(other), "Codice inesistente");
  // The busy text alone, of no kind, is a text like any other.
  EXPECT_EQ(OperatorFailureText(FailureText(kCompanyBusyRead)), kCompanyBusyRead);
  {
    BusyOperation operation;
    EXPECT_EQ(OperatorFailureText(joined), kCompanyBusyRead);
    EXPECT_EQ(OperatorFailureText(busyWrite), "");
    EXPECT_EQ(OperatorFailureText(other), "Codice inesistente");
  }
  {
    BusyOperation operation;
    BusyOperation save(BusyAnswer::Save);
    EXPECT_EQ(OperatorFailureText(joined), kCompanyBusyWrite);
    EXPECT_EQ(OperatorFailureText(busyRead), "");
  }
  {
    BusyOperation opening(BusyAnswer::Read);
    EXPECT_EQ(OperatorFailureText(busyWrite), kCompanyBusyRead);
  }
}

TEST_F(BusyOperationTest, ADialogOpenedInsideAnOperationStartsItsOwn) {
  BusyOperation operation;
  const FailureText busyRead(FailureKind::Busy, kCompanyBusyRead);
  EXPECT_EQ(ThreeReads().first(), kCompanyBusyRead);
  EXPECT_EQ(OperatorFailureText(busyRead), kCompanyBusyRead);
  int innerWaits = -1;
  QString innerText;
  QEventLoop dialog;
  QTimer::singleShot(0, &dialog, [&] {
    BusyOperation key;  // a key the operator gives the dialog
    const int before = waits;
    ThreeReads();
    innerWaits = waits - before;
    innerText = OperatorFailureText(busyRead);
    dialog.quit();
  });
  dialog.exec();
  EXPECT_EQ(innerWaits, 1);
  EXPECT_EQ(innerText, kCompanyBusyRead);
  // Back in the operation: it already gave up and said so.
  EXPECT_TRUE(BusyOperationGaveUp());
  EXPECT_EQ(OperatorFailureText(busyRead), "");
}

}  // namespace
}  // namespace crv
