// The import of a received transfer into a second installation: every
// table equal to the sender's through the id and code maps, balances that
// follow the journal, repeated imports that change nothing, documents
// changed at the sender replaced, and damaged or foreign packages refused
// before anything is written.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <random>

#include "common/folders.h"
#include "data/company_lock.h"
#include "data/prepared_statements.h"
#include "data/user_lock.h"
#include "data/schema/installation.h"
#include "exchange/engine/working_files.h"
#include "exchange/engine/transfer_check.h"
#include "exchange/engine/transfer_import.h"
#include "exchange/transfer_answers.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/received_packages.h"
#include "exchange/transfer_import_fixture.h"
#include "platform/held_file.h"
#include "platform/inifile.h"
#include "platform/station_id.h"
#include "support/logged_in.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

// Runs one import into the receiver's company and compares the two companies table by table. Rows
// is called with true for the receiver and false for the sender, whose ids and codes stay as they
// are, so the two sets can be matched although the companies number their rows differently.
TEST_F(TransferImportTest, AYearSentByTheHeadOfficeArrivesWhole) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  TransferImportReport report;
  const Outcome r = Import(package, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  TMAdoConnection sender;
  ASSERT_TRUE(sender.Open(senderPath_));
  // The differences are joined into one text and compared with an empty string, so that a failure
  // prints the rows that differ and not just a false condition.
  for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "COMPTER", "INTRAACQ", "INTRAVEN", "RATEI",
                            "SALDI", "SALDICENTRO", "CLIENTI", "FORNITO", "SOTTOC", "CAUIVA", "CODIVA"})
    EXPECT_EQ(Difference(Rows(receiver.Db(), table, true), Rows(sender, table, false)).join("\n").toStdString(), "")
        << table;
  // Two empty tables would also compare as equal; this lower bound shows that the sender had a
  // real year of documents to send.
  EXPECT_GT(report.written.value("MOVIVA"), 100);
  EXPECT_EQ(report.written.value("MOVIVA"), Rows(sender, "MOVIVA", false).size());
  // Balances equal to the sender's are not enough on their own: they must also agree with the
  // journal the receiver now holds, counted from the start of its year.
  EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
  // Every imported row carries the import's mark.
  EXPECT_EQ(receiver.Db().SelectValue("SELECT COUNT(*) FROM MOVIVA WHERE FLAGTRASF <> 3").toInt(), 0);
  // The import is recorded under the name of the database in the package and not under that of the
  // zip, so the key is the zip's name with its last extension exchanged for .mdb.
  EXPECT_TRUE(LastImportOf(receiver.Db(), QFileInfo(package).completeBaseName() + ".mdb").isValid());
  // Nothing is left of the unpacked copy.
  EXPECT_TRUE(QDir(operatorFolder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Takes the company's state before and after the repeated import and compares the two. Then it
// edits two rows at the sender, sends again, and follows the edited documents through the
// receiver's id map to see that they were replaced and not added.
TEST_F(TransferImportTest, ASecondImportChangesNothingAndAChangedDocumentReplacesItsVersion) {
  const QString first = Send();
  CompanyContextFixture& receiver = Receiver();
  ASSERT_TRUE(Import(first));
  QStringList before = CompanyState(receiver.Db());
  TransferImportReport again;
  ASSERT_TRUE(Import(first, &again));
  QStringList after = CompanyState(receiver.Db());
  // Only the import date of the package moves.
  EXPECT_EQ(DumpTable(receiver.Db(), "IMP_DISCH").size(), 1);
  // CompanyState is a flat list in which a table's name is followed by its rows. As IMP_DISCH has
  // exactly one row, the element at + 1 is that row; taking it out of both lists removes the
  // moving date and keeps the rest comparable.
  for (QStringList* state : {&before, &after}) {
    const int at = state->indexOf("IMP_DISCH");
    state->removeAt(at + 1);
  }
  EXPECT_EQ(after, before);
  // Deleting and writing back the same rows could also leave an equal state; the counts show that
  // the second run did not write these tables at all.
  EXPECT_EQ(again.written.value("MOVIVA"), 0);
  EXPECT_EQ(again.written.value("MOVCON"), 0);

  // The sender changes a document and a journal entry and sends them.
  TMAdoConnection& sender = company_.Db();
  const qint64 vatDoc = sender.SelectValue("SELECT MIN(IDDOC) FROM MOVIVA").toLongLong();
  // OKIVA = 0 picks a journal entry that does not come from a VAT document, so the two edits below
  // fall on two separate documents.
  const qint64 entry = sender.SelectValue("SELECT MIN(IDDOC) FROM GIOCON WHERE OKIVA = 0").toLongLong();
  // Changing the text alone would not make the document travel: FLAGTRASF goes back to 2 because
  // rows left at 3 stay out of the next package.
  ASSERT_TRUE(sender.Execute("UPDATE MOVIVA SET NOTE = 'CORRETTA', FLAGTRASF = 2, VARDAT = '2011-12-30 09:00:00' "
                             "WHERE IDDOC = ?",
                             {vatDoc}));
  ASSERT_TRUE(sender.Execute("UPDATE GIOCON SET DESMOV = 'CORRETTO', FLAGTRASF = 2, VARDAT = '2011-12-30 09:00:00' "
                             "WHERE IDDOC = ?",
                             {entry}));
  const QString second = Send();
  // Gives the receiver's id for a document of the sender, read from the id map the import keeps;
  // an id that is not in the map reads as 0.
  const auto dest = [&](qint64 id) {
    return receiver.Db().SelectValue("SELECT DESTID FROM IMP_IDDOC WHERE TABNAME = 'IDDOC' AND ORIGID = ?", {id})
        .toLongLong();
  };
  // Both ids are read before the second import, so that afterwards the test can tell a replacement
  // under the same id from a new document.
  const qint64 vatDest = dest(vatDoc), entryDest = dest(entry);
  // Replacing a document means removing its old lines and writing new ones. An unchanged count
  // shows that no old line stayed behind and none was doubled.
  const int movcon = receiver.Db().SelectValue("SELECT COUNT(*) FROM MOVCON").toInt();
  TransferImportReport changed;
  const Outcome r = Import(second, &changed);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(changed.written.value("MOVIVA"), 1);
  // Two entries although one GIOCON row was edited: the edited one and the entry belonging to the
  // changed VAT document, which is replaced together with it.
  EXPECT_EQ(changed.written.value("GIOCON"), 2);
  // Replaced under the same company id, with its rows and balances.
  EXPECT_EQ(dest(vatDoc), vatDest);
  EXPECT_EQ(receiver.Db().SelectValue("SELECT NOTE FROM MOVIVA WHERE IDDOC = ?", {vatDest}).toString(), "CORRETTA");
  EXPECT_EQ(receiver.Db().SelectValue("SELECT DESMOV FROM GIOCON WHERE IDDOC = ?", {entryDest}).toString(), "CORRETTO");
  EXPECT_EQ(receiver.Db().SelectValue("SELECT COUNT(*) FROM MOVCON").toInt(), movcon);
  EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
  // The count of MOVCON could agree by chance with wrong lines in it, so the contents are compared
  // as well.
  EXPECT_EQ(Difference(Rows(receiver.Db(), "MOVCON", true), Rows(sender, "MOVCON", false)).join("\n").toStdString(), "");
}

// Imported documents are postings of the receiver's books: the official
// prints from their first month on must be printed again and the VAT
// calculations repeated, as after documents typed in.
TEST_F(TransferImportTest, ImportedDocumentsCallForTheirPrintsAndCalculationsAgain) {
  // Only the second half of the year travels.
  TMAdoConnection& sender = company_.Db();
  // FLAGTRASF 3 marks a row as already sent, which keeps the documents before July out of the
  // package. The first months found below can therefore not be earlier than 7.
  for (const char* table : {"MOVIVA", "GIOCON"})
    ASSERT_TRUE(sender.Execute(QStringLiteral("UPDATE %1 SET FLAGTRASF = 3 WHERE DATREG < '2011-07-01'").arg(table)));
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  // Everything printed definitively, every VAT period calculated.
  for (int m = 1; m <= 13; ++m) {
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QChar('0'));
    // The prints have 12 months while the VAT calculations have 13 periods, so the outer loop runs
    // to 13 and the prints stop at 12.
    for (const char* print : {"ACQ", "VEN", "COR", "GIOCON"})
      if (m <= 12)
        ASSERT_TRUE(receiver.Db().Execute("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES ('2011', ?, '#', 3)",
                                          {QStringLiteral("STP.%1.%2").arg(print, mm)}));
    // Value 0 stands here for a period already calculated, as 3 does above for a month already
    // printed; the import is expected to turn them into -1 and 2 from its first month on.
    ASSERT_TRUE(receiver.Db().Execute("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES ('2011', ?, '#', 0)",
                                      {"IVA.CALC." + mm}));
  }
  TransferImportReport report;
  ASSERT_TRUE(Import(package, &report));
  const auto flag = [&](const QString& name) {
    return receiver.Db().SelectValue("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = '2011' AND FLAGNAME = ?", {name}).toInt();
  };
  // The expected months are worked out from the sender's own rows, so the test still holds if the
  // sample documents change. A query that finds no row gives 0.
  const auto first = [&](const QString& sql, const QVariantList& params = {}) {
    return sender.SelectValue(sql, params).toInt();
  };
  // Pairs the code of a print with the first month its documents touch. The order counts: the
  // checks on the report further down reach these elements by index, 0 to 2 for the registers and
  // 3 for the journal.
  struct Print {
    const char* code;
    int firstMonth;
  } prints[] = {
      {"ACQ", first("SELECT MIN(CAST(strftime('%m', DATREG) AS INTEGER)) FROM MOVIVA WHERE TIPOREG = '1' AND "
                    "DATREG >= '2011-07-01'")},
      {"VEN", first("SELECT MIN(CAST(strftime('%m', DATREG) AS INTEGER)) FROM MOVIVA WHERE TIPOREG = '2' AND "
                    "DATREG >= '2011-07-01'")},
      {"COR", first("SELECT MIN(CAST(strftime('%m', DATREG) AS INTEGER)) FROM MOVIVA WHERE TIPOREG = '3' AND "
                    "DATREG >= '2011-07-01'")},
      {"GIOCON", first("SELECT MIN(CAST(strftime('%m', DATREG) AS INTEGER)) FROM GIOCON WHERE "
                       "DATREG >= '2011-07-01'")},
  };
  for (const Print& p : prints) {
    // A register without documents in the second half would give month 0 and the loop below would
    // then expect the wrong flags, so the test stops here instead.
    ASSERT_GE(p.firstMonth, 7) << p.code;
    // With a first month of 7, for example, months 1 to 6 must still read 3 and months 7 to 12
    // must have dropped to 2.
    for (int m = 1; m <= 12; ++m)
      EXPECT_EQ(flag(QStringLiteral("STP.%1.%2").arg(p.code).arg(m, 2, 10, QChar('0'))), m < p.firstMonth ? 3 : 2)
          << p.code << " " << m;
  }
  // The VAT period comes from MESE on the VAT rows and not from the registration date, because the
  // two need not be the same month.
  const int firstPeriod = first("SELECT MIN(CAST(RIGIVA.MESE AS INTEGER)) FROM RIGIVA JOIN MOVIVA ON "
                                "MOVIVA.IDDOC = RIGIVA.IDDOC WHERE MOVIVA.DATREG >= '2011-07-01'");
  // With a first period of 7, periods 1 to 6 keep their 0 and periods 7 to 13 become -1, the
  // thirteenth included.
  for (int p = 1; p <= 13; ++p)
    EXPECT_EQ(flag(QStringLiteral("IVA.CALC.%1").arg(p, 2, 10, QChar('0'))), p < firstPeriod ? 0 : -1) << p;
  // The test did not set this flag itself, and a missing row would read as 0, so -1 can come only
  // from a stored value.
  EXPECT_EQ(flag("RED.SAVEFISC"), -1);
  // The import says which periods it marked.
  EXPECT_EQ(report.marks.journalMonths, (QMap<QString, int>{{"2011", prints[3].firstMonth}}));
  EXPECT_EQ(report.marks.vatPeriods, (QMap<QString, int>{{"2011", firstPeriod}}));
  // The register marks are keyed by register type and year together; the number in the pair is the
  // position of the matching print in the table above.
  for (const auto& [tiporeg, print] : {std::pair{"1", 0}, std::pair{"2", 1}, std::pair{"3", 2}})
    EXPECT_EQ(report.marks.registerMonths.value({tiporeg, "2011"}), prints[print].firstMonth) << tiporeg;
  // A second import posts nothing, so it lowers nothing either.
  ASSERT_TRUE(receiver.Db().Execute("UPDATE FLAGVALUE SET VALNUM = 3 WHERE FLAGNAME LIKE 'STP.%'"));
  // The flags are first put back to 3, so that a lowering by the second run would be visible in
  // this copy of the table.
  const QStringList printed = DumpTable(receiver.Db(), "FLAGVALUE");
  ASSERT_TRUE(Import(package, &report));
  // The same report object is passed again: the marks the first run left in it must be gone too.
  EXPECT_TRUE(report.marks.IsEmpty());
  EXPECT_EQ(DumpTable(receiver.Db(), "FLAGVALUE"), printed);
}

// Damaged and foreign packages: refused before a question or a write.
TEST_F(TransferImportTest, DamagedAndForeignPackagesChangeNothing) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  // The database inside, to damage it.
  const QString inside = Outside("work");
  QDir().mkpath(inside);
  QString database;
  ASSERT_TRUE(UnzipTransferFile(package, inside, &database));
  // The altered databases keep this name, so that the damage, and not a different file name, is
  // what the import objects to.
  const QString name = QFileInfo(database).fileName();
  // Starts from a fresh copy of the good database at each call, so the damage of one case does not
  // carry over into the next, then runs the statement on it and zips it under the package's own
  // name.
  const auto repack = [&](const QString& sql) {
    const QString copy = Outside("edit/" + name);
    QDir().mkpath(Outside("edit"));
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(database, copy));
    {
      // The connection lives in a block of its own so that it has let go of the file before the
      // copy is zipped.
      TMAdoConnection db;
      EXPECT_TRUE(db.Open(copy));
      EXPECT_TRUE(db.Execute(sql)) << sql.toStdString() << db.LastError().toStdString();
    }
    const QString zip = Outside("bad/" + QFileInfo(package).fileName());
    QDir().mkpath(Outside("bad"));
    QFile::remove(zip);
    EXPECT_TRUE(ZipTransferFile(copy, zip));
    return zip;
  };
  // Writes the bytes as they are under the package's name, for a package that is not a readable
  // zip at all.
  const auto rawZip = [&](const QByteArray& bytes) {
    const QString zip = Outside("bad/" + QFileInfo(package).fileName());
    QDir().mkpath(Outside("bad"));
    QFile f(zip);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return zip;
  };
  QFile whole(package);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  // A zip of the given entries (name, content), written as any zip tool
  // would, names taken as they are.
  const auto entriesZip = [&](const QList<QPair<QString, QByteArray>>& entries) {
    // The zip is written with Python's zipfile, because these cases need several entries or a name
    // with ../ in it. It takes python3 on the machine that runs the tests.
    QDir().mkpath(Outside("entry"));
    QStringList args{"-c",
                     "import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); a=sys.argv[2:]; "
                     "[z.writestr(a[i], open(a[i+1],'rb').read()) for i in range(0, len(a), 2)]; z.close()"};
    const QString zip = Outside("bad/" + QFileInfo(package).fileName());
    QDir().mkpath(Outside("bad"));
    QFile::remove(zip);
    args << zip;
    for (int i = 0; i < entries.size(); ++i) {
      // The contents go into files numbered 0, 1 and so on, not named after their entry, since an
      // entry name such as ../x would lead out of the folder. The script receives entry name and
      // content file in pairs.
      const QString file = Outside(QStringLiteral("entry/%1").arg(i));
      QFile f(file);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(entries[i].second);
      args << entries[i].first << file;
    }
    QProcess p;
    p.start("python3", args);
    EXPECT_TRUE(p.waitForFinished(test::kStuckMs));
    return zip;
  };
  QFile inner(database);
  ASSERT_TRUE(inner.open(QIODevice::ReadOnly));
  const QByteArray innerBytes = inner.readAll();
  QByteArray jet(4096, '\0');
  // The length is given because the header holds zero bytes, at which a plain C string would end:
  // 4 bytes and the 15 characters of the text make 19.
  jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
  // The package is made by a function, called when its turn comes, because the cases write to the
  // same zip path: built beforehand, each would overwrite the one before it.
  struct Case {
    const char* title;
    std::function<QString()> make;
    const char* message;
  } cases[] = {
      {"a truncated zip", [&] { return rawZip(bytes.left(bytes.size() / 2)); }, "non valido"},
      {"two entries", [&] { return entriesZip({{name, innerBytes}, {"T-altro.mdb", "x"}}); }, "contiene 2 file"},
      {"an entry climbing out", [&] { return entriesZip({{"../" + name, innerBytes}}); }, "non ammessa"},
      {"a Jet file", [&] { return entriesZip({{name, jet}}); }, "archivio in formato Access non gestito: "},
      {"a missing RIGIVA table", [&] { return repack("DROP TABLE RIGIVA"); }, "tabella RIGIVA mancante"},
      {"a journal line without its entry",
       [&] { return repack("DELETE FROM GIOCON WHERE IDDOC = (SELECT MAX(IDDOC) FROM GIOCON WHERE OKIVA = 0)"); },
       "tabella MOVCON"},
      {"an account not sent", [&] { return repack("DELETE FROM SOTTOC WHERE COD = '01-02-02'"); }, "01-02-02"},
      {"a column this program lacks", [&] { return repack("ALTER TABLE CENTRI ADD COLUMN NUOVA TEXT"); },
       "colonna CENTRI.NUOVA"},
      {"another VAT number", [&] { return repack("UPDATE ANADITTA SET PIVA = '99999999999'"); },
       "con partita IVA diversa da quella corrente"},
      {"the receiver's own site", [&] { return repack("UPDATE INFO SET SEDE = 'XX'"); }, "uguale a ricevente XX"},
  };
  // Taken once for the whole table of cases, so a write that slipped through in one case would
  // also show in those after it.
  const QStringList before = CompanyState(receiver.Db());
  for (const Case& c : cases) {
    const QString zip = c.make();
    const Outcome r = Import(zip);
    EXPECT_FALSE(r) << c.title;
    EXPECT_TRUE(r.Message().contains(QString::fromUtf8(c.message))) << c.title << ": " << r.Message().toStdString();
    EXPECT_EQ(CompanyState(receiver.Db()), before) << c.title;
  }
  EXPECT_TRUE(QDir(operatorFolder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Makes the database refuse a row in the middle of the import and checks that what was written up
// to then is taken back, then imports the same package again without the obstacle.
TEST_F(TransferImportTest, AFailureOnTheWayLeavesTheCompanyAsBeforeAndTheNextRunImportsAll) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  const QStringList before = CompanyState(receiver.Db());
  // The trigger is temporary, so it belongs to this connection and not to the company's file. It
  // lets rows in until MOVCON holds 40 and stops the next one. ABORT undoes just the failing
  // statement and leaves the transaction open, so it is the import that has to roll back the
  // earlier rows.
  ASSERT_TRUE(receiver.Db().Execute("CREATE TEMP TRIGGER fail_movcon BEFORE INSERT ON main.MOVCON "
                                    "WHEN (SELECT COUNT(*) FROM main.MOVCON) >= 40 "
                                    "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
  const Outcome r = Import(package);
  ASSERT_TRUE(receiver.Db().Execute("DROP TRIGGER temp.fail_movcon"));
  // The statements kept ready on this connection date from the time of the trigger; they are
  // dropped so that the second import prepares its own.
  ForgetPreparedStatements(receiver.Db());
  EXPECT_FALSE(r);
  // The message must name the table being written and also pass on the database's own reason.
  EXPECT_TRUE(r.Message().contains("MOVCON")) << r.Message().toStdString();
  EXPECT_TRUE(r.Message().contains("disco pieno")) << r.Message().toStdString();
  EXPECT_EQ(CompanyState(receiver.Db()), before);
  // The id map has to go back together with the documents: an id left here would point to a
  // document that was not written, and the next import would rely on it.
  EXPECT_EQ(DumpTable(receiver.Db(), "IMP_IDDOC"), QStringList());
  ASSERT_TRUE(Import(package));
  TMAdoConnection sender;
  ASSERT_TRUE(sender.Open(senderPath_));
  EXPECT_EQ(Difference(Rows(receiver.Db(), "MOVCON", true), Rows(sender, "MOVCON", false)).join("\n").toStdString(), "");
}

TEST_F(TransferImportTest, AProcessKilledWhileWritingLeavesNothingHalfImported) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  const QStringList before = CompanyState(receiver.Db());
  // The import runs in a process of its own, since the test could not survive the kill otherwise.
  QProcess station;
  station.start(CRV_EXCHANGE_STATION_PATH,
                {"import", receiver.Installation().Root(), "0001", package, "60"});
  ASSERT_TRUE(station.waitForStarted(test::kStuckMs));
  ASSERT_TRUE(station.waitForReadyRead(test::kStuckMs)) << station.readAllStandardError().toStdString();
  // The station prints this line once it is writing; waiting for it makes the kill fall inside the
  // write and not before it.
  EXPECT_EQ(station.readLine().trimmed(), "writing");
  station.kill();
  // The process must be gone before the company is read, so that the system has released the locks
  // it held on the files.
  station.waitForFinished(test::kStuckMs);
  EXPECT_EQ(CompanyState(receiver.Db()), before);
  ASSERT_TRUE(Import(package));
  EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
}

// An import killed half way through its write, its operator's station gone:
// the next station's import, by another operator, takes the company over
// from it, says whose it was, and brings the package in whole; nothing of
// the killed one was written. While the killed one lived, the company was
// its alone.
TEST_F(TransferImportTest, AnImportKilledHalfWayLeavesTheCompanyToTheNextStation) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  const QStringList before = CompanyState(receiver.Db());
  QProcess station;
  // The last argument is the operator the station works as; the notes checked below must name this
  // 003.
  station.start(CRV_EXCHANGE_STATION_PATH, {"import", receiver.Installation().Root(), "0001", package, "60", "003"});
  ASSERT_TRUE(station.waitForStarted(test::kStuckMs));
  ASSERT_TRUE(station.waitForReadyRead(test::kStuckMs)) << station.readAllStandardError().toStdString();
  EXPECT_EQ(station.readLine().trimmed(), "writing");
  Notices released;
  // While the station lives, its hold on the company must be respected: the lock is refused, and
  // the list of released holds stays empty because nothing was taken from it.
  EXPECT_FALSE(LockCompany("SYS", "0001", &released));
  EXPECT_TRUE(released.isEmpty());
  EXPECT_EQ(Import(package).Message(), kImportNeedsTheCompanyAlone);
  station.kill();
  station.waitForFinished(test::kStuckMs);
  EXPECT_EQ(CompanyState(receiver.Db()), before);

  TransferImportReport report;
  const Outcome r = Import(package, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  // The station process runs on the same machine, so the name found here is also the one its locks
  // were left under.
  const QString where = GetStationName();
  // Other notes may come first, so just the last two are compared: the link to the company is
  // released before its exclusive use.
  EXPECT_EQ(report.notes.mid(report.notes.size() - 2),
            QStringList({"Collegamento all'azienda 0001 lasciato da 003 su " + where + ", non più connesso: liberato",
                         "Uso esclusivo dell'azienda 0001 lasciato da 003 su " + where +
                             ", non più connesso: liberato"}));
  // The import has given back its own hold on the company, and the dead operator's lock file has
  // gone with the takeover.
  EXPECT_FALSE(QFile::exists(CompanyLockFile("0001")));
  EXPECT_FALSE(QFile::exists(UserLockFile("003")));
  EXPECT_EQ(Differences().toStdString(), "");
  EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
}

// Imports killed at random moments of their run: the next import brings
// the package in whole and leaves neither the unpacked copies of the dead
// ones nor the super-journal a killed commit of two databases left; a
// super-journal a journal still leans on is kept.
TEST_F(TransferImportTest, ImportsKilledAtRandomLeaveNothingBehindTheNextOne) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  const QString stationFolder = InstallationProgramFolder(receiver.Installation().Root()) + "/config/userSTAZ2";
  // The fixed seed gives the same kill points at each run of the test, so a failure can be
  // repeated.
  std::mt19937 random(20110615);
  int killed = 0;
  for (int round = 0; round < 5; ++round) {
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Tells the station at which progress step to die: the remainder is 0 to 399, so the step lies
    // between 1 and 400.
    env.insert("CRV_EXCHANGE_KILL", QString("progress:%1").arg(1 + random() % 400));
    station.setProcessEnvironment(env);
    station.start(CRV_EXCHANGE_STATION_PATH, {"import", receiver.Installation().Root(), "0001", package});
    ASSERT_TRUE(station.waitForFinished(120000));
    // Counts the runs that really ended by a kill. A step beyond the end of the import lets it
    // finish normally, which is why 4 out of 5 are enough below.
    killed += station.exitStatus() == QProcess::CrashExit;
  }
  EXPECT_GE(killed, 4);
  // Shows that the killed runs did leave unpacked copies; without them the check for an empty
  // folder at the end would prove nothing.
  EXPECT_FALSE(QDir(stationFolder).entryList({"ricevuto-*"}, QDir::Dirs).isEmpty());
  const QString database = receiver.DatabasePath();
  // Writes a super-journal next to the company's database in SQLite's form: the paths of the
  // journals that took part in the commit, each ended by a zero byte.
  const auto plant = [&](const QString& name, const QString& child) {
    QFile super(database + name);
    ASSERT_TRUE(super.open(QIODevice::WriteOnly));
    super.write(QFile::encodeName(child) + '\0' + QFile::encodeName(GlobalDatabasePath + "-journal") + '\0');
  };
  // No journal names this one at its end, so it is a mere leftover and the import has to remove
  // it.
  plant("-mj0A0B0C0D", database + "-journal");
  // A journal of another database that names its super-journal at its end,
  // as SQLite writes it: path, length, checksum, magic.
  const QString leaning = Outside("ALTRA.MDB-journal");
  {
    const QByteArray named = QFile::encodeName(database + "-mj1A1B1C1D");
    // The checksum is the plain sum of the bytes of the path.
    quint32 sum = 0;
    for (const char c : named) sum += quint32(c);
    // The zeros take the place of the journal's contents; what matters for this test is the record
    // at the end. Length, checksum and magic take 4, 4 and 8 bytes, so a reader can start from the
    // end of the file and find the path before them.
    QByteArray tail = QByteArray(512, '\0') + named;
    // Both numbers are written with the highest byte first: a length of 300 becomes 00 00 01 2C.
    for (const quint32 v : {quint32(named.size()), sum})
      for (int shift = 24; shift >= 0; shift -= 8) tail += char((v >> shift) & 0xff);
    tail += QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile journal(leaning);
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(tail);
  }
  // This one is still needed, because the journal it lists names it in return. SQLite takes a
  // journal whose super-journal is missing as already committed, so deleting it would cancel a
  // rollback that is still due.
  plant("-mj1A1B1C1D", leaning);

  // The import now works in the folder of the killed stations, where their copies are lying.
  operatorFolder_ = stationFolder;
  ASSERT_TRUE(Import(package));
  EXPECT_EQ(QDir(stationFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  // The journal that leans on the kept file lies in another folder, so the one name expected here
  // is the super-journal itself.
  EXPECT_EQ(QDir(QFileInfo(database).path()).entryList({"*-mj*", "*-journal"}, QDir::Files),
            QStringList{QFileInfo(database).fileName() + "-mj1A1B1C1D"});
  TMAdoConnection sender;
  ASSERT_TRUE(sender.Open(senderPath_));
  for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON"})
    EXPECT_EQ(Difference(Rows(receiver.Db(), table, true), Rows(sender, table, false)).join("\n").toStdString(), "")
        << table;
  EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
}

// Two workstations import the same package at once: both read and decide
// before either writes; the second to write finds the first one's rows and
// neither the documents nor the balances are doubled.
// The import writes the whole package in one transaction: it runs only
// with the company to itself, keeps every other operator out meanwhile,
// and gives the company back afterwards.
TEST_F(TransferImportTest, TheImportTakesTheCompanyAloneAndGivesItBack) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  const QStringList before = CompanyState(receiver.Db());
  // Logged in here, as the import runs in the program.
  test::LoggedIn here("SYS", "0001");
  ASSERT_TRUE(here.Ok());
  // A colleague logged in to the company at another station.
  const QString colleague = QDir(ProgramFolder).filePath("USER003.LOK");
  // The colleague's login consists of two files: this one names the company he is in, and the
  // session file held open below stands for a station that is still running.
  ASSERT_TRUE(WriteIniString(colleague, "CONNECT", "CODDITTA", "0001"));
  HeldFile colleagueLogIn;
  ASSERT_TRUE(colleagueLogIn.Open(SessionLockFile("003")));
  const Outcome refused = Import(package);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.Message(), kImportNeedsTheCompanyAlone);
  EXPECT_EQ(CompanyState(receiver.Db()), before);
  // An empty folder shows that the refusal left no unpacked copy behind.
  EXPECT_TRUE(QDir(operatorFolder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

  ASSERT_TRUE(QFile::remove(colleague));
  colleagueLogIn.CloseAndRemove();
  // While it runs, another operator opening the company is told it is in
  // exclusive use.
  QString duringTheRun;
  TransferImportReport report;
  RunProgress progress;
  progress.phase = [&](const QString&, int) {
    // Runs inside the import, at its phases, and asks as another operator. An empty answer means
    // the company was free, so the question is repeated at the next phase until a refusal is
    // caught; that first refusal is kept.
    if (duringTheRun.isEmpty()) duringTheRun = CheckCompanyLock("003", "0001").Message();
  };
  NoAnswers answers;
  // Called directly and not through the Import helper, because the progress callback has to be
  // handed in.
  const Outcome r =
      ImportTransferPackage(receiver.Context(), package, operatorFolder_, Receiving(), answers, &report, progress);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_TRUE(duringTheRun.startsWith("Azienda 0001 in uso esclusivo")) << duringTheRun.toStdString();
  EXPECT_TRUE(CheckCompanyLock("003", "0001"));
  EXPECT_FALSE(QFile::exists(CompanyLockFile("0001")));
}

// Drives two imports by their separate steps on one thread, which fixes the order: both open and
// resolve, then the first writes, then the second. The second thus decides on a company that does
// not yet hold the first one's rows.
TEST_F(TransferImportTest, TwoWorkstationsImportingOnePackageAtOnceWriteItOnce) {
  const QString package = Send();
  {
    CompanyContextFixture& receiver = Receiver();
    TMAdoConnection secondDb;
    ASSERT_TRUE(secondDb.Open(receiver.DatabasePath()));
    // If the database is locked, this connection waits up to 5 seconds before it gives up.
    secondDb.SetBusyTimeout(5000);
    CompanyContext second(secondDb, "0001", receiver.Context().Paracon(), CompanyDecimals(),
                          Session{"SYS", "AMMINISTRATORE", "STAZ2", receiver.Installation().Root()});
    QString unpackedA, unpackedB;
    ExchangeRun runA, runB;
    // The two runs unpack into folders of their own, as two stations would, so neither touches the
    // other's copy.
    ASSERT_TRUE(OpenTrasfFile(package, operatorFolder_ + "/a", runA, &unpackedA));
    ASSERT_TRUE(OpenTrasfFile(package, operatorFolder_ + "/b", runB, &unpackedB));
    TransferImport a(receiver.Context(), unpackedA, QFileInfo(package).completeBaseName() + ".mdb");
    TransferImport b(second, unpackedB, QFileInfo(package).completeBaseName() + ".mdb");
    NoAnswers answersA, answersB;
    for (TransferImport* i : {&a, &b}) ASSERT_TRUE(i->Open());
    for (auto [i, answers] : {std::pair{&a, &answersA}, {&b, &answersB}}) {
      const Outcome resolved = i->Resolve(*answers);
      ASSERT_TRUE(resolved) << resolved.Message().toStdString() << answers->questions.join(", ").toStdString();
    }
    const Outcome first = a.Write(nullptr);
    ASSERT_TRUE(first) << first.Message().toStdString();
    const QStringList afterFirst = CompanyState(receiver.Db());
    // The result is not asserted, as two endings are accepted: the second import succeeds without
    // doubling anything, or it is refused. The comparisons below must hold in both.
    const Outcome late = b.Write(nullptr);
    TMAdoConnection sender;
    ASSERT_TRUE(sender.Open(senderPath_));
    for (const char* table : {"MOVIVA", "GIOCON", "MOVCON", "CLIENTI", "FORNITO", "SOTTOC"})
      EXPECT_EQ(Difference(Rows(receiver.Db(), table, true), Rows(sender, table, false)).join("\n").toStdString(), "")
          << table << " " << late.Message().toStdString();
    EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
    // Checked just for a refusal: a second import that succeeds may still change the recorded
    // import date.
    if (!late) EXPECT_EQ(CompanyState(receiver.Db()), afterFirst) << "a refused second import changes nothing";
    a.Transfer().Close();
    b.Transfer().Close();
  }
}

}  // namespace
}  // namespace crv::test
