/*
 * Runs CalcGerico on a single quadro against a stub engine, once for each model year whose command
 * line, folders or record format differ, and once for each way a run can fail. Install builds the
 * chosen year's installation, with its layouts and canned results; the tests then plant marker
 * settings, run the calculation and compare the arguments, the bytes of DATISET.TXT, the fields
 * read back and the progress shown. The cases of a table share one fixture, so each loop has to
 * reset whatever the case before it left behind.
 */
#include "taxlinks/engine/gerico_calc.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "common/clock.h"
#include "taxlinks/engine/gerico_fixture.h"

namespace crv {
namespace {

using test::RecordOf;

const QString kTaxCode = QStringLiteral("RSSMRA70A01H501U");

// One model year's engine, laid out as its command line expects it.
struct YearSetup {
  QString engine;   // the engine folder
  QString stub;     // where the stub engine is started from
  QString layouts;  // the folder of the layouts
};

class CalcGericoRun : public test::GericoWorkstation {
 protected:
  // Answers for the current model year, so UseModelYear has to come first. From 2007 to 2009 the
  // folder is java/bin, from 2010 on jre6/bin.
  QString JavaFolder() const {
    if (YearBefore("2007")) return OnDrive("zembralo/jre/bin");
    return YearBefore("2010") ? OnDrive("zembralo/java/bin") : OnDrive("zembralo/jre6/bin");
  }
  // Can be called again for another year, or for the same one: it rewrites its files, so anything
  // an earlier case deleted or damaged is whole again. Folders of earlier years stay on the drive.
  YearSetup Install(const QString& year) {
    UseModelYear(year);
    YearSetup s;
    PutText(JavaFolder() + "/java.exe", "");
    if (YearBefore("2007")) {
      s.engine = OnDrive("zembralo/fiscali/geri" + year);
      PutText(s.engine + "/gerico.bat", "java -jar gerico.jar %1 %2\r\n");
    } else {
      s.engine = OnDrive("gerico" + year);
      // The P1 here meets the P1 entry of the update list in the "update due" case, which is what
      // makes that run ask for an update.
      PutText(s.engine + "/VerPatch.txt", "\r\nP1\r\n");
      PutText(s.engine + "/gerinv.bat", "java -jar gerico.jar %1 %2\r\n");
    }
    // Years 2000, 2003, 2004 and 2005 start a Java kept inside the engine folder; the others start
    // the one in JavaFolder. A stub in the wrong place would never be called.
    if (year == "2000" || year == "2003" || year == "2004") s.stub = s.engine + "/jre/bin/jre";
    else if (year == "2005") s.stub = s.engine + "/java/bin/java";
    else s.stub = JavaFolder() + "/java";
    if (year == "2004") PutText(s.engine + "/jre/bin/jre.exe", "");
    if (year == "2005") PutText(s.engine + "/java/bin/java.exe", "");
    InstallStub(s.stub);
    // Before 2004 the layouts lie beside the engine, afterwards in a folder of the program named
    // after the year.
    s.layouts = YearBefore("2004") ? s.engine : ProgramFolder + "/ODX" + year + "/GERI" + year;
    // Position, width, type and source. CODATT at 18 and RICAVI at 23 adjoin, so 52110 and 1500
    // come out as 5211000000001500 right after the tax code.
    QString main = "1,1,AN,=\"S\"\r\n2,16,AN,CODFISC\r\n18,5,AN,CODATT\r\n23,11,N,RICAVI\r\n40,11,N,#RICRIF\r\n"
                   "51,1,N,#ESITO/ESITO\r\n1898,1,AN,\"A\"\r\n1899,2,AN,@NEWLINE\r\n";
    // Going back to position 1 begins a second record, so in 2000 the T record comes from this
    // layout and carries no coded values.
    if (year == "2000") main += "1,1,AN,=\"T\"\r\n2,16,AN,CODFISC\r\n1898,1,AN,\"A\"\r\n1899,2,AN,@NEWLINE\r\n";
    PutText(s.layouts + "/SG44U.txt", main);
    // Coded values: name, width, type and source. COER01 appears in the expected input of no year,
    // because IR.COER.01 is blank when the run starts; it is there to be read back.
    PutText(s.layouts + "/SG44U_T.txt", "RIC001,11,N,RICAVI\r\nCOER01,2,AN,#IR.COER.01\r\n");
    const QString report = RecordOf({{1, "R"}, {801, "0"}, {803, "00001250"}});
    // The S record brings 12345 at 40 and a 0 at 51, which reads as CONGRUO. The third record is
    // the year's own: a report for 2000, otherwise the coded COER01 with its value SI.
    StubOutputs(s.stub, {{"GERICOUT.TXT", Lines({RecordOf({{1, "0"}}),
                                                 RecordOf({{1, "S"}, {40, "00000012345"}, {51, "0"}}),
                                                 year == "2000" ? report
                                                                : RecordOf({{1, "T"}, {102, "COER01         SI"}})})},
                         {"ESITO.TXT", "ESITO DEL MOTORE\r\n"}});
    return s;
  }
  static QString Framing(const QString& digit, const QString& count) {
    // Header and trailer differ in the first digit alone. The sixteen characters of the tax code
    // fill 62 to 77, so the count starts at 78; 00000004 covers header, S, T and trailer.
    return RecordOf({{1, digit + "ROSSI SRL"}, {62, kTaxCode + count}, {1898, "A\r\n"}});
  }
  QString Datiset() const { return ResolvePath(OperatorConfigFolder + "/DATISET.TXT"); }
  // The engine folders the quadro's environment starts a run from: the
  // run finds its own and leaves these as they were, and the program's
  // settings too.
  void SetSentinelSettings() {
    // Each marker goes both to the quadro's environment and to the program's global setting, so
    // that a change to either shows.
    env_.geriFolder = GeriFolder = "/geri";
    env_.geriLinkFolder = GeriLinkFolder = "/geri/link";
    env_.geriAsFolder = GeriAsFolder = "/geriAS";
    env_.geriAsLinkFolder = GeriAsLinkFolder = "/geriAS/link";
    ApplyEnvironment();
  }
  void ExpectSentinelSettings(const char* what) {
    const TaxFormEnvironment& env = quadro_.Environment();
    // The four folders are compared as one text, so one comparison catches a change in any of
    // them; the trace shows which.
    EXPECT_EQ(env.geriFolder + env.geriLinkFolder + env.geriAsFolder + env.geriAsLinkFolder,
              "/geri/geri/link/geriAS/geriAS/link")
        << what;
    EXPECT_EQ(GeriFolder + GeriLinkFolder + GeriAsFolder + GeriAsLinkFolder, "/geri/geri/link/geriAS/geriAS/link")
        << what;
  }
  ScopedClock clock_{QDateTime(QDate(2011, 5, 20), QTime(9, 30, 15))};
};

TEST_F(CalcGericoRun, EachModelYearStartsItsEngineAndReadsItsResults) {
  const QString s = RecordOf({{1, "S" + kTaxCode + "5211000000001500"}, {40, "000000000001"}, {1898, "A\r\n"}});
  const QString coded = RecordOf({{1, "T" + kTaxCode + "00000001"}, {90, "52110201101"}, {101, "RIC00100000001500"},
                                  {1898, "A\r\n"}});
  // One digit more at 90 pushes the coded values from 101 to 102. The cases from 2008 on expect
  // this form, while 2007 still has the shorter one.
  const QString coded07 = RecordOf({{1, "T" + kTaxCode + "00000001"}, {90, "521100201101"},
                                    {102, "RIC00100000001500"}, {1898, "A\r\n"}});
  // The 2000 framing also carries the day of the run: 20052011, from the fixture's clock, stands
  // at position 90 after twelve digits.
  const QString dated = RecordOf({{1, "0ROSSI SRL"}, {62, kTaxCode + "00000000000120052011000001"}, {1898, "A\r\n"}});
  QString dated9 = dated;
  dated9[0] = '9';
  const QStringList java = {"-jar", "gerico.jar"};
  const struct {
    const char* year;
    QStringList words;  // the arguments before the parameters
    QString input;
  } cases[] = {
      {"", java, Framing("0", "00000004") + s + coded + Framing("9", "00000004")},
      {"2000", {"-mx1024m", "-cp", ".", "model.ArchivioEsterno", "GericoInvisibile"},
       dated + s + RecordOf({{1, "T" + kTaxCode}, {1898, "A\r\n"}}) + dated9},
      {"2003",
       {"-mx1024m", "-cp", ".;jfc.jar;etymon.jar;Libreria.jar;gerico2003.jar", "controller.InvisibileCtrl",
        "gericoinvisibile"},
       Framing("0", "00000004") + s + coded + Framing("9", "00000004")},
      {"2004",
       {"-mx1024m", "-cp", ".;jfc.jar;etymon.jar;Libreria.jar;GericoMotore.jar;gerico2004.jar",
        "controller.InvisibileCtrl", "gericoinvisibile"},
       Framing("0", "00000004") + s + coded + Framing("9", "00000004")},
      {"2005",
       {"-cp", ".;jfc.jar;Libreria.jar;GericoMotore.jar;gerico2005.jar", "controller.InvisibileCtrl",
        "gericoinvisibile"},
       Framing("0", "00000004") + s + coded + Framing("9", "00000004")},
      {"2007", java, Framing("0", "00000004") + s + coded + Framing("9", "00000004")},
      {"2008", java, Framing("0", "00000004") + s + coded07 + Framing("9", "00000004")},
      {"2009", java, Framing("0", "00000004") + s + coded07 + Framing("9", "00000004")},
      {"2010", java, Framing("0", "00000004") + s + coded07 + Framing("9", "00000004")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    const YearSetup setup = Install(c.year);
    SetSentinelSettings();
    host_.openedDocuments.clear();
    // Cleared for each year: results of the year before would pass for this one's, and would also
    // change the input, which expects eleven zeros at 40 and no COER01.
    quadro_.SetNumByName("RICRIF", 0);
    quadro_.PutTextBySpec("ESITO", "");
    quadro_.PutTextBySpec("IR.COER.01", "");
    QStringList shown;
    // The recorder is set anew for each case because the list it fills lives only as long as the
    // case.
    quadro_.Session().progress = test::RecordedProgress(shown);
    ASSERT_TRUE(CalcGerico(quadro_)) << host_.errors.join('|').toStdString();
    EXPECT_TRUE(host_.errors.isEmpty()) << host_.errors.join('|').toStdString();
    ExpectSentinelSettings(c.year);
    // One window, the layout's lines and the engine's wait on its sub bar.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), "apre Esecuzione del calcolo in corso 5");
    EXPECT_FALSE(shown.filter(QRegularExpression("^sotto SG44U-S \\d+$")).isEmpty()) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains("sotto  ATTENDERE... 1"));
    EXPECT_EQ(shown.count("chiude"), 1);
    EXPECT_EQ(shown.last(), "chiude");

    QStringList expected = c.words;
    expected << "-elabora";
    // The second switch is expected from 2007 on; the input file comes last in every year.
    if (YearFrom("2007")) expected << "-memorizza";
    expected << Datiset();
    QStringList calls = StubCalls(setup.stub);
    ASSERT_GE(calls.size(), 3);
    // Only the part after the drive's root is compared.
    EXPECT_TRUE(calls[0].endsWith(setup.stub.mid(drive_.size()))) << calls[0].toStdString();
    EXPECT_EQ(calls[1], "cwd=" + QFileInfo(setup.engine).canonicalFilePath());
    QStringList args;
    // The calls hold the program, its folder, one line per argument and then "end". With "end" at
    // index 7, five lines are taken, and mid(4) drops the "arg=" of each.
    for (const QString& line : calls.mid(2, calls.indexOf("end") - 2)) args << line.mid(4);
    EXPECT_EQ(args, expected);
    // Several years start the same stub, 2007 to 2009 for instance, so the calls of one must not
    // be there for the next.
    QFile::remove(QFileInfo(setup.stub).absolutePath() + "/stub-calls.txt");

    EXPECT_EQ(test::Difference(DecodeText(test::FileBytes(Datiset())), c.input), "");
    // In 2000 the S record's figures are not taken over, though the stub supplies them. The year
    // is wrapped in QByteArray because == on two char pointers would compare addresses.
    EXPECT_EQ(quadro_.GetNumByName("RICRIF"), QByteArray(c.year) == "2000" ? 0 : 12345);
    EXPECT_EQ(quadro_.GetTextBySpec("ESITO").trimmed(), QByteArray(c.year) == "2000" ? "" : "CONGRUO");
    // The marks are checked by year: CONGRUO is set from 2003 on, COERENTE only from 2009, where
    // the SI read from COER01 counts.
    EXPECT_EQ(quadro_.GetTextBySpec("CONGRUO"), YearFrom("2003") ? "X" : "");
    EXPECT_EQ(quadro_.GetTextBySpec("COERENTE"), YearFrom("2009") ? "X" : "");
    EXPECT_EQ(quadro_.GetTextBySpec("ELAB.DATA"), "20052011");
    EXPECT_EQ(host_.openedDocuments, QStringList{ResolvePath(OperatorConfigFolder + "/ESITO.TXT")});
  }
}

TEST_F(CalcGericoRun, TheModelYear2000ReportIsAppendedOrMarksCoherence) {
  Install("2000");
  ASSERT_TRUE(CalcGerico(quadro_));
  const QString report = FileText(OperatorConfigFolder + "/ESITO.TXT");
  // The engine's own text must stay in front; the report follows after an empty line, stamped with
  // the fixture's clock.
  EXPECT_TRUE(report.startsWith("ESITO DEL MOTORE\r\n\r\nElaborazione del: 20/05/2011 delle ore: 09:30:15"))
      << report.left(80).toStdString();
  // The 12,50 is the report record's 00001250 with two implied decimals, and its 0 at 801 gives
  // COERENTE.
  EXPECT_TRUE(report.contains("Produttività teorica annual       12,50        0,00        0,00  COERENTE"))
      << report.toStdString();
  // With this value set, the same run opens no document and leaves its answer in the global COE
  // instead.
  SetGlobalValue("CALCGERI.INV", "X");
  host_.openedDocuments.clear();
  ASSERT_TRUE(CalcGerico(quadro_));
  EXPECT_TRUE(host_.openedDocuments.isEmpty());
  EXPECT_EQ(GetGlobalValue("COE"), "X");
}

TEST_F(CalcGericoRun, EveryFailureShowsItsMessageAndPutsTheSettingsBack) {
  const struct {
    const char* what;
    const char* year;
    // Damages an installation that is complete up to then, so each case fails for one reason.
    std::function<void(const YearSetup&)> spoil;
    QStringList errors;
    bool question = false;
  } cases[] = {
      {"no Java before 2007", "2005", [this](const YearSetup&) { QFile::remove(JavaFolder() + "/java.exe"); },
       {"Occorre installare sulla macchina corrente: Java Virtual Machine (Jre 1.3_13) in c:\\zembralo. La procedura "
        "d'installazione verra' ora avviata automaticamente."}},
      {"no Java from 2010", "2010", [this](const YearSetup&) { QFile::remove(JavaFolder() + "/java.exe"); },
       {"Occorre installare sulla macchina corrente: Java Virtual Machine (Jre 1.6.0_18) in c:\\zembralo. La procedura "
        "d'installazione verra' ora avviata automaticamente.",
        "Installazione Java fallita"}},
      {"no engine before 2007", "2005",
       [](const YearSetup& s) { QFile::remove(s.engine + "/gerico.bat"); },
       {"Occorre installare il motore di calcolo di Gerico 2005"}},
      {"no engine from 2007", "2008",
       [](const YearSetup& s) { QFile::remove(s.engine + "/gerinv.bat"); },
       {"Occorre installare il motore di calcolo di Gerico 2008. La procedura d'installazione verra' ora avviata "
        "automaticamente.",
        "Installazione gerico interrotta"}},
      {"update due", "2010",
       [](const YearSetup&) {
         // Only the program named under P1 is created, so the case does not depend on the P0
         // entry.
         PutText(ProgramFolder + "/AGGGERI2010.INI", "[AGG]\r\nP0=vecchio.exe\r\nP1=aggiorna.exe\r\n");
         PutText(ProgramFolder + "/aggiorna.exe", "");
       },
       {"Occorre aggiornare Gerico 2010. La procedura d'installazione verra' ora avviata automaticamente."}},
      {"damaged update list", "2010",
       [](const YearSetup&) { PutText(ProgramFolder + "/AGGGERI2010.INI", "P1=x.exe\r\nguasto\r\n"); },
       {"File danneggiato: " + QDir::toNativeSeparators(ProgramFolder + "/AGGGERI2010.INI") + ", riga 2"}},
      {"no main layout", "2010", [](const YearSetup& s) { QFile::remove(s.layouts + "/SG44U.txt"); }, {}},
      {"damaged layout", "2009",
       [](const YearSetup& s) { PutText(s.layouts + "/SG44U.txt", "1,1,AN,=\"S\"\r\n2,16\r\n"); },
       {"Tracciato danneggiato: " + QDir::toNativeSeparators(ProgramFolder + "/ODX2009/GERI2009/SG44U.txt") + ", riga 2"}},
      {"engine that does not start", "2010",
       [](const YearSetup& s) { InstallStub(s.stub, true); }, {"Errore durante il calcolo"}},
      {"engine without output", "2010",
       [](const YearSetup& s) { StubOutputs(s.stub, {}, "no-output"); }, {}},
      {"torn output", "2010",
       [](const YearSetup& s) {
         StubOutputs(s.stub,
                     {{"GERICOUT.TXT", Lines({RecordOf({{1, "0"}}), RecordOf({{1, "S"}}), RecordOf({{1, "T"}})})}},
                     "truncated");
       },
       {"Errore durante la lettura del file di dati del calcolo: " +
        QDir::toNativeSeparators(ResolvePath(OperatorConfigFolder + "/GERICOUT.TXT")) + ", riga 2, colonna 951"}},
      {"no units, answered no", "2010", [this](const YearSetup&) { quadro_.SetNumByName("B00", 0); }, {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const YearSetup setup = Install(c.year);
    // Set before spoil, not after: the last case puts B00 back to 0 to bring up the question, and
    // the others must not be asked. The 77 in RICRIF shows afterwards that no result was written.
    quadro_.SetNumByName("B00", 1);
    quadro_.SetNumByName("RICRIF", 77);
    c.spoil(setup);
    SetSentinelSettings();
    host_.errors.clear();
    host_.questions.clear();
    EXPECT_FALSE(CalcGerico(quadro_));
    // A missing main layout and an engine without output give no message at all; there the false
    // result is the only sign.
    EXPECT_EQ(host_.errors, c.errors);
    EXPECT_EQ(host_.questions.size(), c.question ? 1 : 0);
    EXPECT_EQ(quadro_.GetNumByName("RICRIF"), 77);
    ExpectSentinelSettings(c.what);
    // The list belongs to 2010, and Install does not remove it, so it would stop the later 2010
    // cases before they reach their own failure.
    QFile::remove(ProgramFolder + "/AGGGERI2010.INI");
  }
}

}  // namespace
}  // namespace crv
