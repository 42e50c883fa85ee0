// A document the export leaves out (one the receiver's rule would refuse)
// sets no period: the package declares the dates of what it carries, the
// receiver takes it in its year, both operators are told, and the
// document travels once mended. A package reaching past the receiver's
// year end is taken, for a calendar year and for a year closing in June.
#include "entry/engine/journal_entry_save.h"
#include "exchange/engine/transfer_package.h"
#include "books/paracon.h"
#include "exchange/transfer_import_fixture.h"

namespace crv::test {
namespace {

class TransferYearEndTest : public TransferImportTest {
 protected:
  TransferYearEndTest() { senderDocuments_ = 0; }

  // A journal entry of 100.00 between two accounts, saved by its writer.
  qint64 Entry(const QDate& day, const QString& text) {
    JournalEntry e;
    e.DATREG = day;
    e.DESMOV = text;
    e.lines = {TEntryLine{"01-01-01", "", Currency::FromUnits(100), Currency(), "", "", ""},
               TEntryLine{"01-01-02", "", Currency(), Currency::FromUnits(100), "", "", ""}};
    const Outcome saved = SaveJournalEntry(company_.Context(), e);
    EXPECT_TRUE(saved) << saved.Message().toStdString();
    return e.IDDOC;
  }

  // The journal-only entries registered from first to last not sent yet,
  // sent; the copy made outside, notes what the export told.
  QString SendBetween(const QDate& first, const QDate& last, QStringList* notes = nullptr) {
    TransferSelection s;
    s.kind = run_.kind;
    s.par.CheckMOVPRIMA = true;
    s.par.DADATA = first;
    s.par.ADATA = last;
    TransferExtract e;
    EXPECT_TRUE(ExtractTransfer(company_.Db(), s, &e));
    QString package;
    const Outcome r = WriteTransfer(company_.Db(), run_, e, &package, {}, {}, notes);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return CopiedOutside(package);
  }

  // INFO's MOV_DAL, MOV_AL and NOTE of a package.
  QVariantList Info(const QString& package) {
    const QString folder = Outside("info-" + QFileInfo(package).completeBaseName());
    QDir().mkpath(folder);
    QString database;
    EXPECT_TRUE(UnzipTransferFile(package, folder, &database));
    TMAdoConnection t;
    EXPECT_TRUE(t.Open(database));
    QList<QVariantList> rows;
    EXPECT_TRUE(t.Select("SELECT MOV_DAL, MOV_AL, NOTE FROM INFO WHERE COD = '01'", {}, &rows));
    return rows.value(0);
  }

  // A fiscal year of the company closing in June.
  static void CloseInJune(CompanyContextFixture& end) {
    ASSERT_TRUE(end.Db().Execute("UPDATE PARACON SET MESECHIUSURA = 6 WHERE COD = '01'"));
    ASSERT_TRUE(ReadParacon(end.Db(), "01", &end.Context().MutableParacon()));
  }
};

// In 2011 an entry of 20 December goes with one of 10 January 2012 that
// the rule refuses (its month is not its date's): the package declares 20
// December alone and says, to both ends, why the other stays; the head
// office takes it in 2011. The entry, mended, goes next, into the year
// after the receiver's: both ends end alike.
TEST_F(TransferYearEndTest, ADocumentLeftOutSetsNoPeriodAndTravelsOnceMended) {
  Entry(QDate(2011, 12, 20), "DICEMBRE");
  const qint64 january = Entry(QDate(2012, 1, 10), "GENNAIO");
  ASSERT_TRUE(company_.Db().Execute("UPDATE GIOCON SET MESE = '02' WHERE IDDOC = ?", {january}));
  QStringList notes;
  const QString first = SendBetween(QDate(2011, 12, 1), QDate(2012, 1, 31), &notes);
  EXPECT_TRUE(notes.join("\n").contains(QString("Movimento contabile del 10/01/2012 (rif. %1)").arg(january)))
      << notes.join("\n").toStdString();
  const QVariantList info = Info(first);
  EXPECT_EQ(info.value(0).toString(), "2011-12-20");
  EXPECT_EQ(info.value(1).toString(), "2011-12-20");
  EXPECT_TRUE(info.value(2).toString().contains("Documenti non trasferiti")) << info.value(2).toString().toStdString();
  EXPECT_EQ(company_.Db().SelectValue("SELECT FLAGTRASF FROM GIOCON WHERE IDDOC = ?", {january}).toInt(), 1);

  Receiver();
  ASSERT_TRUE(Import(first));
  ASSERT_TRUE(company_.Db().Execute("UPDATE GIOCON SET MESE = '01' WHERE IDDOC = ?", {january}));
  const QString second = SendBetween(QDate(2011, 12, 1), QDate(2012, 1, 31));
  EXPECT_EQ(Info(second).value(0).toString(), "2012-01-10");
  TransferImportReport report;
  const Outcome r = Import(second, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Differences().toStdString(), "") << report.Text().toStdString();
}

// Both ends keep a year from July to June: a package of 20 June and 10
// July 2012 goes in while the head office is still in its year 2011/12.
TEST_F(TransferYearEndTest, AYearClosingInJuneTakesAPackageAcrossItsEnd) {
  CloseInJune(company_);
  Entry(QDate(2012, 6, 20), "GIUGNO");
  Entry(QDate(2012, 7, 10), "LUGLIO");
  const QString package = SendBetween(QDate(2012, 6, 1), QDate(2012, 7, 31));
  const QVariantList info = Info(package);
  EXPECT_EQ(info.value(0).toString(), "2012-06-20");
  EXPECT_EQ(info.value(1).toString(), "2012-07-10");
  CloseInJune(Receiver());
  ASSERT_EQ(receiver_->Context().YearEnd(), QDate(2012, 6, 30));
  TransferImportReport report;
  const Outcome r = Import(package, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(receiver_->Db().SelectValue("SELECT count(*) FROM GIOCON").toInt(), 2);
  EXPECT_EQ(Differences().toStdString(), "") << report.Text().toStdString();
}

}  // namespace
}  // namespace crv::test
