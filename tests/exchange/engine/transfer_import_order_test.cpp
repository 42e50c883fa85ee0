// Two packages of one sender imported out of order: the older one never
// takes back what the newer one brought, and the report names it and
// the documents it left out.
#include <QFile>

#include "exchange/engine/transfer_import.h"
#include "exchange/transfer_import_fixture.h"

namespace crv::test {
namespace {

constexpr char kChangedStamp[] = "2011-12-30 09:00:00";

TEST_F(TransferImportTest, AnOlderPackageImportedAfterANewerOneRevertsNothing) {
  TMAdoConnection& sender = company_.Db();
  const auto ids = [&](const char* sql) {
    QList<QVariantList> rows;
    EXPECT_TRUE(sender.Select(sql, {}, &rows));
    QList<qint64> out;
    for (const QVariantList& row : rows) out << row[0].toLongLong();
    return out;
  };
  const QList<qint64> vatDocs = ids("SELECT IDDOC FROM MOVIVA ORDER BY IDDOC LIMIT 6");
  const QList<qint64> entries = ids("SELECT IDDOC FROM GIOCON WHERE OKIVA = 0 ORDER BY IDDOC LIMIT 2");
  ASSERT_EQ(vatDocs.size() + entries.size(), 8);
  // Two documents go first without a change stamp (rows of an earlier
  // program): only the packages' order tells their versions apart.
  ASSERT_TRUE(sender.Execute("UPDATE MOVIVA SET VARDAT = NULL WHERE IDDOC IN (?, ?)", {vatDocs[0], vatDocs[1]}));
  // A supplier changed before the first package travels in it as changed.
  ASSERT_TRUE(sender.Execute("UPDATE FORNITO SET DES = 'FORNITORE RINOMINATO', FLAGTRASF = 2, VARDAT = "
                             "'2011-06-01 10:00:00' WHERE COD = '00001'"));
  const QString first = Send();

  // The sender corrects the 8 sent documents, and the supplier once more.
  for (const qint64 id : vatDocs) {
    ASSERT_TRUE(sender.Execute("UPDATE MOVIVA SET NOTE = 'CORRETTA', FLAGTRASF = 2, VARDAT = ? WHERE IDDOC = ?",
                               {kChangedStamp, id}));
    ASSERT_TRUE(sender.Execute("UPDATE RIGIVA SET DESIVA = 'CORRETTA' WHERE IDDOC = ? AND IDRIG = 1", {id}));
  }
  for (const qint64 id : entries) {
    ASSERT_TRUE(sender.Execute("UPDATE GIOCON SET DESMOV = 'CORRETTO', FLAGTRASF = 2, VARDAT = ? WHERE IDDOC = ?",
                               {kChangedStamp, id}));
    ASSERT_TRUE(sender.Execute("UPDATE MOVCON SET DARE = DARE * 2, AVERE = AVERE * 2 WHERE IDDOC = ?", {id}));
  }
  ASSERT_TRUE(sender.Execute("UPDATE FORNITO SET DES = 'FORNITORE DI NUOVO', FLAGTRASF = 2, VARDAT = ? WHERE COD = "
                             "'00001'",
                             {kChangedStamp}));
  const QString second = Send();

  CompanyContextFixture& receiver = Receiver();
  const auto equalToSender = [&](const char* when) {
    for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "COMPTER", "RATEI"})
      EXPECT_EQ(Difference(Rows(receiver.Db(), table, true), Rows(sender, table, false)).join("\n").toStdString(), "")
          << table << " " << when;
    EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty()) << when;
  };
  const Outcome newer = Import(second);
  ASSERT_TRUE(newer) << newer.Message().toStdString();
  TransferImportReport report;
  const Outcome r = Import(first, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  equalToSender("2 then 1");
  // The report names the older package, the newer one and each document
  // it left out.
  const QString text = report.Text();
  EXPECT_TRUE(text.contains("Trasferimento T-SEDE00-00001.mdb precedente a T-SEDE00-00002.mdb, già importato"))
      << text.toStdString();
  EXPECT_EQ(text.count("non importato: già presente in una versione più recente"), 8) << text.toStdString();
  for (const qint64 id : vatDocs + entries) EXPECT_TRUE(text.contains(QStringLiteral("(%1)").arg(id))) << id;

  // The same packages again, in either order: nothing changes.
  const QStringList before = CompanyState(receiver.Db());
  for (const QString& package : {first, second}) {
    TransferImportReport again;
    ASSERT_TRUE(Import(package, &again));
    EXPECT_EQ(again.written.value("MOVIVA") + again.written.value("GIOCON") + again.written.value("MOVCON"), 0);
  }
  QStringList after = CompanyState(receiver.Db());
  QStringList kept = before;
  for (QStringList* state : {&kept, &after}) state->removeAt(state->indexOf("IMP_DISCH") + 1);
  EXPECT_EQ(after, kept);
  equalToSender("again");
}

}  // namespace
}  // namespace crv::test
