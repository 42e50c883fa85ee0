/*
 * Drives TCalcGericoAS through whole batches against a stub Java engine with canned output. SetUp
 * lays out the engine folder, the record layouts and the result files. Include then opens one
 * external quadro after another from the summary and hands it to the batch, and CloseAndCalc
 * writes DATISET.TXT and, given "OK", runs the engine and spreads its results over the summary and
 * the studies. A test must create batch_ before its first Include. The last two tests spoil the
 * installation or the result file and look at what stays untouched.
 */
#include "taxlinks/engine/gerico_batch.h"

#include <gtest/gtest.h>

#include "common/clock.h"
#include "taxforms/engine/external_quadro.h"
#include "taxlinks/engine/gerico_fixture.h"

namespace crv {
namespace {

using test::RecordOf;

const QString kTaxCode = QStringLiteral("RSSMRA70A01H501U");

// A batch of model year 2010 over MODM, MODN and two studies, run from a
// summary quadro RIEP.
class GericoBatch : public test::GericoWorkstation {
 protected:
  void SetUp() override {
    GericoWorkstation::SetUp();
    UseModelYear(QStringLiteral("2010"));
    for (const char* name : {"MODM", "MODN", "AB12345", "RIEP"})
      test::WriteQuadro(StudyQuadroText(QLatin1String(name)), Bin(), Dati());
    Open(QStringLiteral("RIEP"));
    ASSERT_TRUE(quadro_.LoadProgram());
    engine_ = OnDrive("gericoas2010");
    PutText(engine_ + "/lanciainvisibile.bat", "java -cp . Multiposizione %1 %2\r\n");
    // An empty file is enough, since the stub beside it, without the extension, is what gets
    // started; the test of failed starts deletes this one to get the Jre message.
    PutText(OnDrive("zembralo/jre/bin/java.exe"), "");
    stub_ = OnDrive("zembralo/jre/bin/java");
    InstallStub(stub_);
    const QString layouts = ProgramFolder + "/ODX2010/GERI2010/";
    // Each line gives position, width, type and source. #RICRIF at 40 and #ESITO at 51 are written
    // and also read back; /00 on ALIME stands for two implied decimals, so 00000250 is read as
    // 2.5. The closing A and the line end fill positions 1898 to 1900.
    const QString s = "1,1,AN,=\"S\"\r\n2,16,AN,CODFISC\r\n40,11,N,#RICRIF\r\n51,1,N,#ESITO/ESITO\r\n"
                      "60,8,N,#ALIME/00\r\n1898,1,AN,\"A\"\r\n1899,2,AN,@NEWLINE\r\n";
    for (const char* name : {"MODM", "MODN", "SG44U", "AB12345"}) {
      PutText(layouts + name + ".txt", s);
      PutText(layouts + name + "_T.txt", "RIC001,11,N,RICAVI\r\n");
    }
    // The summary's results. At 101, AB123 and 0500 become the study's code and 0.5. The block at
    // 240 holds code 001, three one-digit flags, from which SI, NO and the minus sign come, and
    // three amounts of eight digits with two decimals: 12.50, 1 and 20.
    const QString main = RecordOf({{1, "M"},
                                   {101, "AB1230500"},
                                   {191, "00000001000"},
                                   {213, "0000"},
                                   {239, "0"},
                                   {240, QString("001") + "0" + "1" + "1" + "00001250" + "00000100" + "00002000"},
                                   {390, "00000005000"},
                                   {412, "01"}});
    const QString study = RecordOf({{1, "S"}, {40, "00000012345"}, {51, "1"}, {60, "00000250"}});
    StubOutputs(stub_, {{"GEROUTAS.TXT", Lines({"1", "2", main, study, "salta", study, "salta"})},
                        {"ESITOAS.TXT", "ESITO\r\n"}});
  }
  bool Include(const char* name, int record) {
    if (!quadro_.OpenExternalQuadro(QLatin1String(name), QString(), record)) return false;
    TExternalQuadro* external = quadro_.ExternalQuadro();
    if (!external->IsOpen()) return false;
    const Outcome included = batch_->IncludeQuadro(external->Quadro(), record);
    // Closed before the outcome is returned, so that a refused quadro does not stay open when the
    // next one is included.
    external->CloseQuadro();
    return included.Ok();
  }
  QString Datiset() const { return ResolvePath(OperatorConfigFolder + "/DATISET.TXT"); }

  QString engine_, stub_;
  std::unique_ptr<TCalcGericoAS> batch_;
  // Fixes the moment of the run, which the summary must show in ELAB.DATA as 20052011.
  ScopedClock clock_{QDateTime(QDate(2011, 5, 20), QTime(9, 30, 15))};
};

TEST_F(GericoBatch, RecordsOfEveryQuadroBetweenHeaderAndTrailer) {
  batch_ = std::make_unique<TCalcGericoAS>(host_, LinkRunOf(quadro_), kTaxCode, "ROSSI SRL", 4);
  ASSERT_TRUE(batch_->IsOpen()) << host_.errors.join('|').toStdString();
  EXPECT_TRUE(batch_->Memorize());
  for (const char* name : {"MODM", "MODN", "SG44U", "AB12345"}) ASSERT_TRUE(Include(name, 1)) << name;
  ASSERT_TRUE(batch_->CloseAndCalc("NO", quadro_).Ok());
  const QByteArray input = test::FileBytes(Datiset());
  // Two records for each of the four quadros, plus header and trailer.
  ASSERT_EQ(input.size(), 10 * 1900);
  QByteArray kinds;
  for (int i = 0; i < 10; ++i) kinds += input[i * 1900];
  // The second record of each pair depends on the quadro: Q for MODM, R for MODN, T for a study.
  EXPECT_EQ(kinds, "0SQSRSTST9");
  // Positions 78 to 85 are zero in the header, while the trailer counts all ten records, the
  // header and itself included.
  EXPECT_EQ(input.mid(77, 8), "00000000");
  EXPECT_EQ(input.mid(9 * 1900 + 77, 8), "00000010");
  EXPECT_EQ(input.mid(2 * 1900, 25), "Q" + kTaxCode.toLatin1() + "00000001");
  // Six characters of code, then eleven digits as the _T layout's 11,N asks, for a RICAVI of 1500.
  EXPECT_EQ(input.mid(2 * 1900 + 110, 17), "RIC00100000001500");
  EXPECT_EQ(input.mid(1900, 1900), EncodeText(RecordOf({{1, "S" + kTaxCode}, {40, "000000000001"}, {60, "00000000"},
                                                           {1898, "A\r\n"}})));
  EXPECT_EQ(batch_->StudyCount(), 2);
  // AB12345 is known by its first five characters, the same code the result record carries at 101.
  EXPECT_EQ(batch_->Study(1).name, "AB123");
  EXPECT_TRUE(StubCalls(stub_).isEmpty());  // not run without "OK"
  EXPECT_TRUE(host_.openedDocuments.isEmpty());
}

TEST_F(GericoBatch, TheRunFillsTheSummaryAndEachStudy) {
  // A folder the run must neither use nor overwrite: at the end the batch is on engine_ and the
  // quadro still on this one.
  env_.geriAsFolder = "/prima";
  ApplyEnvironment();
  batch_ = std::make_unique<TCalcGericoAS>(host_, LinkRunOf(quadro_), kTaxCode, "ROSSI SRL", 2);
  PutText(engine_ + "/archivias/anno.txt", kTaxCode + "*2010*a*b*c*d*e*f*g*h*i*j*X1*X2*k*l*X3\r\n");
  ASSERT_TRUE(Include("SG44U", 1));
  ASSERT_TRUE(Include("AB12345", 1));
  quadro_.PutTextBySpec("CODFISC", kTaxCode);
  ASSERT_TRUE(batch_->CloseAndCalc("OK", quadro_).Ok());
  EXPECT_TRUE(host_.errors.isEmpty()) << host_.errors.join('|').toStdString();
  ASSERT_TRUE(batch_->RunOk());
  const QStringList calls = StubCalls(stub_);
  ASSERT_GE(calls.size(), 7);
  EXPECT_EQ(calls[1], "cwd=" + QFileInfo(engine_).canonicalFilePath());
  EXPECT_EQ(calls.mid(2, 5), QStringList({"arg=-cp", "arg=.", "arg=Multiposizione", "arg=-elabora", "arg=-memorizza"}));
  EXPECT_EQ(calls[7], "arg=" + Datiset());
  EXPECT_EQ(FileText(engine_ + "/archivias/anno.txt"), "");
  // The summary: main results of the form from 2007.
  EXPECT_EQ(quadro_.GetTextBySpec("SET.COD.01"), "AB123");
  EXPECT_EQ(quadro_.GetNumByName("SET.PERC.01"), 0.5);
  EXPECT_EQ(quadro_.GetNumByName("RICRIF"), 1000);
  EXPECT_EQ(quadro_.GetNumByName("ALIME"), 0);
  EXPECT_EQ(quadro_.GetTextBySpec("ESITO"), "CONGRUO");
  EXPECT_EQ(quadro_.GetTextBySpec("CONGRUO"), "X");
  EXPECT_EQ(quadro_.GetTextBySpec("IR.COD.01"), "001");
  EXPECT_EQ(quadro_.GetTextBySpec("IR.CALC.01"), "SI");
  EXPECT_EQ(quadro_.GetTextBySpec("IR.COER.01"), "NO");
  EXPECT_EQ(quadro_.GetNumByName("IR.VALORE.01"), -12.5);
  EXPECT_EQ(quadro_.GetNumByName("IR.MIN.01"), 1);
  EXPECT_EQ(quadro_.GetNumByName("IR.MAX.01"), 20);
  EXPECT_EQ(quadro_.GetTextBySpec("COERENTE"), "");
  EXPECT_EQ(quadro_.GetNumByName("NE.RICRIF"), 5000);
  EXPECT_EQ(quadro_.GetTextBySpec("NE.COER.01"), "NO");
  EXPECT_EQ(quadro_.GetTextBySpec("ELAB.DATA"), "20052011");
  // The study, saved; AB123 does not open and its lines are passed over.
  ASSERT_TRUE(quadro_.OpenExternalQuadro("SG44U", QString(), 1));
  TPCodeQuadro& study = quadro_.ExternalQuadro()->Quadro();
  EXPECT_EQ(study.GetNumByName("RICRIF"), 12345);
  EXPECT_EQ(study.GetTextBySpec("ESITO"), "NON CONGRUO");
  EXPECT_EQ(study.GetNumByName("ALIME"), 2.5);
  quadro_.ExternalQuadro()->CloseQuadro();
  EXPECT_EQ(host_.openedDocuments, QStringList{ResolvePath(OperatorConfigFolder + "/ESITOAS.TXT")});
  EXPECT_EQ(batch_->Run().geriAsFolder, engine_);
  EXPECT_EQ(batch_->Run().geriAsLinkFolder, OperatorConfigFolder);
  EXPECT_EQ(quadro_.Environment().geriAsFolder, "/prima") << "the batch's folders are its own";
}

// A batch that failed to start still accepts a quadro and closes with Ok, so a caller has to ask
// IsOpen to learn of the failure; neither an input file nor an engine call results.
TEST_F(GericoBatch, AStartThatStopsLeavesAnInertBatch) {
  QFile::remove(engine_ + "/lanciainvisibile.bat");
  batch_ = std::make_unique<TCalcGericoAS>(host_, LinkRunOf(quadro_), kTaxCode, "ROSSI SRL", 2);
  EXPECT_FALSE(batch_->IsOpen());
  EXPECT_EQ(host_.errors, QStringList{"Occorre installare il motore di calcolo di GericoAS 2010"});
  EXPECT_EQ(batch_->Run().geriAsFolder, ProgramFolder + "/geriAS2010");
  EXPECT_TRUE(Include("SG44U", 1));
  EXPECT_TRUE(batch_->CloseAndCalc("OK", quadro_).Ok());
  EXPECT_FALSE(QFile::exists(Datiset()));
  EXPECT_TRUE(StubCalls(stub_).isEmpty());
  QFile::remove(OnDrive("zembralo/jre/bin/java.exe"));
  // The engine's batch file is still missing at this point, yet the Java message comes alone: Java
  // is looked for first.
  host_.errors.clear();
  batch_ = std::make_unique<TCalcGericoAS>(host_, LinkRunOf(quadro_), kTaxCode, "ROSSI SRL", 2);
  EXPECT_FALSE(batch_->IsOpen());
  EXPECT_EQ(host_.errors, QStringList{"Occorre installare sulla macchina corrente: Jre 1.3_13"});
  EXPECT_EQ(host_.openedDocuments, QStringList{ResolvePath(ProgramFolder + "/SetupJre.exe")});
}

TEST_F(GericoBatch, ATornResultFileWritesNothing) {
  // The two short lines take six characters with their line ends, which leaves 195 of the record.
  // The eleven digits at 191 need positions up to 201, so the first one missing is column 196.
  StubOutputs(stub_, {{"GEROUTAS.TXT", Lines({"1", "2", RecordOf({{1, "M"}, {191, "00000001000"}})}).left(201)}});
  batch_ = std::make_unique<TCalcGericoAS>(host_, LinkRunOf(quadro_), kTaxCode, "ROSSI SRL", 1);
  ASSERT_TRUE(Include("SG44U", 1));
  // A value that must survive: nothing of the broken record is applied, and since CloseAndCalc
  // still answers Ok, the error is what tells.
  quadro_.SetNumByName("RICRIF", 77);
  ASSERT_TRUE(batch_->CloseAndCalc("OK", quadro_).Ok());
  ASSERT_EQ(host_.errors.size(), 1);
  EXPECT_TRUE(host_.errors[0].startsWith("Errore durante la lettura dei dati del calcolo: ")) << host_.errors[0].toStdString();
  EXPECT_TRUE(host_.errors[0].endsWith("GEROUTAS.TXT, riga 3, colonna 196")) << host_.errors[0].toStdString();
  EXPECT_EQ(quadro_.GetNumByName("RICRIF"), 77);
}

}  // namespace
}  // namespace crv
