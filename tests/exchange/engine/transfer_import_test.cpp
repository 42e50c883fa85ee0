// The import of a received transfer into a second installation: every
// table equal to the sender's through the id and code maps, balances that
// follow the journal, repeated imports that change nothing, documents
// changed at the sender replaced, and damaged or foreign packages refused
// before anything is written.
#include <QDir>
#include <QFile>
#include <QProcess>

#include <optional>

#include "data/prepared_statements.h"
#include "exchange/engine/transfer_import.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/transfer_books.h"
#include "exchange/exchange_fixture.h"

namespace crv::test {
namespace {

// Answers no question: a receiver holding the sender's registers is never
// asked; any question is recorded and gives the import up.
class NoAnswers : public TransferResolver {
 public:
  QString ChooseOrInsertSottoc(const TransferRow& r) override { return Asked("SOTTOC " + r.Text("COD")); }
  QString InsertCustomer(const TransferRow& r) override { return Asked("CLIENTI " + r.Text("COD")); }
  QString InsertSupplier(const TransferRow& r) override { return Asked("FORNITO " + r.Text("COD")); }
  QString ChooseOrInsertCodiva(const TransferRow& r) override { return Asked("CODIVA " + r.Text("COD")); }
  QString ChooseOrInsertCauiva(const TransferRow& r, const QString&) override { return Asked("CAUIVA " + r.Text("COD")); }
  void EditCustomer(const TransferRow& r, const QString&) override { Asked("edit CLIENTI " + r.Text("COD")); }
  void EditSupplier(const TransferRow& r, const QString&) override { Asked("edit FORNITO " + r.Text("COD")); }
  QString Asked(const QString& what) {
    questions << what;
    return {};
  }
  QStringList questions;
};

// The rows only one side has ("+" receiver, "-" sender), a few of them.
QStringList Difference(const QStringList& receiver, const QStringList& sender) {
  QStringList out;
  for (const QString& r : receiver)
    if (!sender.contains(r) && out.size() < 4) out << "+ " + r;
  for (const QString& r : sender)
    if (!receiver.contains(r) && out.size() < 8) out << "- " + r;
  return out;
}

// The columns a comparison leaves out: who wrote a row and when.
const QStringList kAuditColumns = {"NEWOP", "NEWDATA", "VAROP", "VARDAT", "VARWEB", "FLAGTRASF", "STATMODE", "STATOP"};

class TransferImportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    TransferBooks books(20111);
    ASSERT_TRUE(books.SeedRegisters(company_.Db())) << company_.Db().LastError().toStdString();
    ASSERT_TRUE(books.PostDocuments(company_.Context(), 200)) << company_.Db().LastError().toStdString();
    // The receiver's installation moves the process's folders: the
    // sender's paths are kept.
    senderPath_ = Source();
    templatePath_ = Outside("T-vuoto.mdb");
    ASSERT_TRUE(WriteTransferTemplate(senderPath_, templatePath_));
    run_.companyCode = "0001";
    run_.companyFolder = QFileInfo(senderPath_).path();
    run_.companyDatabase = senderPath_;
    run_.operatorCode = "SYS";
    run_.programKind = "VIVURA";
    run_.templatePath = templatePath_;
    run_.serial = "SEDE00";
    run_.parametersFile = QDir(run_.companyFolder).filePath("0001.par");
    run_.now = QDateTime(QDate(2011, 12, 31), QTime(18, 0));
  }

  // Sends what is not sent yet; the package is copied outside the
  // sender's installation.
  QString Send() {
    QString package;
    const Outcome r = TransferBooks::SendYear(company_.Db(), run_, 2011, &package);
    EXPECT_TRUE(r) << r.Message().toStdString();
    const QString copy = Outside(QFileInfo(package).fileName());
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(package, copy));
    return copy;
  }

  // The receiving installation: a company with the same VAT number, and
  // (withRegisters) the sender's registers. A few ids are drawn first so
  // that the receiver's ids differ from the sender's.
  CompanyContextFixture& Receiver(bool withRegisters = true) {
    receiver_.emplace(2011, QDate(2012, 1, 10));
    EXPECT_TRUE(receiver_->Ok()) << receiver_->Error().toStdString();
    if (withRegisters) {
      QString error;
      EXPECT_TRUE(TransferBooks::CopyRegisters(receiver_->Db(), senderPath_, &error)) << error.toStdString();
    }
    for (int i = 0; i < 7; ++i) NewGeneratorId(receiver_->Db(), "IDDOC");
    operatorFolder_ = receiver_->Installation().Root() + "/config/user001";
    return *receiver_;
  }

  ReceiverState Receiving() {
    ReceiverState r;
    r.kind = 1;
    r.site = "XX";
    r.currency = receiver_->Context().Paracon().MONETABASE;
    r.fiscalYearStart = receiver_->Context().YearStart();
    return r;
  }

  Outcome Import(const QString& package, TransferImportReport* report = nullptr) {
    NoAnswers answers;
    const Outcome r = ImportTransferPackage(receiver_->Context(), package, operatorFolder_, Receiving(), answers, report);
    EXPECT_TRUE(answers.questions.isEmpty()) << answers.questions.join(", ").toStdString();
    return r;
  }

  // The rows of a table, audit columns left out, ids read back through
  // IMP_IDDOC into the sender's: equal lists mean equal tables.
  QStringList Rows(TMAdoConnection& db, const QString& table, bool receiving) {
    QHash<qint64, qint64> back;
    if (receiving) {
      QList<QVariantList> map;
      EXPECT_TRUE(db.Select("SELECT DESTID, ORIGID FROM IMP_IDDOC WHERE TABNAME = 'IDDOC'", {}, &map));
      for (const QVariantList& m : map) back.insert(m[0].toLongLong(), m[1].toLongLong());
    }
    QList<QVariantList> rows;
    QStringList columns;
    EXPECT_TRUE(db.Select("SELECT * FROM " + table, {}, &rows, &columns)) << db.LastError().toStdString();
    QStringList out;
    for (const QVariantList& r : rows) {
      QStringList cells;
      for (int i = 0; i < columns.size(); ++i) {
        const QString c = columns[i].toUpper();
        if (kAuditColumns.contains(c)) continue;
        QVariant v = r[i];
        if (receiving && (c == "IDDOC" || c == "IDDOCFATPAG" || c == "IDDOCAUTOFT" || c == "IDDOCPART") &&
            v.toLongLong() != 0)
          v = back.value(v.toLongLong(), -1);
        cells << c + "=" + v.toString();
      }
      out << cells.join("|");
    }
    out.sort();
    return out;
  }

  QStringList CompanyState(TMAdoConnection& db) {
    QStringList state;
    for (const QString& table : TransferMirrorTables() + QStringList{"SALDI", "SALDICENTRO", "IMP_DISCH", "FLAGVALUE"})
      state << table << DumpTable(db, table);
    return state;
  }

  TransferRun run_;
  QString senderPath_, templatePath_, operatorFolder_;
  std::optional<CompanyContextFixture> receiver_;
};

TEST_F(TransferImportTest, AYearSentByTheHeadOfficeArrivesWhole) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  TransferImportReport report;
  const Outcome r = Import(package, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  TMAdoConnection sender;
  ASSERT_TRUE(sender.Open(senderPath_));
  for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "COMPTER", "INTRAACQ", "INTRAVEN", "RATEI",
                            "SALDI", "SALDICENTRO", "CLIENTI", "FORNITO", "SOTTOC", "CAUIVA", "CODIVA"})
    EXPECT_EQ(Difference(Rows(receiver.Db(), table, true), Rows(sender, table, false)).join("\n").toStdString(), "")
        << table;
  EXPECT_GT(report.written.value("MOVIVA"), 100);
  EXPECT_EQ(report.written.value("MOVIVA"), Rows(sender, "MOVIVA", false).size());
  EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
  // Every imported row carries the import's mark.
  EXPECT_EQ(receiver.Db().SelectValue("SELECT COUNT(*) FROM MOVIVA WHERE FLAGTRASF <> 3").toInt(), 0);
  EXPECT_TRUE(LastImportOf(receiver.Db(), QFileInfo(package).completeBaseName() + ".mdb").isValid());
  // Nothing is left of the unpacked copy.
  EXPECT_TRUE(QDir(operatorFolder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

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
  for (QStringList* state : {&before, &after}) {
    const int at = state->indexOf("IMP_DISCH");
    state->removeAt(at + 1);
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(again.written.value("MOVIVA"), 0);
  EXPECT_EQ(again.written.value("MOVCON"), 0);

  // The sender changes a document and a journal entry and sends them.
  TMAdoConnection& sender = company_.Db();
  const qint64 vatDoc = sender.SelectValue("SELECT MIN(IDDOC) FROM MOVIVA").toLongLong();
  const qint64 entry = sender.SelectValue("SELECT MIN(IDDOC) FROM GIOCON WHERE OKIVA = 0").toLongLong();
  ASSERT_TRUE(sender.Execute("UPDATE MOVIVA SET NOTE = 'CORRETTA', FLAGTRASF = 2, VARDAT = '2011-12-30 09:00:00' "
                             "WHERE IDDOC = ?",
                             {vatDoc}));
  ASSERT_TRUE(sender.Execute("UPDATE GIOCON SET DESMOV = 'CORRETTO', FLAGTRASF = 2, VARDAT = '2011-12-30 09:00:00' "
                             "WHERE IDDOC = ?",
                             {entry}));
  const QString second = Send();
  const auto dest = [&](qint64 id) {
    return receiver.Db().SelectValue("SELECT DESTID FROM IMP_IDDOC WHERE TABNAME = 'IDDOC' AND ORIGID = ?", {id})
        .toLongLong();
  };
  const qint64 vatDest = dest(vatDoc), entryDest = dest(entry);
  const int movcon = receiver.Db().SelectValue("SELECT COUNT(*) FROM MOVCON").toInt();
  TransferImportReport changed;
  const Outcome r = Import(second, &changed);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(changed.written.value("MOVIVA"), 1);
  EXPECT_EQ(changed.written.value("GIOCON"), 2);
  // Replaced under the same company id, with its rows and balances.
  EXPECT_EQ(dest(vatDoc), vatDest);
  EXPECT_EQ(receiver.Db().SelectValue("SELECT NOTE FROM MOVIVA WHERE IDDOC = ?", {vatDest}).toString(), "CORRETTA");
  EXPECT_EQ(receiver.Db().SelectValue("SELECT DESMOV FROM GIOCON WHERE IDDOC = ?", {entryDest}).toString(), "CORRETTO");
  EXPECT_EQ(receiver.Db().SelectValue("SELECT COUNT(*) FROM MOVCON").toInt(), movcon);
  EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
  EXPECT_EQ(Difference(Rows(receiver.Db(), "MOVCON", true), Rows(sender, "MOVCON", false)).join("\n").toStdString(), "");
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
  const QString name = QFileInfo(database).fileName();
  const auto repack = [&](const QString& sql) {
    const QString copy = Outside("edit/" + name);
    QDir().mkpath(Outside("edit"));
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(database, copy));
    {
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
    QDir().mkpath(Outside("entry"));
    QStringList args{"-c",
                     "import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); a=sys.argv[2:]; "
                     "[z.writestr(a[i], open(a[i+1],'rb').read()) for i in range(0, len(a), 2)]; z.close()"};
    const QString zip = Outside("bad/" + QFileInfo(package).fileName());
    QDir().mkpath(Outside("bad"));
    QFile::remove(zip);
    args << zip;
    for (int i = 0; i < entries.size(); ++i) {
      const QString file = Outside(QStringLiteral("entry/%1").arg(i));
      QFile f(file);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(entries[i].second);
      args << entries[i].first << file;
    }
    QProcess p;
    p.start("python3", args);
    EXPECT_TRUE(p.waitForFinished());
    return zip;
  };
  QFile inner(database);
  ASSERT_TRUE(inner.open(QIODevice::ReadOnly));
  const QByteArray innerBytes = inner.readAll();
  QByteArray jet(4096, '\0');
  jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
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

TEST_F(TransferImportTest, AFailureOnTheWayLeavesTheCompanyAsBeforeAndTheNextRunImportsAll) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  const QStringList before = CompanyState(receiver.Db());
  ASSERT_TRUE(receiver.Db().Execute("CREATE TEMP TRIGGER fail_movcon BEFORE INSERT ON main.MOVCON "
                                    "WHEN (SELECT COUNT(*) FROM main.MOVCON) >= 40 "
                                    "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
  const Outcome r = Import(package);
  ASSERT_TRUE(receiver.Db().Execute("DROP TRIGGER temp.fail_movcon"));
  ForgetPreparedStatements(receiver.Db());
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("MOVCON")) << r.Message().toStdString();
  EXPECT_TRUE(r.Message().contains("disco pieno")) << r.Message().toStdString();
  EXPECT_EQ(CompanyState(receiver.Db()), before);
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
  QProcess station;
  station.start(CRV_EXCHANGE_STATION_PATH,
                {"import", receiver.Installation().Root(), "0001", package, "60"});
  ASSERT_TRUE(station.waitForStarted());
  ASSERT_TRUE(station.waitForReadyRead(60000)) << station.readAllStandardError().toStdString();
  EXPECT_EQ(station.readLine().trimmed(), "writing");
  station.kill();
  station.waitForFinished();
  EXPECT_EQ(CompanyState(receiver.Db()), before);
  ASSERT_TRUE(Import(package));
  EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
}

}  // namespace
}  // namespace crv::test
