// The pair written by real workstations (crv_self_invoice_station): killed
// at any row it writes, or once it committed, the company holds the pair
// whole or nothing of it; two stations registering a self-invoice for one
// purchase leave one self-invoice, the other refused.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include "entry/engine/save_vat_document.h"
#include "self_invoice_documents.h"
#include "support/company_context_fixture.h"
#include "support/database_dump.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

// Runs the station program as a separate process and talks to it over its standard output. Start
// returns once the station has printed "ready", and Answer then takes the next line. The moment
// argument is "none" for a run to the end, a row number to die at, or "committed" to die after the
// commit. The go file must exist before a station can answer: the kill test creates it beforehand,
// the race test only when both stations are ready.
class PairStation {
 public:
  // QProcess kills a child still running when it is destroyed, so the station first gets time to
  // end by itself.
  ~PairStation() { process_.waitForFinished(test::kStuckMs); }
  bool Start(const QString& database, const QString& go, qint64 purchase, int selfInvoiceNr, const QString& moment) {
    process_.start(QStringLiteral(CRV_SELF_INVOICE_STATION_PATH),
                   {database, go, QString::number(purchase), QStringLiteral("1"), QString::number(selfInvoiceNr),
                    moment});
    return ReadLine() == QLatin1String("ready");
  }
  // Its answer, empty when it died first.
  QString Answer() { return ReadLine(); }
  // An empty answer may also be a timeout, so a kill is proved by the exit status, which says
  // CrashExit only after the process has ended.
  bool Killed() {
    process_.waitForFinished(test::kStuckMs);
    return process_.exitStatus() == QProcess::CrashExit;
  }
  QString Failure() { return QString::fromUtf8(process_.readAllStandardError()); }

 private:
  QString ReadLine() {
    // Output can arrive in pieces, so reading goes on until a whole line is buffered; a timeout or
    // the station's end gives an empty string.
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(test::kStuckMs)) return QString();
    return QString::fromUtf8(process_.readLine()).trimmed();
  }
  QProcess process_;
};

class SelfInvoiceStations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    ASSERT_TRUE(folder_.isValid());
    for (const QString& sql : SelfInvoicePairSetup()) ASSERT_TRUE(Db().Execute(sql)) << Db().LastError().toStdString();
    purchase_ = IntraPurchase(1);
    // The save fills purchase_.IDDOC, which the stations and Pair() need.
    const Outcome r = SaveVatDocument(company_.Context(), purchase_);
    ASSERT_TRUE(r) << r.Message().toStdString();
    // Only the path is set here; each test chooses when the file appears.
    go_ = folder_.filePath("go");
  }
  TMAdoConnection& Db() { return company_.Db(); }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Db().SelectValue(sql, params); }
  // The purchase's link, its self-invoices, their rows and lines.
  QString Pair() {
    // Reads as link/self-invoice id, then three counts: "0/0 0 0 0" before the pair, "-1/57 1 1 2"
    // after it if the self-invoice got id 57.
    return Value("SELECT (SELECT OKLINKAUTOFT || '/' || IFNULL(IDDOCAUTOFT, 0) FROM MOVIVA WHERE IDDOC = ?1) || ' ' || "
                 "(SELECT count(*) FROM MOVIVA WHERE TIPOREG = '2') || ' ' || "
                 "(SELECT count(*) FROM RIGIVA R JOIN MOVIVA M ON M.IDDOC = R.IDDOC WHERE M.TIPOREG = '2') || ' ' || "
                 "(SELECT count(*) FROM MOVCON C JOIN MOVIVA M ON M.IDDOC = C.IDDOC WHERE M.TIPOREG = '2')",
                 {purchase_.IDDOC})
        .toString();
  }
  qint64 SelfInvoice() { return Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2'").toLongLong(); }

  CompanyContextFixture company_;
  QTemporaryDir folder_;
  VatDocument purchase_;
  QString go_;
};

TEST_F(SelfInvoiceStations, AKillAtAnyRowOfThePairLeavesItWholeOrNothingOfIt) {
  // How many rows the pair writes: on a copy of the company.
  const QString copy = folder_.filePath("copy.db");
  // The counting run commits its pair, and the real company must still be without one when the
  // kills begin.
  ASSERT_TRUE(QFile::copy(company_.DatabasePath(), copy));
  QFile(go_).open(QIODevice::WriteOnly);
  int rows = 0;
  {
    PairStation counting;
    ASSERT_TRUE(counting.Start(copy, go_, purchase_.IDDOC, 1, "none")) << counting.Failure().toStdString();
    const QString answer = counting.Answer();
    ASSERT_TRUE(answer.startsWith("done ")) << answer.toStdString() << counting.Failure().toStdString();
    // Skips the five characters of "done ", so "done 8" gives 8.
    rows = answer.mid(5).toInt();
  }
  // A count of 0 would let the loop below pass without killing anything.
  ASSERT_GE(rows, 6) << "the self-invoice's header, rows and lines, and the link";

  const QString before = DatabaseDump(Db());
  EXPECT_EQ(Pair(), "0/0 0 0 0");
  // Each station can reuse number 1, since the one killed before it left nothing behind.
  for (int k = 1; k <= rows; ++k) {
    SCOPED_TRACE(k);
    PairStation station;
    ASSERT_TRUE(station.Start(company_.DatabasePath(), go_, purchase_.IDDOC, 1, QString::number(k)))
        << station.Failure().toStdString();
    EXPECT_EQ(station.Answer(), "");
    ASSERT_TRUE(station.Killed());
    EXPECT_EQ(DatabaseDump(Db()), before) << "nothing of the pair";
  }

  // Death after the commit also gives no answer, yet the pair must be there.
  PairStation committing;
  ASSERT_TRUE(committing.Start(company_.DatabasePath(), go_, purchase_.IDDOC, 1, "committed"));
  EXPECT_EQ(committing.Answer(), "");
  ASSERT_TRUE(committing.Killed());
  EXPECT_EQ(Pair(), QString("-1/%1 1 1 2").arg(SelfInvoice())) << "the pair whole";
}

TEST_F(SelfInvoiceStations, OfTwoStationsRegisteringASelfInvoiceForOnePurchaseOneIsRefused) {
  PairStation first, second;
  ASSERT_TRUE(first.Start(company_.DatabasePath(), go_, purchase_.IDDOC, 1, "none")) << first.Failure().toStdString();
  // The numbers differ, so the two stations compete for the purchase and not for a number.
  ASSERT_TRUE(second.Start(company_.DatabasePath(), go_, purchase_.IDDOC, 2, "none")) << second.Failure().toStdString();
  // Both read the purchase unlinked; both register now.
  QFile(go_).open(QIODevice::WriteOnly);
  const QStringList answers{first.Answer(), second.Answer()};
  // Either station may win, so the answers are counted without regard to order.
  EXPECT_EQ(answers.filter(QRegularExpression("^done ")).size(), 1) << answers.join('\n').toStdString();
  const QStringList refused = answers.filter("refused");
  ASSERT_EQ(refused.size(), 1) << answers.join('\n').toStdString();
  EXPECT_TRUE(refused[0].startsWith(QString("refused %1 Un altro posto di lavoro ha modificato l'acquisto da "
                                            "collegare all'autofattura")
                                        .arg(int(FailureKind::Changed))))
      << refused[0].toStdString();
  // The same state as after one station alone: the refused one left no rows or lines.
  EXPECT_EQ(Pair(), QString("-1/%1 1 1 2").arg(SelfInvoice()));
}

}  // namespace
}  // namespace crv::test
