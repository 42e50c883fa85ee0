/*
 * Runs the calculations for tax returns held in a file of 1900-character records. The reader walks
 * the return, code maps from the struct folder name its values, and a stub in place of the real
 * calculator or engine supplies the answer. Results come back as NAME.n entries in a string list,
 * where n is the number of the module, while the host supplies typed input and collects prompts
 * and errors. The tests check the input written for the calculator as well as the results.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "taxlinks/engine/gerico_calc.h"
#include "taxlinks/engine/link_run.h"
#include "taxlinks/engine/name_values.h"
#include "taxlinks/engine/param_fixture.h"
#include "taxlinks/engine/study_records.h"
#include "taxlinks/engine/telematic_calc.h"
#include "taxlinks/engine/telematic_fixture.h"
#include "taxlinks/engine/telematic_host.h"
#include "taxlinks/engine/telematic_reader.h"
#include "taxlinks/engine/telematic_records.h"

namespace crv::test {
namespace {

const QString kTaxCode = QStringLiteral("RSSMRA70A01H501U");
// Texts of a return are left-aligned in their 16 characters.
QString Activity(const QString& code) { return code.leftJustified(16); }

TEST(TelematicRecordTest, FieldsFollowTheNumberRules) {
  struct Case {
    const char* value;
    const char* type;
    int length;
    bool convert;
    const char* expected;
  };
  // With convert on, an amount in euro becomes thousands of lire: 1000 gives 1936. An eleven-digit
  // value passes unchanged, and a longer one keeps its last eleven digits. In fields of one
  // character a small x or an A gives 1, unlike PutRecordField, which gives 0 for a small x.
  const Case cases[] = {
      {"1000", "N", 11, true, "00000001936"},        {"1000", "N", 11, false, "00000001000"},
      {"12345678901", "N", 11, true, "12345678901"}, {"0", "N", 11, true, "00000000000"},
      {"1234567890123", "N", 11, false, "34567890123"}, {"x", "N", 1, false, "1"},
      {" ", "X", 1, false, "0"},                      {"A", "X", 1, false, "1"},
      {"ROSSI", "AN", 8, true, "ROSSI   "},            {"", "N", 4, true, "0000"},
  };
  for (const Case& c : cases) {
    QString record = BlankStudyRecord();
    PutTelField(record, QLatin1String(c.value), 10, QLatin1String(c.type), c.length, c.convert);
    EXPECT_EQ(record.mid(9, c.length), QLatin1String(c.expected)) << c.value << " " << c.type;
    EXPECT_EQ(record.size(), 1900);
  }
  EXPECT_DOUBLE_EQ(ThousandLireToEuro(1936), 999.86);
  EXPECT_DOUBLE_EQ(EuroToThousandLire(1000), 1936);
}

TEST(TelematicRecordTest, StudyResultsByYearAndActivity) {
  QString result(1898, ' ');
  auto put = [&](int position, const QString& text) { result.replace(position - 1, text.size(), text); };
  put(90, "60250");
  put(413, "00000000111");
  put(435, "00000000222");
  put(757, "1");
  put(759, "1");
  put(784, "1");
  put(786, "1");
  struct Case {
    const char* yy;
    const char* reference;
    const char* coherent;
  };
  // Year 02 takes the reference revenue from 435 and year 01 from 413, so different numbers there
  // show which was read. For 05 only the study name is stored. The last argument, 2, becomes the
  // suffix.
  for (const Case& c : {Case{"02", "00000000222", "2"}, Case{"01", "00000000111", "2"}, Case{"05", nullptr, nullptr}}) {
    QStringList studies;
    ReadStudyResult(result, QLatin1String(c.yy), studies, "SG44U", 2);
    EXPECT_EQ(ListValue(studies, "STUDIO.2"), "SG44U");
    if (!c.reference) {
      EXPECT_EQ(studies.size(), 1);
      continue;
    }
    EXPECT_EQ(ListValue(studies, "CODATT.2"), "60250") << c.yy;
    EXPECT_EQ(ListValue(studies, "RICAVO.RIF.2"), QLatin1String(c.reference)) << c.yy;
    EXPECT_EQ(ListValue(studies, "COERENTE.2"), QLatin1String(c.coherent)) << c.yy;
  }
}

// A return on disk with the stub calculator and engine of the tests.
class ReturnCalcTest : public ParamWorkstation {
 protected:
  // The reader gets the same folder that Struct() uses, so the maps a test writes are the ones it
  // finds.
  void SetUp() override {
    ParamWorkstation::SetUp();
    structFolder_ = ProgramFolder + QStringLiteral("/struct");
    reader_.structFolder = structFolder_;
  }
  // The run of the test's quadro.
  LinkRun Run() const { return LinkRunOf(quadro_); }
  // A second call in one test replaces the return under the same name. ASSERT_TRUE leaves only
  // this helper on failure, not the test.
  void OpenReturn(const QStringList& records) {
    WriteTelFile(DataRoot + "/ritorno.txt", records);
    ASSERT_TRUE(reader_.Open(DataRoot + "/ritorno.txt").Ok());
  }
  QString Struct(const QString& name) const { return structFolder_ + QLatin1Char('/') + name; }

  TelematicHost host;
  TelematicReader reader_;
  QString structFolder_;
};

TEST_F(ReturnCalcTest, MissingActivityIsAskedAndTheQuadroComputed) {
  reader_.modelKind = "UNI";
  OpenReturn({ARecord("UNI", "02"), BRecord(kTaxCode),
              DataRecord('C', kTaxCode, "00000001", {{"RF002001", "1000"}, {"RF003001", "250"}}), ZRecord()});
  WriteLines(Struct("PUNI02RF.TXT"), {"RF002001=PA5", "RF003001=ADEGUAMENTO"});
  CalculatorAnswers(ResultArea({{388, "2000"}, {481, "00000001936"}, {525, "1"}}));
  host.inputs << "74123";
  QStringList params;
  // 3800 is where the C record starts, after the A and B records of 1900 each. That record has no
  // activity code, so the host is asked and its 74123 is used.
  CalcReturnParameters(reader_, "UNI02", kTaxCode, 3800, "3", "12", true, params, host, Run());
  EXPECT_EQ(host.prompts, QStringList{"Calcolo parametri|Non trovo codice attività nel telematico (F)"});
  EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
  EXPECT_EQ(ListValue(params, "CODATT.1"), "74123");
  EXPECT_EQ(ListValue(params, "PERCIVA.1"), "20");
  // The calculator answers in thousands of lire, and 1936 of them are 999,86 euro.
  EXPECT_EQ(ListValue(params, "TOT.RICAVI.1"), "999,86");
  EXPECT_EQ(ListValue(params, "CONGRUO.1"), "X");
  EXPECT_EQ(ListValue(params, "ADEGUAMENTO.1"), "250");
  EXPECT_EQ(ListValue(params, "PRO.1"), "");
  const QString record = InputRecord();
  EXPECT_EQ(record.mid(16, 10), "741232740F");
  EXPECT_EQ(record.mid(26, 11), "00000001936");
  EXPECT_EQ(record.mid(268, 5), "00123");
  EXPECT_FALSE(reader_.euroReturn);
  // The call leaves the reader at the start with euroReturn off, so a caller that goes on reading
  // must seek first.
  EXPECT_EQ(reader_.Position(), 0);
  QString kept;
  ASSERT_TRUE(ReadTextFile(OperatorConfigFolder + "/VALPAR-F01.TXT", kept));
  // The kept values are those of the return itself, before the conversion to lire.
  EXPECT_EQ(kept, "PA5=1000\r\nADEGUAMENTO=250\r\n");
}

// Year 99 of model U50: RF only from a C record whose RP001003 names an
// RA module; the missing code map is reported and the calculation goes on.
TEST_F(ReturnCalcTest, OlderReturnsTakeTheModuleFromTheirValues) {
  reader_.modelKind = "U50";
  OpenReturn({ARecord("U50", "99"), BRecord(kTaxCode),
              DataRecord('C', kTaxCode, "00000001", {{"RP001002", Activity("52110")}, {"RP001003", Activity("RA05")}}), ZRecord()});
  CalculatorAnswers(ResultArea({}));
  QStringList params;
  CalcReturnParameters(reader_, "U5099", kTaxCode, 3800, "", "", false, params, host, Run());
  ASSERT_EQ(host.errors.size(), 1);
  EXPECT_TRUE(host.errors.first().startsWith("File mancante: ")) << host.errors.first().toStdString();
  EXPECT_TRUE(host.errors.first().endsWith("PU5099RF.TXT"));
  EXPECT_EQ(ListValue(params, "CODATT.1"), "52110");
  EXPECT_EQ(InputRecord().mid(16, 10), "521102750A");
  EXPECT_TRUE(QFile::exists(OperatorConfigFolder + "/VALPAR-F05.TXT"));

  // The host gathers errors across calls, so they are cleared before the second return. RX01 names
  // no RA module, so nothing is computed and one error remains.
  host.errors.clear();
  OpenReturn({ARecord("U50", "99"), BRecord(kTaxCode),
              DataRecord('C', kTaxCode, "00000001", {{"RP001002", Activity("52110")}, {"RP001003", Activity("RX01")}}), ZRecord()});
  params.clear();
  CalcReturnParameters(reader_, "U5099", kTaxCode, 3800, "", "", false, params, host, Run());
  EXPECT_EQ(host.errors, QStringList{"Dichiarazione soggetta a parametri ma non trovo i dati: " + kTaxCode});
  EXPECT_TRUE(params.isEmpty());
}

TEST_F(ReturnCalcTest, FailedQuadroIsWarnedAndTheNextComputed) {
  reader_.modelKind = "U61";
  OpenReturn({ARecord("U61", "02"), BRecord(kTaxCode),
              DataRecord('C', kTaxCode, "00000003", {{"RF001001", Activity("52110")}, {"RG001001", Activity("60250")}}), ZRecord()});
  CalculatorAnswers(ResultArea({}), "mismatch");
  QStringList params;
  CalcReturnParameters(reader_, "U6102", kTaxCode, 3800, "", "", false, params, host, Run());
  EXPECT_EQ(InputRecord().mid(21, 5), "2761I");
  // One failed quadro must not stop the next: RF and RG each report a missing map and then a
  // warning, which puts the warnings at 1 and 3.
  ASSERT_EQ(host.errors.size(), 4);  // two missing maps, two warnings
  EXPECT_EQ(host.errors.at(1), "Non è stato possibile calcolare i parametri per quadro RF Mod. 03 Cod.Attività: 52110");
  EXPECT_EQ(host.errors.at(3), "Non è stato possibile calcolare i parametri per quadro RG Mod. 03 Cod.Attività: 60250");
  EXPECT_TRUE(params.isEmpty());
}

// A year-01 study: header, S record, the two T records of the same
// activity and key, trailer; the record count 5 in header and trailer.
TEST_F(ReturnCalcTest, SectorStudyWritesTheEngineInputAndReadsItsResult) {
  const QString engine = DataRoot + "/geri2001";
  LinkRun run = Run();
  run.geriFolder = engine;
  run.geriLinkFolder = OperatorConfigFolder;
  const QString stub = engine + "/jre/bin/jre";
  // QFile::copy creates no folders, so the path has to exist first.
  QDir().mkpath(QFileInfo(stub).path());
  ASSERT_TRUE(QFile::copy(QStringLiteral(GERICO_STUB_PATH), stub));
  // 1898 characters plus the line end make one record. Offset 412 is position 413, where year 01
  // looks for the reference revenue.
  QString result(1898, ' ');
  result.replace(89, 5, "52110");
  result.replace(412, 11, "00000012345");
  WriteBytes(engine + "/jre/bin/stub-out/GERICOUT.TXT", EncodeText(result + "\r\n"));
  // The study is chosen by activity code, so 52110 must pass over the first line and give SG44U.
  WriteLines(Struct("STUDI01.TEL"), {"99999 XX000.txt", "52110 SG44U.txt"});
  WriteLines(Struct("SUNI01RF.TXT"), {"RF001001=F14", "AB0001=F07"});

  const QString s = TelRecord('S', {{2, kTaxCode}, {90, "52110"}, {95, "2001"}, {99, "01"}, {101, "02"},
                                    {165, "ROSSI SRL"}});
  auto t = [&](const QString& activity, const QString& key, const QString& value) {
    return DataRecord('T', kTaxCode, "00000001", {{"AB0001", value}}, activity, key);
  };
  OpenReturn({ARecord("UNI", "01"), BRecord(kTaxCode),
              DataRecord('C', kTaxCode, "00000001", {{"RF001001", "700"}}), s, t("52110", "01", "5"),
              t("52110", "01", "6"), t("52110", "02", "7"), ZRecord()});
  // A, B and C take 5700 characters, so Next() reads the S record, which the study call expects to
  // be handed.
  ASSERT_TRUE(reader_.Seek(5700).Ok());
  bool atEnd = false;
  ASSERT_TRUE(reader_.Next(&atEnd).Ok());
  QString record = reader_.Record();
  QString code;
  QStringList studies;
  ASSERT_TRUE(RunReturnSectorStudy(reader_, record, "01", 3800, &code, 1, studies, host, run))
      << host.errors.join('\n').toStdString();
  EXPECT_EQ(code, "SG44U");
  EXPECT_EQ(record, result);
  // The T records were read on the way, yet the reader is put back to where the caller had left
  // it.
  EXPECT_EQ(reader_.Position(), 7600);  // just after the S record
  EXPECT_EQ(ListValue(studies, "F14.1"), "700");
  // Both T records with key 01 carry AB0001, and the list holds the first value, 5.
  EXPECT_EQ(ListValue(studies, "F07.1"), "5");
  EXPECT_EQ(ListValue(studies, "PRO.1"), "");

  QString input;
  ASSERT_TRUE(ReadTextFile(OperatorConfigFolder + "/DATISET.TXT", input));
  // The T record with key 02 belongs to another study and must stay out, which leaves five records
  // of the seven or more in the return.
  ASSERT_EQ(input.size(), 5 * 1900);
  const QStringList kinds = {"0", "S", "T", "T", "9"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(input.mid(i * 1900, 1), kinds[i]) << i;
  EXPECT_EQ(input.mid(77, 8), "00000005");
  EXPECT_EQ(input.mid(4 * 1900 + 77, 8), "00000005");
  EXPECT_EQ(input.mid(1, 9), "ROSSI SRL");
  // Record 3 is the second T. Its first item has the code at offset 100 and eleven places of value
  // from 106, where the 6 stands on the right behind blanks.
  EXPECT_EQ(input.mid(1900 * 3 + 106, 11), "          6");
}

}  // namespace
}  // namespace crv::test
