// What is newer is told by the sender's own count of its packages, never
// by a workstation's clock: whatever the order the packages arrive in and
// whatever date the sender's stations stamp, the receiver ends as the
// sender, registers included; a deletion takes back only what the sender
// sent.
#include <algorithm>
#include <utility>

#include "common/dates.h"
#include "entry/engine/document_removal.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/transfer_import_fixture.h"
#include "ledger/engine/ledger_balances.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

class TransferSenderOrderTest : public TransferImportTest {
 protected:
  TMAdoConnection& SenderDb() { return company_.Db(); }
  qint64 Id(const char* sql, int n = 0) { return SenderDb().SelectValue(sql, {n}).toLongLong(); }
  qint64 JournalEntry(int n) { return Id("SELECT IDDOC FROM GIOCON WHERE OKIVA = 0 ORDER BY IDDOC LIMIT 1 OFFSET ?", n); }
  qint64 VatDocument(int n) { return Id("SELECT IDDOC FROM MOVIVA ORDER BY IDDOC LIMIT 1 OFFSET ?", n); }
  // A change of a sent document as a station saves it, stamped by that
  // station's clock: the entry's lines each move 1,00 more on both sides,
  // and the balances with them.
  void ChangeJournalEntry(qint64 id, const QString& stamp, const QString& text) {
    ASSERT_TRUE(SenderDb().Execute("UPDATE GIOCON SET DESMOV = ?, FLAGTRASF = 2, VARDAT = ? WHERE IDDOC = ?",
                                   {text, stamp, id}));
    ASSERT_TRUE(SenderDb().Execute("UPDATE MOVCON SET DARE = DARE + 1, AVERE = AVERE + 1 WHERE IDDOC = ?", {id}));
    QList<QVariantList> lines;
    ASSERT_TRUE(SenderDb().Select("SELECT DATREG, MESE, CODCENTRO, KEYCONTO, OKFISC, OKINI FROM MOVCON WHERE IDDOC = ?",
                                  {id}, &lines));
    for (const QVariantList& l : lines) {
      TMovconRow moved;
      moved.DATREG = DateFromSql(l[0]);
      moved.MESE = l[1].toString();
      moved.CODCENTRO = l[2].toString();
      moved.KEYCONTO = l[3].toString();
      moved.OKFISC = l[4].toInt() != 0;
      moved.OKINI = l[5].toInt() != 0;
      moved.DARE = moved.AVERE = Currency::FromDouble(1);
      ASSERT_TRUE(MOVCONAfterPost(company_.Context(), moved));
    }
  }
  void ChangeVatDocument(qint64 id, const QString& stamp, const QString& text) {
    ASSERT_TRUE(SenderDb().Execute("UPDATE MOVIVA SET NOTE = ?, FLAGTRASF = 2, VARDAT = ? WHERE IDDOC = ?",
                                   {text, stamp, id}));
    ASSERT_TRUE(SenderDb().Execute("UPDATE RIGIVA SET DESIVA = ? WHERE IDDOC = ? AND IDRIG = 1", {text, id}));
  }
  // The packages imported in order by a new receiver; the reports of each.
  QList<TransferImportReport> ImportInOrder(const QStringList& packages, TransferResolver* answers = nullptr) {
    Receiver();
    QList<TransferImportReport> reports;
    for (const QString& package : packages) {
      TransferImportReport report;
      const Outcome r = answers ? ImportWith(*answers, package, &report) : Import(package, &report);
      EXPECT_TRUE(r) << QFileInfo(package).fileName().toStdString() << ": " << r.Message().toStdString();
      reports << report;
    }
    return reports;
  }
  static QString Names(const QStringList& packages) {
    QStringList names;
    for (const QString& p : packages) names << QFileInfo(p).baseName().right(1);
    return names.join('-');
  }
};

// A supplier changed in one package and carried unchanged by the two
// after it (as the chain of a changed purchase): after the first package,
// in every order of the three, the receiver's register window is opened
// once, with the change.
TEST_F(TransferSenderOrderTest, ASupplierChangeReachesTheReceiverInEveryOrderOfThePackages) {
  const QString supplier =
      SenderDb().SelectValue("SELECT CODFOR FROM MOVIVA WHERE TIPOREG = '1' AND CODFOR <> '' ORDER BY IDDOC").toString();
  QList<qint64> purchases;
  {
    QList<QVariantList> rows;
    ASSERT_TRUE(SenderDb().Select("SELECT IDDOC FROM MOVIVA WHERE CODFOR = ? ORDER BY IDDOC LIMIT 2", {supplier}, &rows));
    for (const QVariantList& r : rows) purchases << r[0].toLongLong();
  }
  ASSERT_EQ(purchases.size(), 2);
  const QString before = SenderDb().SelectValue("SELECT DES FROM FORNITO WHERE COD = ?", {supplier}).toString();
  const QString first = Send();
  ASSERT_TRUE(SenderDb().Execute("UPDATE FORNITO SET DES = 'FORNITORE VARIATO FASE 1', FLAGTRASF = 2, VARDAT = "
                                 "'2011-12-20 10:00:00' WHERE COD = ?",
                                 {supplier}));
  ChangeJournalEntry(JournalEntry(0), "2011-12-20 10:00:00", "FASE 1");  // a package holds a movement
  const QString changed = Send();
  ChangeVatDocument(purchases[0], "2011-12-21 10:00:00", "CORRETTA");
  const QString carried = Send();
  ChangeVatDocument(purchases[1], "2011-12-22 10:00:00", "DI NUOVO");
  const QString carriedAgain = Send();
  for (const QString& package : {carried, carriedAgain}) {
    TMAdoConnection db;
    QString unpacked;
    const QString inside = Outside("look-" + QFileInfo(package).baseName());
    QDir().mkpath(inside);
    ASSERT_TRUE(UnzipTransferFile(package, inside, &unpacked));
    ASSERT_TRUE(db.Open(unpacked));
    EXPECT_EQ(db.SelectValue("SELECT FLAGTRASF FROM FORNITO WHERE COD = ?", {supplier}).toInt(), 3)
        << "the later packages carry the supplier as already sent";
  }

  QStringList later = {changed, carried, carriedAgain};
  std::sort(later.begin(), later.end());
  do {
    const QString order = Names(QStringList{first} + later);
    // The receiver holds the supplier as it was before the change.
    CompanyContextFixture* receiver = &Receiver();
    ASSERT_TRUE(receiver->Db().Execute("UPDATE FORNITO SET DES = ? WHERE COD = ?", {before, supplier}));
    ConfirmedChanges answers(receiver->Db());
    for (const QString& package : QStringList{first} + later) {
      const Outcome r = ImportWith(answers, package);
      ASSERT_TRUE(r) << order.toStdString() << ": " << r.Message().toStdString();
    }
    EXPECT_EQ(answers.questions.join(", ").toStdString(), "") << order.toStdString();
    EXPECT_EQ(answers.edits, QStringList{"FORNITO " + supplier + " FORNITORE VARIATO FASE 1"}) << order.toStdString();
    EXPECT_EQ(receiver->Db().SelectValue("SELECT DES FROM FORNITO WHERE COD = ?", {supplier}).toString(),
              "FORNITORE VARIATO FASE 1")
        << order.toStdString();
    EXPECT_EQ(Differences().toStdString(), "") << order.toStdString();
  } while (std::next_permutation(later.begin(), later.end()));
}

// A customer changed twice, each change sent with a document of the
// customer, after a package that sent it as it was made: a head office
// that holds the customer as it was made ends with the sender's last
// version in every order of the three packages, the register window
// opened on a version newer than the one it holds, whichever package
// comes first.
TEST_F(TransferSenderOrderTest, ACustomerChangedTwiceReachesTheReceiverInEveryOrder) {
  const QString customer =
      SenderDb().SelectValue("SELECT CODCLI FROM MOVIVA WHERE TIPOREG = '2' AND CODCLI <> '' ORDER BY IDDOC").toString();
  QList<qint64> sales;
  {
    QList<QVariantList> rows;
    ASSERT_TRUE(SenderDb().Select("SELECT IDDOC FROM MOVIVA WHERE CODCLI = ? ORDER BY IDDOC LIMIT 2", {customer}, &rows));
    for (const QVariantList& r : rows) sales << r[0].toLongLong();
  }
  ASSERT_EQ(sales.size(), 2);
  const auto row = [&](TMAdoConnection& db) {
    QList<QVariantList> rows;
    EXPECT_TRUE(db.Select("SELECT DES, INDANA, CITTA, PIVA FROM CLIENTI WHERE COD = ?", {customer}, &rows));
    QStringList cells;
    for (const QVariant& v : rows.value(0)) cells << v.toString();
    return cells.join('|');
  };
  QList<QVariantList> made;
  ASSERT_TRUE(SenderDb().Select("SELECT DES, INDANA, CITTA FROM CLIENTI WHERE COD = ?", {customer}, &made));
  QStringList packages{Send()};
  const struct {
    const char* name;
    const char* street;
    const char* city;
    const char* stamp;
  } changes[] = {{"CLIENTE VARIATO UNO", "VIA UNO 1", "MILANO", "2011-12-20 10:00:00"},
                 {"CLIENTE VARIATO DUE", "VIA DUE 2", "ROMA", "2011-12-21 10:00:00"}};
  for (int n = 0; n < 2; ++n) {
    ASSERT_TRUE(SenderDb().Execute("UPDATE CLIENTI SET DES = ?, INDANA = ?, CITTA = ?, FLAGTRASF = 2, VARDAT = ? "
                                   "WHERE COD = ?",
                                   {changes[n].name, changes[n].street, changes[n].city, changes[n].stamp, customer}));
    ChangeVatDocument(sales[n], changes[n].stamp, n == 0 ? "UNO" : "DUE");
    packages << Send();
  }
  const QString last = row(SenderDb());

  std::sort(packages.begin(), packages.end());
  do {
    const QString order = Names(packages);
    CompanyContextFixture* receiver = &Receiver();
    ASSERT_TRUE(receiver->Db().Execute("UPDATE CLIENTI SET DES = ?, INDANA = ?, CITTA = ? WHERE COD = ?",
                                       {made[0][0], made[0][1], made[0][2], customer}));
    ConfirmedChanges answers(receiver->Db());
    for (const QString& package : packages) {
      const Outcome r = ImportWith(answers, package);
      ASSERT_TRUE(r) << order.toStdString() << ": " << r.Message().toStdString();
    }
    EXPECT_EQ(answers.questions.join(", ").toStdString(), "") << order.toStdString();
    EXPECT_EQ(row(receiver->Db()).toStdString(), last.toStdString()) << order.toStdString();
    EXPECT_EQ(Differences().toStdString(), "") << order.toStdString();
  } while (std::next_permutation(packages.begin(), packages.end()));
}

// Two changes of a document at two stations, the second saved later but
// stamped earlier (the first station's clock 10 minutes ahead), or the
// first stamped 2099 (a station's wrong date): the receiver ends with the
// second change in every order of the packages.
TEST_F(TransferSenderOrderTest, ChangesAreOrderedByThePackagesNotByTheStationsClocks) {
  struct Case {
    const char* what;
    const char* firstStamp;   // the first change, at the station whose clock is wrong
    const char* secondStamp;  // the second, at a station with the right time
  } cases[] = {
      {"a clock 10 minutes ahead", "2011-12-30 10:10:00", "2011-12-30 10:05:00"},
      {"a station dated 2099", "2099-12-30 10:00:00", "2011-12-30 10:05:00"},
  };
  QList<qint64> entries, documents;
  for (int n = 0; n < 2; ++n) {
    entries << JournalEntry(n);
    documents << VatDocument(n);
  }
  const QString first = Send();
  for (int n = 0; n < 2; ++n) {
    ChangeJournalEntry(entries[n], cases[n].firstStamp, "PRIMA");
    ChangeVatDocument(documents[n], cases[n].firstStamp, "PRIMA");
  }
  const QString second = Send();
  for (int n = 0; n < 2; ++n) {
    ChangeJournalEntry(entries[n], cases[n].secondStamp, "SECONDA");
    ChangeVatDocument(documents[n], cases[n].secondStamp, "SECONDA");
  }
  const QString third = Send();

  QStringList packages = {first, second, third};
  do {
    const QList<TransferImportReport> reports = ImportInOrder(packages);
    const QString order = Names(packages);
    EXPECT_EQ(Differences().toStdString(), "") << order.toStdString();
    EXPECT_TRUE(CompareBalancesWithJournal(receiver_->Db(), receiver_->Context().YearStart()).isEmpty())
        << order.toStdString();
    for (const Case& c : cases)
      for (const char* table : {"GIOCON", "MOVIVA"}) {
        const char* column = QString(table) == "GIOCON" ? "DESMOV" : "NOTE";
        EXPECT_EQ(receiver_->Db()
                      .SelectValue(QString("SELECT count(*) FROM %1 WHERE %2 = 'SECONDA'").arg(table, column))
                      .toInt(),
                  2)
            << order.toStdString() << " " << c.what << " " << table;
      }
  } while (std::next_permutation(packages.begin(), packages.end()));
}

// Mappings stored by an earlier release carry no package number: they
// count as the newest package of the sender imported so far.
TEST_F(TransferSenderOrderTest, MappingsOfAnEarlierReleaseCountAsTheNewestPackageImported) {
  const qint64 entry = JournalEntry(0), document = VatDocument(0);
  const QString first = Send();
  ChangeJournalEntry(entry, "2011-12-30 10:10:00", "PRIMA");
  ChangeVatDocument(document, "2011-12-30 10:10:00", "PRIMA");
  const QString second = Send();
  ChangeJournalEntry(entry, "2011-12-30 10:05:00", "SECONDA");
  ChangeVatDocument(document, "2011-12-30 10:05:00", "SECONDA");
  const QString third = Send();

  ImportInOrder({first});
  // What an earlier release imported and stored.
  for (const char* table : {"IMP_IDDOC", "IMP_CODICI"})
    ASSERT_TRUE(receiver_->Db().Execute(QString("UPDATE %1 SET NRTRASF = NULL").arg(table)));
  TransferImportReport newer, older;
  ASSERT_TRUE(Import(third, &newer));
  EXPECT_TRUE(newer.Text().contains("variato dal trasmittente: sostituito")) << newer.Text().toStdString();
  ASSERT_TRUE(Import(second, &older));
  EXPECT_EQ(older.Text().count("non importato: già presente in una versione più recente"), 2)
      << older.Text().toStdString();
  EXPECT_EQ(Differences().toStdString(), "");
  // Once this release imported a package, none of that sender's mappings
  // is without a number.
  EXPECT_EQ(receiver_->Db().SelectValue("SELECT count(*) FROM IMP_IDDOC WHERE NRTRASF IS NULL").toInt(), 0);
}

// A deletion of ids the sender never sent (a journal entry and a VAT
// document it had not sent yet) in a package that also deletes a sent
// entry: the sent one is removed, the others named and ignored, and the
// documents arrive with the next package whatever the order.
TEST_F(TransferSenderOrderTest, ADeletionTakesBackOnlyWhatTheSenderSent) {
  const qint64 notSentEntry = JournalEntry(3), notSentDocument = VatDocument(3), sent = JournalEntry(0);
  const auto held = [&](int mark) {
    ASSERT_TRUE(SenderDb().Execute("UPDATE GIOCON SET FLAGTRASF = ? WHERE IDDOC IN (?, ?)",
                                   {mark, notSentEntry, notSentDocument}));
    ASSERT_TRUE(SenderDb().Execute("UPDATE MOVIVA SET FLAGTRASF = ? WHERE IDDOC = ?", {mark, notSentDocument}));
  };
  held(3);  // not sent by the first package
  const QString first = Send();
  ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), sent));
  ASSERT_TRUE(SenderDb().Execute("INSERT INTO MOVCANC (IDDOC, TABNAME, TIPOREG, DATREG, NRDOC, DES, FLAGTRASF) "
                                 "SELECT IDDOC, 'GIOCON', '', DATREG, '', DESMOV, 1 FROM GIOCON WHERE IDDOC = ?",
                                 {notSentEntry}));
  ASSERT_TRUE(SenderDb().Execute("INSERT INTO MOVCANC (IDDOC, TABNAME, TIPOREG, DATREG, NRDOC, DES, FLAGTRASF) "
                                 "SELECT IDDOC, 'MOVIVA', TIPOREG, DATREG, NRDOC, DESIVA, 1 FROM MOVIVA WHERE IDDOC = ?",
                                 {notSentDocument}));
  const QString deletions = Send();
  held(1);
  const QString documents = Send();

  for (const QStringList& order : {QStringList{first, deletions, documents}, QStringList{first, documents, deletions}}) {
    const QList<TransferImportReport> reports = ImportInOrder(order);
    const QString text = reports[order.indexOf(deletions)].Text();
    EXPECT_EQ(Differences().toStdString(), "") << Names(order).toStdString();
    EXPECT_FALSE(text.contains("Nessuna riga nuova da importare")) << text.toStdString();
    EXPECT_EQ(text.count("cancellato dal trasmittente: eliminato"), 1) << text.toStdString();
    EXPECT_FALSE(text.contains("non importato: cancellato dal trasmittente")) << text.toStdString();
    if (order.last() == documents)
      for (const qint64 id : {notSentEntry, notSentDocument})
        EXPECT_TRUE(text.contains(QString("(id %1 del trasmittente) cancellato dal trasmittente: non è tra i movimenti "
                                          "ricevuti dal trasmittente, ignorato")
                                      .arg(id)))
            << id << "\n" << text.toStdString();
  }
}

// The receiver's own reconciliation ticks stay on the lines of a document
// the sender's newer version replaces, as long as each line is the same;
// a line the sender changed loses its tick.
TEST_F(TransferSenderOrderTest, TheReceiversTicksStayOnTheSameLinesOfAReplacedDocument) {
  const qint64 described = JournalEntry(0), moved = JournalEntry(1), noted = VatDocument(0);
  ImportInOrder({Send()});
  TMAdoConnection& here = receiver_->Db();
  ASSERT_TRUE(here.Execute("UPDATE MOVCON SET OKSPUNTA = 'X'"));
  const int lines = here.SelectValue("SELECT count(*) FROM MOVCON").toInt();
  ASSERT_TRUE(SenderDb().Execute("UPDATE GIOCON SET DESMOV = 'SOLO DESCRIZIONE', FLAGTRASF = 2, "
                                 "VARDAT = '2011-12-30 10:00:00' WHERE IDDOC = ?",
                                 {described}));
  ChangeJournalEntry(moved, "2011-12-30 10:00:00", "IMPORTI");
  ChangeVatDocument(noted, "2011-12-30 10:00:00", "SOLO NOTA");
  TransferImportReport report;
  ASSERT_TRUE(Import(Send(), &report));
  ASSERT_EQ(report.Text().count("variato dal trasmittente: sostituito"), 3) << report.Text().toStdString();
  // The lines of the documents the query names, and how many are ticked.
  const auto linesTicked = [&](const QString& documents) {
    QList<QVariantList> rows;
    EXPECT_TRUE(here.Select("SELECT count(*), total(OKSPUNTA = 'X') FROM MOVCON WHERE IDDOC IN (" + documents + ")",
                            {}, &rows));
    return std::pair{rows.value(0).value(0).toInt(), rows.value(0).value(1).toInt()};
  };
  const auto [describedLines, describedTicks] =
      linesTicked("SELECT IDDOC FROM GIOCON WHERE DESMOV = 'SOLO DESCRIZIONE'");
  EXPECT_GT(describedLines, 0);
  EXPECT_EQ(describedTicks, describedLines) << "a description changed";
  const auto [notedLines, notedTicks] = linesTicked("SELECT IDDOC FROM MOVIVA WHERE NOTE = 'SOLO NOTA'");
  EXPECT_GT(notedLines, 0);
  EXPECT_EQ(notedTicks, notedLines) << "a note changed";
  const auto [movedLines, movedTicks] = linesTicked("SELECT IDDOC FROM GIOCON WHERE DESMOV = 'IMPORTI'");
  EXPECT_GT(movedLines, 0);
  EXPECT_EQ(movedTicks, 0) << "every amount changed";
  EXPECT_EQ(here.SelectValue("SELECT count(*) FROM MOVCON").toInt(), lines);
}

}  // namespace
}  // namespace crv::test
