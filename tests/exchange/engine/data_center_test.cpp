// The update check against a local HTTP server: the request sent, each
// kind of reply, a server that is slow or silent, another workstation
// checking, no endpoint.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "data/named_lock.h"
#include "exchange/engine/data_center.h"
#include "support/http_stub.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

// Runs the update check of TDataCenter against a stub HTTP server, with a temporary folder as the
// data root. SetUp writes the version files and an ini holding the stub's address; each test
// builds its center from Places(), so what Write and Configure put on disk is what the check works
// from. CheckAndWait sends a check and runs an event loop until WaitEnded, after which the tests
// look at the recorded requests, the saved list and the named lock. DataRoot outlives a test, so
// it is saved in SetUp and put back in TearDown.
class DataCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(server_.Listen());
    savedRoot_ = DataRoot;
    DataRoot = root_.path();  // the named locks live in the data root
    Write("QV-CORVELA/VERS2011.inf", "12.6\r\n");
    // The expected request shows this as 11.2%20beta: the space is encoded and the line end
    // dropped.
    Write("FISCALI/VERS2011.inf", "11.2 beta\r\n");
    // Only FIS is listed as a product, yet the expected request carries verCRV as well.
    Configure(server_.Address(), "FIS");
  }
  void TearDown() override { DataRoot = savedRoot_; }

  // Opening with WriteOnly truncates, so a second call replaces the file whole. The bytes reach
  // the disk when f closes on return, before the caller goes on.
  void Write(const QString& relative, const QByteArray& bytes) {
    const QString path = root_.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void Configure(const QString& address, const QString& products) {
    Write("config/installazione.ini",
          "[AGGIORNAMENTI]\r\nIndirizzo=" + address.toUtf8() + "\r\nProdotti=" + products.toUtf8() + "\r\n");
  }
  // The values are positional and must follow the field order of LiveUpdatePlaces.
  LiveUpdatePlaces Places() const {
    return {root_.path(), root_.filePath("config/installazione.ini"), root_.filePath("ControlCenter/LiveUpdate"),
            SavedList(), "2011"};
  }
  QString SavedList() const { return root_.filePath("ControlCenter/UpDate/2011/liveupdate2011.txt"); }
  // A list that was deleted reads as "<missing>", which keeps it apart from one that exists but is
  // empty.
  QByteArray Saved() const {
    QFile f(SavedList());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // The check as the program's start runs it: sent, then its wait waited
  // for (the windows side's loop).
  enum class Ended { NotSent, Answered, TimedOut };
  // The loop has no limit of its own: it relies on WaitEnded arriving for a timeout as well as for
  // a reply, with the flag telling which. A check that is not sent returns before the loop, where
  // no signal would end it.
  static Ended CheckAndWait(TDataCenter& center) {
    if (center.CheckLiveUpdate(false) != TDataCenter::CheckResult::Sent) return Ended::NotSent;
    EXPECT_TRUE(center.Waiting());
    bool answered = false;
    QEventLoop wait;
    QObject::connect(&center, &TDataCenter::WaitEnded, &wait, [&](bool a) {
      answered = a;
      wait.quit();
    });
    wait.exec();
    EXPECT_FALSE(center.Waiting());
    return answered ? Ended::Answered : Ended::TimedOut;
  }
  // Takes the lock only to see whether it can be had, then releases it so that the probe does not
  // block the next check.
  bool LockFree() {
    HeldFile probe;
    const bool free = AcquireNamedLock("CHECKUPDATE", probe, true);
    ReleaseNamedLock("CHECKUPDATE", probe, true);
    return free;
  }

  QTemporaryDir root_;
  HttpStub server_;
  QString savedRoot_;
};

TEST_F(DataCenterTest, SendsTheVersionsOfThePresentProducts) {
  server_.body = "ID;PRODOTTO\r\n1;CRV 12.7\r\n";
  TDataCenter center(Places());
  QList<UpdateReply> replies;
  center.OnReply = [&](const UpdateReply& r) { replies << r; };
  EXPECT_EQ(CheckAndWait(center), Ended::Answered);
  // Comparing the whole list also proves that exactly one request was made.
  EXPECT_EQ(server_.requestLines, QStringList{"GET /liveupdate/queryupdates.asp?verCRV=12.6&verFIS=11.2%20beta HTTP/1.1"});
  ASSERT_EQ(replies.size(), 1);
  EXPECT_EQ(replies[0].kind, UpdateReply::Announced);
  EXPECT_EQ(Saved(), server_.body);
  EXPECT_TRUE(QDir(root_.filePath("ControlCenter/LiveUpdate")).entryList(QDir::Files).isEmpty());  // reply deleted
  EXPECT_TRUE(LockFree());
  EXPECT_TRUE(center.QueryAbortDownload());
}

TEST_F(DataCenterTest, EachKindOfReply) {
  struct Case {
    const char* title;
    int status;
    QByteArray body;
    int replies;  // handled replies
    // "old list" here means the file was left untouched, since each round starts from that text.
    QByteArray savedAfter;
  } cases[] = {
      {"updates", 200, "ID;PRODOTTO\r\n1;CRV 12.7\r\n", 1, "ID;PRODOTTO\r\n1;CRV 12.7\r\n"},
      {"no updates", 200, "// Nessun aggiornamento\r\n", 1, "<missing>"},
      {"header alone", 200, "ID;PRODOTTO\r\n", 1, "old list"},
      {"not found", 404, "ID;PRODOTTO\r\n1;pagina di errore\r\n", 0, "old list"},
      {"server error", 500, "ID;PRODOTTO\r\n1;pagina di errore\r\n", 0, "old list"},
  };
  for (const Case& c : cases) {
    // An earlier case may have replaced or deleted the list, so it is laid down again.
    Write("ControlCenter/UpDate/2011/liveupdate2011.txt", "old list");
    server_.status = c.status;
    server_.body = c.body;
    TDataCenter center(Places());
    int replies = 0;
    center.OnReply = [&](const UpdateReply&) { ++replies; };
    // Even a 404 or 500 ends the wait as answered; only the count of handled replies sets it
    // apart.
    EXPECT_EQ(CheckAndWait(center), Ended::Answered) << c.title;
    EXPECT_EQ(replies, c.replies) << c.title;
    EXPECT_EQ(Saved(), c.savedAfter) << c.title;
    EXPECT_TRUE(LockFree()) << c.title;
  }
}

TEST_F(DataCenterTest, ASilentServerEndsTheWaitAndALateReplyIsStillSaved) {
  server_.delayMs = -1;
  {
    TDataCenter center(Places());
    center.SetTimeoutMs(300);
    EXPECT_EQ(CheckAndWait(center), Ended::TimedOut);
    EXPECT_TRUE(LockFree());
    // The lock is already free while the request is still open: it is tied to the wait, not to the
    // reply.
    EXPECT_TRUE(center.RequestPending());
  }
  // 800 ms against a 300 ms timeout: the wait ends first and the reply comes about half a second
  // later.
  server_.delayMs = 800;
  server_.body = "ID;PRODOTTO\r\n1;CRV 12.7\r\n";
  TDataCenter center(Places());
  center.SetTimeoutMs(300);
  int replies = 0;
  center.OnReply = [&](const UpdateReply& r) {
    ++replies;
    EXPECT_EQ(r.kind, UpdateReply::Announced);
  };
  EXPECT_EQ(CheckAndWait(center), Ended::TimedOut);
  EXPECT_TRUE(LockFree());
  EXPECT_EQ(Saved(), "<missing>");
  QEventLoop late;
  QObject::connect(&center, &TDataCenter::Completed, &late, &QEventLoop::quit);
  // Caps the wait at ten seconds, so a reply that never completes fails the count below instead of
  // hanging the test.
  QTimer::singleShot(10000, &late, &QEventLoop::quit);
  late.exec();
  EXPECT_EQ(replies, 1);
  EXPECT_EQ(Saved(), server_.body);
}

TEST_F(DataCenterTest, AnotherWorkstationCheckingSendsNothing) {
  QProcess station;
  station.start(CRV_EXCHANGE_STATION_PATH, {"lock", root_.path(), "CHECKUPDATE"});
  ASSERT_TRUE(station.waitForStarted(test::kStuckMs));
  // The helper process prints "held" once it has the lock. Checking before that line arrives would
  // race with it.
  ASSERT_TRUE(station.waitForReadyRead(test::kStuckMs));
  ASSERT_EQ(station.readLine().trimmed(), "held");
  TDataCenter center(Places());
  EXPECT_EQ(center.CheckLiveUpdate(false), TDataCenter::CheckResult::Busy);
  EXPECT_FALSE(center.Waiting());
  // Closing its input lets the helper end; waiting for its exit makes sure the lock is gone before
  // the second check.
  station.closeWriteChannel();
  ASSERT_TRUE(station.waitForFinished(test::kStuckMs));
  EXPECT_TRUE(server_.requestLines.isEmpty());
  // Once it is done this station may check.
  EXPECT_EQ(CheckAndWait(center), Ended::Answered);
}

TEST_F(DataCenterTest, NoEndpointOrASiblingStartSendsNothing) {
  TDataCenter center(Places());
  EXPECT_EQ(center.CheckLiveUpdate(true), TDataCenter::CheckResult::Skipped);
  Configure("", "FIS");
  EXPECT_EQ(center.CheckLiveUpdate(false), TDataCenter::CheckResult::Disabled);
  QFile::remove(root_.filePath("config/installazione.ini"));
  EXPECT_EQ(center.CheckLiveUpdate(false), TDataCenter::CheckResult::Disabled);
  // Gives a request sent by mistake 50 ms of event loop to arrive; without it the list could be
  // empty merely because nothing had run yet.
  QEventLoop settle;
  QTimer::singleShot(50, &settle, &QEventLoop::quit);
  settle.exec();
  EXPECT_TRUE(server_.requestLines.isEmpty());
  EXPECT_STREQ(kUpdateCheckDisabledText,
               "Controllo aggiornamenti disattivato: indirizzo non configurato in config/installazione.ini");
}

}  // namespace
}  // namespace crv::test
