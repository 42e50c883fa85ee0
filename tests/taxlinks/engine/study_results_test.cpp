/*
 * Reads calculation results back into named fields and prints them in a report. The layout lines
 * say where each # field lies, and StudyResultReader takes it by position from an S record or by
 * its six-character code from T records. ReadGericoResults checks a whole output file, picks the
 * records that suit the model year and derives the overall marks. AppendOutcomeReport then formats
 * the fields together with the raw R record of year 2000.
 */
#include "taxlinks/engine/study_results.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/clock.h"
#include "platform/codepage.h"
#include "taxlinks/engine/fake_study_fields.h"

namespace crv {
namespace {

using test::FakeStudyFields;
using test::RecordOf;

// Keeps the lines in order, since a sign or FLAG.CALC line changes how later lines are read.
SectorStudyLayout Layout(const QStringList& lines) {
  SectorStudyLayout layout;
  for (const QString& l : lines) layout << ParseLayoutLine(l);
  return layout;
}

TEST(StudyResults, PositionalResults) {
  FakeStudyFields q;
  StudyResultReader reader(q);
  const QString record = RecordOf({{1, "S"}, {10, "00012345"}, {20, "1"}, {21, "00001250"}, {30, "00000700"},
                                   {40, "0"}, {41, "3"}, {42, "0"}, {43, " ab "}, {50, "xx"}});
  // /00 and /SEGNO divide by 100: 00012345 becomes 123,45, and 00001250 after sign 1 becomes
  // -12,5. In the outcome codes 0 means CONGRUO or SI, and 3 already counts as NON CONGRUO. An N
  // field that is not a number reads as 0, while AN text keeps its blanks.
  reader.ReadSResultRecord(record, Layout({"10,8,N,#RICRIF/00", "20,1,N,#SEGNO_VAL", "21,8,N,#V1/SEGNO",
                                           "30,8,N,#V2/SEGNO", "40,1,N,#ESITO/ESITO", "41,1,N,#E2/ESITO",
                                           "42,1,N,#F/SI", "43,4,AN,#T", "50,2,N,#NN", "1,1,AN,#"}));
  EXPECT_EQ(q.values["RICRIF"], "123,45");
  EXPECT_EQ(q.values["V1"], "-12,5");
  EXPECT_EQ(q.values["V2"], "7");  // the sign served only the first
  EXPECT_EQ(q.values["ESITO"], "CONGRUO");
  EXPECT_EQ(q.values["E2"], "NON CONGRUO");
  EXPECT_EQ(q.values["F"], "SI");
  EXPECT_EQ(q.values["T"], " ab ");
  EXPECT_EQ(q.values["NN"], "0");
  FakeStudyFields untouched;
  StudyResultReader other(untouched);
  // A record that does not start with S must be ignored, without even empty values being written.
  other.ReadSResultRecord(RecordOf({{1, "T"}}), Layout({"10,8,N,#RICRIF/00"}));
  EXPECT_EQ(untouched.writes, 0);
}

TEST(StudyResults, CodedResults) {
  FakeStudyFields q;
  q.values["AMOUNT"] = "99";
  StudyResultReader reader(q);
  // FLAG.CALC marks only the lines after it; a code inside another value
  // is found there first.
  const QString text = "T" + QString("ESIT01          1SIAA01          1SEGN01          1VALUE1   00001250") +
                       "FLAG01          1ESIT02          0SIAA02          0CODEIN     VAL003" + "VAL003        42";
  // The MISS codes are not in the text, so each gets a default: 0 for a number, CONGRUO, SI, or
  // empty text. After FLAG01 the same 0 that would mean CONGRUO or SI gives CON ERRORI and an
  // empty value. VAL003 is first met inside CODEIN's value, where the next item's code follows
  // instead of a number.
  reader.ReadTResultRecords(text, Layout({"ESIT01,1,N,#E1/ESITO", "SIAA01,1,N,#S1/SI", "SEGN01,1,N,#SEGNO_VAL",
                                          "VALUE1,8,N,#V1/SEGNO", "MISS01,8,N,#AMOUNT", "MISS02,1,N,#E0/ESITO",
                                          "MISS03,1,N,#S0/SI", "MISS04,5,AN,#TX", "FLAG01,1,N,#FLAG.CALC",
                                          "ESIT02,1,N,#E2/ESITO", "SIAA02,1,N,#S2/SI", "VAL003,3,N,#V3",
                                          "BOX001,1,N,#B/X1"}),
                            true);
  EXPECT_EQ(q.values["E1"], "NON CONGRUO");
  EXPECT_EQ(q.values["S1"], "NO");
  EXPECT_EQ(q.values["V1"], "-12,5");
  EXPECT_EQ(q.values["AMOUNT"], "0");
  EXPECT_EQ(q.values["E0"], "CONGRUO");
  EXPECT_EQ(q.values["S0"], "SI");
  EXPECT_EQ(q.values["TX"], "");
  EXPECT_EQ(q.values["FLAG.CALC"], "1");
  EXPECT_EQ(q.values["E2"], "CON ERRORI");
  EXPECT_EQ(q.values["S2"], "");
  EXPECT_EQ(q.values["V3"], "0");  // the first occurrence is inside CODEIN's value
  EXPECT_EQ(q.values["B"], "");
  EXPECT_TRUE(reader.ErrorMark());
  FakeStudyFields passed;
  passed.values["AMOUNT"] = "99";
  StudyResultReader strict(passed);
  // With the last argument false a missing code leaves the old value, 99, where the call above
  // reset it to 0.
  strict.ReadTResultRecords("T", Layout({"MISS01,8,N,#AMOUNT"}), false);
  EXPECT_EQ(passed.values["AMOUNT"], "99");
}

TEST(StudyResults, CoherenceNeedsOneFilledAndNoNo) {
  const struct {
    QStringList values;
    // An empty set is not coherent, and one NO outweighs any SI. The last row has its only SI in
    // seventh place, so gaps must not end the search.
    bool coherent;
  } cases[] = {{{}, false}, {{"SI"}, true}, {{"SI", "", "NO"}, false}, {{"", "", "", "", "", "", "SI"}, true}};
  for (const auto& c : cases) {
    FakeStudyFields q;
    for (int i = 0; i < c.values.size(); ++i) q.values[QStringLiteral("IR.COER.0%1").arg(i + 1)] = c.values[i];
    EXPECT_EQ(AllCoherent(q, "IR.COER."), c.coherent) << c.values.join(',').toStdString();
  }
}

class GericoOutput : public ::testing::Test {
 protected:
  // Cuts each record to 1898 characters and adds the line end, giving lines of 1900. Shorter
  // records are not padded, which is how the damaged files below are made. The file closes as f
  // goes out of scope, before the test reads it.
  QString Write(const QStringList& records) {
    const QString path = dir.filePath("GERICOUT.TXT");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& r : records) f.write(EncodeText(r.left(1898) + "\r\n"));
    return path;
  }
  QTemporaryDir dir;
  ScopedClock clock{QDateTime(QDate(2011, 5, 20), QTime(9, 30, 15))};
};

TEST_F(GericoOutput, ReadByModelYear) {
  const QString s = RecordOf({{1, "S"}, {10, "00001000"}, {20, "0"}});
  const QString t = RecordOf({{1, "T"}, {102, "COER01         SICOER02         SINECO01         NO"}});
  const SectorStudyLayout sLines = Layout({"10,8,N,#RICRIF", "20,1,N,#ESITO/ESITO"});
  const SectorStudyLayout tLines = Layout({"COER01,2,AN,#IR.COER.01", "COER02,2,AN,#IR.COER.02",
                                           "NECO01,2,AN,#NE.COER.01", "NRCO01,2,AN,#NR.COER.01"});
  const struct {
    const char* year;
    const char* ricrif;
    // A null pointer means the field was not written at all, which the default "none" reveals; an
    // empty string means it was written empty. The same T record gives COERENTE only in the 2009
    // row.
    const char* congruo;
    const char* coerente;
    const char* nrCoerente;
  } cases[] = {{"2002", "1000", nullptr, nullptr, nullptr},
               {"2008", "1000", "X", "", ""},
               {"2009", "1000", "X", "X", ""}};
  for (const auto& c : cases) {
    FakeStudyFields q;
    q.run.modelYear = QLatin1String(c.year);
    ASSERT_TRUE(ReadGericoResults(Write({RecordOf({{1, "0"}}), s, t}), q, sLines, tLines, nullptr).Ok()) << c.year;
    EXPECT_EQ(q.values["RICRIF"], c.ricrif) << c.year;
    EXPECT_EQ(q.values["ELAB.DATA"], "20052011");
    EXPECT_EQ(q.values["ELAB.ORA"], "09:30:15");
    EXPECT_EQ(q.values.value("CONGRUO", "none"), c.congruo ? c.congruo : "none") << c.year;
    EXPECT_EQ(q.values.value("COERENTE", "none"), c.coerente ? c.coerente : "none") << c.year;
    EXPECT_EQ(q.values.value("NR.COERENTE", "none"), c.nrCoerente ? c.nrCoerente : "none") << c.year;
  }
  FakeStudyFields q;
  q.run.modelYear = QStringLiteral("2000");
  QString report;
  // For year 2000 the R record is handed back as raw text, and the S record is not read into the
  // fields.
  ASSERT_TRUE(ReadGericoResults(Write({"0", s, RecordOf({{1, "R"}, {801, "0"}})}), q, sLines, tLines, &report).Ok());
  EXPECT_EQ(report.mid(800, 1), "0");
  EXPECT_FALSE(q.values.contains("RICRIF"));
}

TEST_F(GericoOutput, DamagedFilesWriteNothing) {
  const SectorStudyLayout sLines = Layout({"10,8,N,#RICRIF"});
  const SectorStudyLayout tLines = Layout({"COER01,2,AN,#IR.COER.01"});
  const struct {
    QStringList records;
    const char* where;
  } cases[] = {
      {{RecordOf({{1, "0"}})}, "riga 2"},
      {{"0", "S 1"}, "riga 2, colonna 4"},
      {{"0", RecordOf({{1, "S"}, {5, QString(QChar(1))}})}, "riga 2, colonna 5"},
      {{"0", RecordOf({{1, "S"}}), "T12"}, "riga 3, colonna 4"},
  };
  // The cases are a missing second line, a line ending too early, and a control character; the
  // column named is the first bad one, so the three characters of T12 give colonna 4. In that case
  // a good S record comes first, yet no write is allowed: the whole file must be checked before
  // any field is set.
  for (const auto& c : cases) {
    FakeStudyFields q;
    q.run.modelYear = QStringLiteral("2009");
    const Outcome read = ReadGericoResults(Write(c.records), q, sLines, tLines, nullptr);
    ASSERT_FALSE(read.Ok()) << c.where;
    EXPECT_TRUE(read.Message().startsWith("Errore durante la lettura del file di dati del calcolo")) << c.where;
    EXPECT_TRUE(read.Message().contains("GERICOUT.TXT")) << c.where;
    EXPECT_TRUE(read.Message().endsWith(QLatin1String(c.where))) << read.Message().toStdString();
    EXPECT_EQ(q.writes, 0) << c.where;
  }
}

TEST(OutcomeReport, IndexNamesByQuadro) {
  // Case does not matter, and unused places stay as empty strings. The final letter does count:
  // SG61H has two names and SG61I none.
  EXPECT_EQ(ReportIndexNames("sm05u"),
            QStringList({"Rotazione di magazzino", "Ricarico", "Produttività per addetto"}));
  EXPECT_EQ(ReportIndexNames("SG44U"), QStringList({"Produttività teorica annuale per addetto", "", ""}));
  EXPECT_EQ(ReportIndexNames("SD07C"), QStringList({"Rotazione di magazzino", "Rendimento per addetto", ""}));
  EXPECT_EQ(ReportIndexNames("SG61H"), QStringList({"Resa del capitale", "Resa oraria", ""}));
  EXPECT_EQ(ReportIndexNames("SG69E"), QStringList({"Redditività", "Rendimento per addetto", ""}));
  EXPECT_EQ(ReportIndexNames("SG61I"), QStringList({"", "", ""}));
}

TEST(OutcomeReport, LinesOfTheYear2000Report) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ESITO.TXT");
  FakeStudyFields q("SD04B", "2000");
  q.values = {{"ELAB.DATA", "20052011"}, {"ELAB.ORA", "09:30:15"}, {"RICRIF", "1500"}, {"ALIME", "12,5"},
              {"ESITO", "NON CONGRUO"}};
  // Amounts carry two implied decimals, so 00001250 prints as 12,50. The second group repeats the
  // first 27 characters later, with its mark at 828. The blanks at 838 print as 0,00, and the mark
  // 1 makes the whole result not coherent.
  const QString report = RecordOf({{801, "0"},   {803, "00001250"}, {811, "00010000"}, {819, "00020000"},
                                   {828, "1"},   {830, "00000030"}, {846, "00000009"}});
  bool coherent = true;
  ASSERT_TRUE(AppendOutcomeReport(path, q, report, &coherent).Ok());
  EXPECT_FALSE(coherent);
  QString text;
  ASSERT_TRUE(ReadTextFile(path, text));
  const QStringList lines = text.split("\r\n");
  EXPECT_EQ(lines[1], "Elaborazione del: 20/05/2011 delle ore: 09:30:15");
  EXPECT_EQ(lines[3], "*************** ESITO DEL CALCOLO **************");
  EXPECT_TRUE(lines[5].startsWith("Ricavo puntuale di riferimento  ")) << lines[5].toStdString();
  EXPECT_TRUE(lines[5].endsWith("  1.500,00")) << lines[5].toStdString();
  EXPECT_TRUE(lines[9].endsWith("12,50")) << lines[9].toStdString();
  EXPECT_EQ(lines[16], "Congruità" + QString(27, QLatin1Char(' ')) + "NON CONGRUO");
  EXPECT_EQ(lines[22], "---------------------------  ----------  ----------  ----------  ------------");
  EXPECT_EQ(lines[24], "Resa del capitale                 12,50      100,00      200,00  COERENTE    ");
  EXPECT_EQ(lines[26], "Produttività per addetto           0,30        0,00        0,09  NON COERENTE");
}

}  // namespace
}  // namespace crv
