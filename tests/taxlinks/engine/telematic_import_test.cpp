/*
 * Plays imports of a telematic return into an open quadro. Each import test opens a quadro with
 * known values, writes the layouts and maps it needs under struct, builds a return with Return and
 * calls ImportFromTelematico, whose dialog is the chooser set in SetUp. The chooser and the host
 * read their answers from fixture members when called, so a test may change them up to the import.
 * Checks then look at the quadro's fields, the host's errors and the engine folders, which must
 * come out unchanged.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "taxlinks/engine/gerico_calc.h"
#include "taxlinks/engine/link_run.h"
#include "taxlinks/engine/param_fixture.h"
#include "taxlinks/engine/telematic_fixture.h"
#include "taxlinks/engine/telematic_host.h"
#include "taxlinks/engine/telematic_import.h"

namespace crv::test {
namespace {

const QString kTaxCode = QStringLiteral("RSSMRA70A01H501U");
// DataRecord right-justifies its values to 16, so a text must already fill the 16 columns to stay
// at the left, as "CIAO" followed by twelve blanks.
QString Text16(const QString& text) { return text.leftJustified(16); }

// An import over a return file, the dialog replaced by a scripted choice.
class ImportTest : public ParamWorkstation {
 protected:
  // The base is set up first, then quadro_ gets this fixture's host, so messages land in
  // host.errors where the tests look for them.
  void SetUp() override {
    ParamWorkstation::SetUp();
    quadro_.SetHost(&host);
    // The lambda holds this and not copies, so accept, returnFile, position and chosenYear count
    // as they stand when the import asks. The request is noted before accept is looked at, so a
    // cancelled dialog leaves its line in shown too.
    chooser = [this](const QString& taxCode, const QString& model, const QString& yy, TelematicChoice* choice) {
      shown << taxCode + "|" + model + "|" + yy;
      if (!accept) return false;
      choice->file = returnFile;
      choice->position = position;
      choice->yy = chosenYear;
      return true;
    };
  }
  // The environment's engine folders, which an import leaves as they were.
  QString EngineFolders() const {
    // Both folders go into one string so that a single comparison before and after the import
    // catches a change in either.
    const TaxFormEnvironment& env = quadro_.Environment();
    return env.geriFolder + "|" + env.geriLinkFolder;
  }
  QString Struct(const QString& name) const { return ProgramFolder + "/struct/" + name; }
  // Lays out A, B, the data records and Z one after the other. With whole records B starts at byte
  // 1900 and the first data record at 3800. The front fields go into the B record, at 1-based
  // positions that must agree with the UNIyyB.TEL layout of the test.
  void Return(const QString& yy, const QList<QPair<int, QString>>& front, const QStringList& data,
              const QString& model = "UNI") {
    // The path is the same at each call, so a test that loops replaces the return of the round
    // before.
    returnFile = DataRoot + "/telematici/ritorno.txt";
    WriteTelFile(returnFile, QStringList{ARecord(model, yy), BRecord(kTaxCode, front)} + data + QStringList{ZRecord()});
  }

  TelematicHost host;
  // One "tax code|model|year" line for each time the chooser was asked, added up over the whole
  // test.
  QStringList shown;
  // False plays the operator cancelling the dialog.
  bool accept = true;
  // chosenYear is the year the dialog hands back. Left empty, the import works with the year its
  // caller passed.
  QString returnFile, chosenYear;
  // Stays 0 in these tests, the start of the file, and not the offset of a B record.
  qint64 position = 0;
  TelematicChooser chooser;  // the dialog, played by the test
};

// The quadro starts with values that differ from the return's, so a field left unwritten would
// show. Layout lines give position, length, type and target: "60,20,AN,COGNOME" takes columns 60
// to 79 of the B record.
TEST_F(ImportTest, FrontispieceFillsTheQuadro) {
  OpenQuadro("2011", {{"COGNOME", "BIANCHI"}, {"CAP", "99999"}, {"PARAM", "Z"}}, {"COGNOME", "CAP", "PARAM"});
  WriteLines(Struct("UNI02B.TEL"), {"60,20,AN,COGNOME", "80,5,N,CAP", "90,1,N,@ PARAM", "91,1,N,PARAM"});
  Return("02", {{60, "ROSSI"}, {80, "00000"}, {90, "1"}, {91, "2"}}, {});
  ASSERT_TRUE(ImportFromTelematico(quadro_, chooser, kTaxCode, 1, "2002", "ANA", false))
      << host.errors.join('\n').toStdString();
  // Model type 1 reaches the dialog as UNI, and the year 2002 as its last two digits.
  EXPECT_EQ(shown, QStringList{kTaxCode + "|UNI|02"});
  EXPECT_EQ(quadro_.GetTextBySpec("COGNOME").trimmed(), "ROSSI");
  // The N field full of zeros empties CAP; it neither leaves the old 99999 nor writes 00000.
  EXPECT_EQ(quadro_.GetTextBySpec("CAP"), "");
  // The 2 comes from column 91. The 1 of column 90 belongs to "@ PARAM", a different name from the
  // quadro's PARAM, and must not end up here.
  EXPECT_EQ(quadro_.GetTextBySpec("PARAM"), "2");
}

// What leaves the quadro as it was.
TEST_F(ImportTest, NothingIsWrittenWithoutAWholeReturn) {
  WriteLines(Struct("UNI02B.TEL"), {"60,20,AN,COGNOME"});
  // Each case spoils one condition of an import that would otherwise succeed: the operator's
  // consent, the model, or the wholeness of the file.
  struct Case {
    const char* name;
    int modelType;
    bool accept, torn;
    // The start of the one message expected; empty means that the import must stop without any
    // message.
    const char* error;
  };
  // The return is a UNI one in all four cases, so type 2 asks for another model and 7 for none
  // known.
  const Case cases[] = {{"annullato", 1, false, false, ""},
                        {"altro modello", 2, true, false, ""},
                        {"tipo sconosciuto", 7, true, false, ""},
                        {"file danneggiato", 1, true, true, "File telematico danneggiato: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenQuadro("2011", {{"COGNOME", "BIANCHI"}}, {"COGNOME"});
    // The host outlives the cases, so an earlier message would spoil the count below.
    host.errors.clear();
    accept = c.accept;
    QStringList data{DataRecord('C', kTaxCode, "00000001", {})};
    // Dropping the LF pulls the Z record one byte forward: the third record then ends in CR and
    // "Z" in place of CR LF.
    if (c.torn) data.first().chop(1);
    Return("02", {{60, "ROSSI"}}, data);
    EXPECT_FALSE(ImportFromTelematico(quadro_, chooser, kTaxCode, c.modelType, "2002", "ANA", false));
    // The damage lies after the B record that carries ROSSI, so BIANCHI surviving shows that the
    // frontispiece is not written until the rest has been read.
    EXPECT_EQ(quadro_.GetTextBySpec("COGNOME"), "BIANCHI");
    if (*c.error) {
      ASSERT_EQ(host.errors.size(), 1);
      EXPECT_TRUE(host.errors.first().startsWith(QLatin1String(c.error))) << host.errors.first().toStdString();
    } else {
      EXPECT_TRUE(host.errors.isEmpty());
    }
  }
}

// Values by code map; with the conversion a lire return's amounts become
// euro, a euro return's stay.
TEST_F(ImportTest, ValuesByCodeMapWithTheEuroConversion) {
  WriteLines(Struct("MAPPA.TXT"), {"RE001001=IMPORTO", "RE002001=NOTA"});
  struct Case {
    const char* yy;
    const char* euroBox;
    double amount;
  };
  // Year 01 with the euro box at 0 is in thousands of lire: 1936 / 1.93627 = 999.86, rounded to
  // 1000. The box at 1 marks the same year as euro, and a 03 return is euro even with the box at
  // 0, so both keep 1936.
  for (const Case& c : {Case{"01", "0", 1000}, Case{"01", "1", 1936}, Case{"03", "0", 1936}}) {
    SCOPED_TRACE(std::string(c.yy) + c.euroBox);
    OpenQuadro("2011", {{"IMPORTO", ""}, {"NOTA", ""}}, {"NOTA"});
    // The layout's name carries the year, so it is written for each case; it is what tells the
    // import where the euro box stands.
    WriteLines(Struct(QStringLiteral("UNI%1B.TEL").arg(c.yy)), {"90,1,N,EURO"});
    Return(c.yy, {{90, c.euroBox}},
           {DataRecord('C', kTaxCode, "00000001", {{"RE001001", "1936"}, {"RE002001", Text16("CIAO")}})});
    ASSERT_TRUE(ImportFromTelematico(quadro_, chooser, kTaxCode, 1, QStringLiteral("20") + c.yy, "MAPPA.TXT", true))
        << host.errors.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(quadro_.GetNumByName("IMPORTO"), c.amount);
    // The text comes back without its padding and untouched by the conversion.
    EXPECT_EQ(quadro_.GetTextBySpec("NOTA"), "CIAO");
  }
}

// A kind naming no file of struct (or a path out of it) only looks for the
// return.
TEST_F(ImportTest, KindWithoutAMapOnlyFindsTheReturn) {
  WriteLines(Struct("UNI02B.TEL"), {"60,20,AN,COGNOME"});
  // This map names the very code the return holds, so were it read IMPORTO would become 1936 and
  // not stay 5.
  WriteLines(DataRoot + "/fuori.txt", {"RE001001=IMPORTO"});
  for (const char* kind : {"MANCA.TXT", "../../fuori.txt"}) {
    OpenQuadro("2011", {{"IMPORTO", "5"}});
    Return("02", {}, {DataRecord('C', kTaxCode, "00000001", {{"RE001001", "1936"}})});
    // Finding the return already counts as success; the absent map is no error.
    EXPECT_TRUE(ImportFromTelematico(quadro_, chooser, kTaxCode, 1, "2002", QLatin1String(kind), false)) << kind;
    EXPECT_DOUBLE_EQ(quadro_.GetNumByName("IMPORTO"), 5) << kind;
  }
}

// The engine folder by year: gerico.dir's folder, or the fixed default;
// 1999 keeps the engine of 2000. A year chosen in the dialog is taken.
TEST_F(ImportTest, EngineFolderFollowsTheYear) {
  QString folder;
  const LinkRun run = LinkRunOf(quadro_);
  // Asked before gerico.dir is written below, so this call shows the default folder; the other
  // order would hide it.
  ASSERT_TRUE(TelematicEngineFolder("1999", "99", run, &folder).Ok());
  EXPECT_TRUE(folder.endsWith("zembralo/fiscali/geri2000")) << folder.toStdString();
  WriteLines(ProgramFolder + "/gerico.dir", {DataRoot + "/motori"});
  // The same run is used again after gerico.dir appears, so the file is read at each call and not
  // when the run was made.
  ASSERT_TRUE(TelematicEngineFolder("2002", "02", run, &folder).Ok());
  EXPECT_EQ(folder, DataRoot + "/motori/geri2002");
  // The import is called with an empty year, so 99 can come from the dialog alone, and UNI99B.TEL
  // must be the layout used.
  chosenYear = "99";
  OpenQuadro("2011", {{"COGNOME", "BIANCHI"}}, {"COGNOME"});
  WriteLines(Struct("UNI99B.TEL"), {"60,20,AN,COGNOME"});
  Return("99", {{60, "ROSSI"}}, {});
  ASSERT_TRUE(ImportFromTelematico(quadro_, chooser, kTaxCode, 1, "", "ANA", false));
  EXPECT_EQ(shown, QStringList{kTaxCode + "|UNI|"});
  EXPECT_EQ(quadro_.GetTextBySpec("COGNOME").trimmed(), "ROSSI");
}

// No gerico.bat is set up here. The refusal comes with a return that has no data records at all,
// and the engine folders must be unchanged on this failing path too.
TEST_F(ImportTest, ParametersNeedTheStudyEngine) {
  OpenQuadro("2011", {{"CODATT.1.2001", ""}}, {"CODATT.1.2001"});
  Return("02", {}, {});
  const QString before = EngineFolders();
  EXPECT_FALSE(ImportFromTelematico(quadro_, chooser, kTaxCode, 1, "2002", "PAR", false));
  EXPECT_EQ(host.errors, QStringList{"Occorre installare il motore di calcolo di gerico."});
  EXPECT_EQ(EngineFolders(), before);
}

// Two parameter quadri and one study of a year-02 return (income year
// 2001): groups 1 and 2 from the calculator, group 3 from the engine.
TEST_F(ImportTest, ParametersAndStudiesBecomeNumberedGroups) {
  // Field names end in the income year, 2001 for a 02 return, with the group number before it. The
  // names in texts are entered as fields as well and passed again to OpenQuadro to mark them as
  // text; the amounts stay numeric.
  QList<QPair<QString, QString>> fields;
  QStringList texts{"OKEURO.2001", "STATUS.COD.2001", "PA18.3.2001"};
  for (int g = 1; g <= 3; ++g) {
    for (const char* t : {"CODATT", "PAR", "SET", "CODSTUDIO", "CON", "COE", "PRO"})
      texts << QStringLiteral("%1.%2.2001").arg(QLatin1String(t)).arg(g);
    for (const char* n : {"RICPUNT", "MAXRIC", "INCRIC", "PERCIVA"})
      fields << qMakePair(QStringLiteral("%1.%2.2001").arg(QLatin1String(n)).arg(g), QString());
    fields << qMakePair(QStringLiteral("MAXRIC.%1.2001.CCP").arg(g), QString());
  }
  for (const QString& t : texts) fields << qMakePair(t, QString());
  OpenQuadro("2011", fields, texts);

  const QString engineRoot = DataRoot + "/gerico";
  WriteLines(ProgramFolder + "/gerico.dir", {engineRoot});
  const QString engine = engineRoot + "/geri2002";
  WriteLines(engine + "/gerico.bat", {"rem"});
  // The engine is started as jre/bin/jre, so the stub takes that name.
  const QString stub = engine + "/jre/bin/jre";
  // QFile::copy does not create folders, so the path has to exist first.
  QDir().mkpath(QFileInfo(stub).path());
  // A real copy is needed: the stub finds stub-out beside its own resolved path, and a link would
  // lead it back to the build folder.
  ASSERT_TRUE(QFile::copy(QStringLiteral(GERICO_STUB_PATH), stub));
  // 1898 characters and the CR LF added below make a line of 1900. The offsets here count from 0,
  // so 89 is position 90.
  QString result(1898, ' ');
  result.replace(89, 5, "52110");
  result.replace(412, 11, "00000012345");  // RICAVO.RIF
  result.replace(434, 4, "2000");          // IVA.MEDIA
  result.replace(460, 1, "0");             // CONGRUO
  WriteBytes(engine + "/jre/bin/stub-out/GERICOUT.TXT", EncodeText(result + "\r\n"));

  WriteLines(Struct("UNI02B.TEL"), {"90,1,N,PARAM", "91,1,N,EURO"});
  WriteLines(Struct("PUNI02RF.TXT"), {"RF002001=PA5", "RF003001=ADEGUAMENTO"});
  WriteLines(Struct("PUNI02RG.TXT"), {"RG010001=PA5"});
  WriteLines(Struct("STUDI02.TEL"), {"52110 SG44U.txt"});
  // RF002001 is read through two maps: as PA5 for the parameters and as F14 for the study, with
  // the same 1000.
  WriteLines(Struct("SUNI02RF.TXT"), {"RF002001=F14"});
  // The calculator's answers are amounts in thousands of lire even though the return's euro box is
  // set, so they need the conversion that the return's own amounts do not.
  CalculatorAnswers(ResultArea({{388, "0400"}, {481, "00000000100"}, {492, "00000000050"}, {514, "00000000300"}}));
  // The two C records share the module and differ in their codes: RF leads to PUNI02RF.TXT and
  // group 1, RG to PUNI02RG.TXT and group 2. The S record brings in the study, which takes the
  // next number, 3.
  Return("02", {{90, "1"}, {91, "1"}},
         {DataRecord('C', kTaxCode, "00000001",
                     {{"RF001001", Text16("52110")}, {"RF002001", "1000"}, {"RF003001", "10"}}),
          DataRecord('C', kTaxCode, "00000001", {{"RG001001", Text16("60250")}, {"RG010001", "20"}}),
          TelRecord('S', {{2, kTaxCode}, {90, "52110"}, {95, "2002"}, {99, "01"}, {101, "02"}})});
  const QString before = EngineFolders();
  ASSERT_TRUE(ImportFromTelematico(quadro_, chooser, kTaxCode, 1, "2002", "PAR", false))
      << host.errors.join('\n').toStdString();
  EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
  EXPECT_EQ(quadro_.GetTextBySpec("CODATT.1.2001"), "52110");
  EXPECT_EQ(quadro_.GetTextBySpec("PAR.1.2001"), "X");
  EXPECT_EQ(quadro_.GetTextBySpec("CODATT.2.2001"), "60250");
  EXPECT_EQ(quadro_.GetTextBySpec("CODATT.3.2001"), "52110");
  EXPECT_EQ(quadro_.GetTextBySpec("SET.3.2001"), "X");
  EXPECT_EQ(quadro_.GetTextBySpec("CODSTUDIO.3.2001"), "SG44U");
  EXPECT_EQ(quadro_.GetTextBySpec("CON.3.2001"), "X");
  EXPECT_EQ(quadro_.GetTextBySpec("OKEURO.2001"), "X");
  // Parameters: euro amounts (thousands of lire / 1.93627).
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("PERCIVA.1.2001"), 4);
  // 300 / 1.93627 = 154.937, rounded to cents.
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("RICPUNT.1.2001"), 154.94);
  // The 10 of RF003001, already in euro and so not converted.
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("INCRIC.1.2001"), 10);
  // The 100 at position 481 becomes 51.65 and is taken from the 154.94, leaving 103.29.
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("MAXRIC.1.2001"), 154.94 - 51.65);
  // The 50 at position 492: 50 / 1.93627 = 25.82.
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("MAXRIC.1.2001.CCP"), 25.82);
  // The study: reference revenue less the declared revenue (F14).
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("RICPUNT.3.2001"), 12345);
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("MAXRIC.3.2001"), 12345 - 1000);
  // IVA.MEDIA has two implied decimals, so "2000" reads as 20, just as "0400" gave 4 for the
  // parameters.
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("PERCIVA.3.2001"), 20);
  EXPECT_EQ(EngineFolders(), before);
}

}  // namespace
}  // namespace crv::test
