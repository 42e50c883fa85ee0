// A document deleted by another workstation while an export holds its copy
// and has not marked it yet: the package carries the document, and the
// next package carries its deletion, so that the receiver ends as the
// sender. Two processes, ordered by a file: the head office's station
// exports and holds after its copy; this one deletes, then lets it go on.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "data/schema/installation.h"
#include "entry/engine/document_removal.h"
#include "exchange/transfer_import_fixture.h"
#include "support/document_removals.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

class TransferExportDeletionRaceTest : public TransferImportTest {
 protected:
  void SetUp() override {
    senderDocuments_ = 40;
    TransferImportTest::SetUp();
    if (HasFatalFailure()) return;
    // The station reads the installation's own template.
    ASSERT_TRUE(WriteTransferTemplate(senderPath_, TransferTemplatePath()));
  }

  // The station's export, held after its copy while during() runs; the
  // package it wrote.
  QString SendHoldingAfterCopy(const std::function<void()>& during) {
    const QString go = Outside("go");
    QFile::remove(go);
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CRV_EXCHANGE_HOLD", "Check:" + go);
    station.setProcessEnvironment(env);
    station.start(CRV_EXCHANGE_STATION_PATH, {"transfer", company_.Installation().Root(), "0001", "2011", "0"});
    QByteArray out;
    while (!out.contains("held\n") && station.waitForReadyRead(test::kStuckMs)) out += station.readAllStandardOutput();
    EXPECT_TRUE(out.contains("held\n")) << station.readAllStandardError().toStdString();
    during();
    QFile touch(go);
    EXPECT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    EXPECT_TRUE(station.waitForFinished(120000));
    out += station.readAllStandardOutput();
    EXPECT_EQ(station.exitCode(), 0) << station.readAllStandardError().toStdString();
    const QString package = QString::fromUtf8(out).trimmed().section('\n', -1);
    const QString copy = Outside(QFileInfo(package).fileName());
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(package, copy)) << package.toStdString();
    return copy;
  }

  QString Differences() {
    QStringList out;
    for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "COMPTER", "INTRAACQ", "INTRAVEN", "RATEI"}) {
      const QStringList d = Difference(Rows(receiver_->Db(), table, true), Rows(company_.Db(), table, false));
      if (!d.isEmpty()) out << QString(table) + ":\n" + d.join("\n");
    }
    return out.join("\n");
  }

  qint64 First(const char* sql) { return company_.Db().SelectValue(sql).toLongLong(); }
};

TEST_F(TransferExportDeletionRaceTest, ADocumentDeletedBetweenTheCopyAndTheMarksIsDeletedAtTheReceiverByTheNextPackage) {
  Receiver();
  // Never sent: their removal records no deletion by itself.
  const qint64 vat = First("SELECT MIN(IDDOC) FROM MOVIVA WHERE FLAGTRASF = 1");
  const qint64 entry = First("SELECT MIN(IDDOC) FROM GIOCON WHERE OKIVA = 0 AND FLAGTRASF = 1");
  ASSERT_GT(vat, 0);
  ASSERT_GT(entry, 0);
  const QString first = SendHoldingAfterCopy([&] {
    EXPECT_TRUE(test::RemovedVatDocument(company_.Context(), vat));
    EXPECT_TRUE(test::RemovedJournalEntry(company_.Context(), entry));
  });
  ASSERT_TRUE(Import(first));
  // The package held them: the receiver has them until the next one.
  EXPECT_EQ(receiver_->Db().SelectValue("SELECT count(*) FROM IMP_IDDOC WHERE ORIGID IN (?, ?) AND DESTID > 0",
                                        {vat, entry}).toInt(),
            2);
  TransferImportReport report;
  const Outcome r = Import(Send(), &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Differences().toStdString(), "") << report.Text().toStdString();
  EXPECT_TRUE(CompareBalancesWithJournal(receiver_->Db(), receiver_->Context().YearStart()).isEmpty());
}

}  // namespace
}  // namespace crv::test
