// Exports of movements killed at random moments, as a power cut would stop
// them: the next export always runs, and the transfers in the company
// folder hold exactly the rows that are marked as sent.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <random>

#include "data/nested_transaction.h"
#include "data/schema/installation.h"
#include "exchange/engine/transfer_marks.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/exchange_fixture.h"
#include "exchange/transfer_books.h"

namespace crv::test {
namespace {

class TransferExportKillTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    ASSERT_TRUE(books_.SeedRegisters(company_.Db())) << company_.Db().LastError().toStdString();
    // The stations read the installation's own template.
    ASSERT_TRUE(WriteTransferTemplate(Source(), TransferTemplatePath()));
    folder_ = QFileInfo(Source()).path();
  }

  // The head office's station sends what is not sent yet; killAt names the
  // moment it dies at (empty: it runs to the end). The package on success.
  QString Send(const QString& killAt, bool* killed) {
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!killAt.isEmpty()) env.insert("CRV_EXCHANGE_KILL", killAt);
    station.setProcessEnvironment(env);
    station.start(CRV_EXCHANGE_STATION_PATH, {"transfer", company_.Installation().Root(), "0001", "2011", "0"});
    EXPECT_TRUE(station.waitForFinished(120000));
    *killed = station.exitStatus() == QProcess::CrashExit;
    if (*killed || station.exitCode() != 0) {
      last_ = QString::fromUtf8(station.readAllStandardError());
      return {};
    }
    return QString::fromUtf8(station.readAllStandardOutput()).trimmed();
  }

  // FLAGTRASF of every document (MOVIVA and GIOCON ids).
  QMap<QString, int> Marks() {
    QMap<QString, int> marks;
    for (const char* table : {"MOVIVA", "GIOCON"}) {
      QList<QVariantList> rows;
      EXPECT_TRUE(company_.Db().Select(QString("SELECT IDDOC, COALESCE(FLAGTRASF, 0) FROM %1").arg(table), {}, &rows));
      for (const QVariantList& r : rows) marks.insert(QString("%1 %2").arg(table, r[0].toString()), r[1].toInt());
    }
    return marks;
  }

  // The documents a stored transfer holds.
  static QSet<QString> Held(const QString& database) {
    QSet<QString> held;
    TMAdoConnection t;
    EXPECT_TRUE(t.Open(database)) << database.toStdString();
    for (const char* table : {"MOVIVA", "GIOCON"}) {
      QList<QVariantList> rows;
      EXPECT_TRUE(t.Select(QString("SELECT IDDOC FROM %1").arg(table), {}, &rows));
      for (const QVariantList& r : rows) held.insert(QString("%1 %2").arg(table, r[0].toString()));
    }
    return held;
  }

  // Whatever is not a stored transfer, its package or the company's own
  // files: working folders, journals, partial packages.
  QStringList Leftovers() {
    QStringList left;
    QDirIterator it(folder_, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
      const QString name = QFileInfo(it.next()).fileName();
      if (name.startsWith(".") || name.contains("-journal") || name.contains("-mj") || name.contains(".part"))
        left << name;
    }
    QDir root(company_.Installation().Root());
    for (const QString& lock : root.entryList({"ACTIVELAVORO-*"}, QDir::Files)) left << lock;
    return left;
  }

  TransferBooks books_{20110402};
  QString folder_, last_;
};

TEST_F(TransferExportKillTest, AnExportKilledAtAnyMomentNeverBlocksTheNextAndLosesNoRow) {
  const char* steps[] = {"Copy", "Check", "Pack", "Mark", "Marked", "Named"};
  int killedRuns = 0;
  for (int round = 0; round < 20; ++round) {
    std::mt19937 random(7100 + round);
    const QString killAt = random() % 3 == 0 ? QString("step:") + steps[random() % 6]
                                             : QString("progress:%1").arg(1 + random() % 170);
    ASSERT_TRUE(books_.PostDocuments(company_.Context(), 6)) << company_.Db().LastError().toStdString();
    bool killed = false;
    Send(killAt, &killed);
    killedRuns += killed;

    // New documents for the next export, then the next export.
    ASSERT_TRUE(books_.PostDocuments(company_.Context(), 2)) << company_.Db().LastError().toStdString();
    const QMap<QString, int> before = Marks();
    const QString package = Send(QString(), &killed);
    ASSERT_FALSE(package.isEmpty()) << "round " << round << " after " << killAt.toStdString() << ": "
                                    << last_.toStdString();
    const QMap<QString, int> after = Marks();
    QSet<QString> marked;
    for (auto it = after.begin(); it != after.end(); ++it)
      if (it.value() == 3 && before.value(it.key()) != 3) marked.insert(it.key());
    const QString database = QFileInfo(package).path() + "/" + QFileInfo(package).completeBaseName() + ".mdb";
    EXPECT_EQ(Held(database), marked) << "round " << round << " after " << killAt.toStdString();

    // Every marked row is in exactly one stored transfer, every stored row
    // is marked, and nothing else is left in the company folder.
    QMap<QString, int> stored;
    for (const QString& name : QDir(folder_).entryList({"T-*.mdb"}, QDir::Files)) {
      EXPECT_TRUE(QFileInfo::exists(folder_ + "/" + QFileInfo(name).completeBaseName() + ".zip")) << name.toStdString();
      for (const QString& row : Held(folder_ + "/" + name)) ++stored[row];
    }
    for (auto it = after.begin(); it != after.end(); ++it)
      EXPECT_EQ(stored.value(it.key()), it.value() == 3 ? 1 : 0)
          << it.key().toStdString() << " round " << round << " after " << killAt.toStdString();
    EXPECT_EQ(Leftovers(), QStringList()) << "round " << round << " after " << killAt.toStdString();
  }
  // The moments are spread over the whole run: most rounds really die.
  EXPECT_GE(killedRuns, 12);
}

// An export killed after its marks were committed, before its files took
// their names: the next export, with nothing new of its own to send, still
// completes it; the transfer is then there and holds exactly the rows
// marked.
TEST_F(TransferExportKillTest, AnExportWithNothingNewCompletesOneKilledAfterItsMarks) {
  for (const char* killAt : {"step:Marked", "step:Named"}) {
    ASSERT_TRUE(books_.PostDocuments(company_.Context(), 4)) << company_.Db().LastError().toStdString();
    bool killed = false;
    Send(killAt, &killed);
    ASSERT_TRUE(killed) << killAt;
    const QString package = Send(QString(), &killed);
    EXPECT_TRUE(package.isEmpty()) << killAt;
    EXPECT_TRUE(last_.contains("Nessun movimento da trasferire")) << killAt << ": " << last_.toStdString();
    QMap<QString, int> stored;
    for (const QString& name : QDir(folder_).entryList({"T-*.mdb"}, QDir::Files)) {
      EXPECT_TRUE(QFileInfo::exists(folder_ + "/" + QFileInfo(name).completeBaseName() + ".zip")) << name.toStdString();
      for (const QString& row : Held(folder_ + "/" + name)) ++stored[row];
    }
    const QMap<QString, int> marks = Marks();
    for (auto it = marks.begin(); it != marks.end(); ++it)
      EXPECT_EQ(stored.value(it.key()), it.value() == 3 ? 1 : 0) << it.key().toStdString() << " " << killAt;
    EXPECT_EQ(Leftovers(), QStringList()) << killAt;
  }
}

// An export of more rows than the first write of its marks takes, killed
// between two writes (the transfer sent, part of its rows marked) or at a
// step of the marks after the first write; meanwhile another workstation
// changes a document it sent and has not marked yet. The next export
// writes the rest of the marks, each recorded as sent in its version, and
// sends only what is new or changed since: the changed document goes
// again, as it is now.
TEST_F(TransferExportKillTest, AnExportKilledBetweenTheWritesOfItsMarksIsMarkedWholeByTheNext) {
  {
    NestedTransaction tx(company_.Db());
    ASSERT_TRUE(tx.Began());
    ASSERT_TRUE(books_.PostDocuments(company_.Context(), kFirstMarkedRows + 80)) << company_.Db().LastError().toStdString();
    ASSERT_TRUE(tx.Commit());
  }
  const int posted = company_.Db().SelectValue("SELECT count(*) FROM GIOCON").toInt();
  bool killed = false;
  Send("step:Marking", &killed);
  ASSERT_TRUE(killed) << last_.toStdString();
  // Killed halfway: some rows marked, the last ones not.
  const int marked = company_.Db().SelectValue("SELECT count(*) FROM GIOCON WHERE FLAGTRASF = 3").toInt();
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, posted);
  const qint64 changed =
      company_.Db().SelectValue("SELECT max(IDDOC) FROM GIOCON WHERE COALESCE(OKIVA, 0) = 0 AND FLAGTRASF = 1").toLongLong();
  ASSERT_GT(changed, 0);
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(Source()));
  ASSERT_TRUE(other.Execute("UPDATE MOVCON SET NOTE = 'VARIATA' WHERE IDDOC = ? AND IDRIG = 1", {changed}));

  ASSERT_TRUE(books_.PostDocuments(company_.Context(), 2)) << company_.Db().LastError().toStdString();
  const QMap<QString, int> before = Marks();
  const QString package = Send(QString(), &killed);
  ASSERT_FALSE(package.isEmpty()) << last_.toStdString();
  const QString first = folder_ + "/" + QFileInfo(package).fileName().replace("-00002.zip", "-00001.mdb");
  const QString second = QFileInfo(package).path() + "/" + QFileInfo(package).completeBaseName() + ".mdb";
  ASSERT_TRUE(QFileInfo::exists(first)) << first.toStdString();
  ASSERT_TRUE(QFileInfo::exists(QFileInfo(first).path() + "/" + QFileInfo(first).completeBaseName() + ".zip"));

  // The second holds what is new, and the document changed since the
  // first sent it; every other row of the first is marked now.
  const QString again = QString("GIOCON %1").arg(changed);
  const QSet<QString> inFirst = Held(first), inSecond = Held(second);
  QSet<QString> fresh;
  const QMap<QString, int> after = Marks();
  for (auto it = before.begin(); it != before.end(); ++it)
    if (it.value() != 3 && !inFirst.contains(it.key())) fresh.insert(it.key());
  EXPECT_EQ(inSecond, fresh + QSet<QString>{again});
  for (auto it = after.begin(); it != after.end(); ++it) {
    const int stored = int(inFirst.contains(it.key())) + int(inSecond.contains(it.key()));
    EXPECT_EQ(it.value(), 3) << it.key().toStdString();
    EXPECT_EQ(stored, it.key() == again ? 2 : 1) << it.key().toStdString();
  }
  // Each document of the first is recorded as sent with it, in the version
  // it went in, but the changed one's, recorded with the second.
  QSet<qint64> documents;
  for (const QString& row : inFirst) documents.insert(row.section(' ', 1).toLongLong());
  EXPECT_EQ(company_.Db().SelectValue("SELECT count(*) FROM MOVINVII WHERE NRTRASF = 1").toInt(), documents.size() - 1);
  EXPECT_EQ(company_.Db().SelectValue("SELECT NRTRASF FROM MOVINVII WHERE IDDOC = ?", {changed}).toInt(), 2);
  EXPECT_EQ(Leftovers(), QStringList());
}

}  // namespace
}  // namespace crv::test
