/*
 * Checks the 600-character input record that BuildParamRecord composes, and whole runs of
 * CalcParametri, from that record through the stub calculator to the values stored in the quadro.
 * The expected record is built from tables of rows, and DistinctValues supplies both the quadro's
 * contents and the expected digits, so a cell read from the wrong field shows up as a wrong
 * number. A run test opens the quadro, sets the model year and prepares the stub's answer before
 * it calls CalcParametri, because the stub takes its answer from files already on disk.
 */
#include <QDate>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <cmath>

#include "common/model_year.h"
#include "data/named_lock.h"
#include "platform/held_file.h"
#include "taxlinks/engine/param_calc.h"
#include "taxlinks/engine/param_fixture.h"

namespace crv::test {
namespace {

// The calculator's record row by row: "positions|length|type|cells" with
// one cell per column (740 kind 2, 750/761 kind 2, 760, 740 kind 1,
// 750/761 kind 1; the VAT area: kind 2, kind 1 before 2006, kind 1 from
// 2006). A cell is a field ("*": read in lire from a euro quadro), "0"
// (zeros), "$" (the amount input) or " " (one blank).
const char* const kFrom2009[] = {
    "27-37|11|N|P1*,P1*,P1*,Q1*,Q1*",
    "38-48|11|N|P9*,P9*,P9*,Q2*,Q2*",
    "49-59|11|N|P5*,P5*,P5*,0,0",
    "60-70|11|N|P10*,P10*,P10*,0,0",
    "71-81|11|N|P11*,P11*,P11*,Q7*,Q7*",
    "82-92|11|N|P12*,P12*,P12*,Q8*,Q8*",
    "93-103|11|N|P15*,P15*,P15*,Q9*,Q9*",
    "104-114|11|N|P13*,P14*,P14*,Q6*,Q6*",
    "115-125|11|N|P14*,P18*,P18*,Q5*,Q5*",
    "126-136|11|N|P18*,P19*,P19*,Q3*,Q3*",
    "137-147|11|N|P19*,P20*,P20*,0,0",
    "148-158|11|N|P20*,0,0,0,0",
    "159-169|11|N|0,P21*,P21*,0,0",
    "170-180|11|N|P21*,P22*,P22*,Q10*,Q10*",
    "181-191|11|N|P22*,P23*,P23*,Q11*,Q11*",
    "192-202|11|N|P23*,P24*,P24*,0,0",
    "203-213|11|N|P24*,P24.1*,P24.1*,0,0",
    "214-224|11|N|P24.1*,P7*,P7*,0,0",
    "225-235|11|N|P7*,P8*,P8*,0,0",
    "236-246|11|N|P8*,P3*,P3*,0,0",
    "247-257|11|N|P3*,P4*,P4*,0,0",
    "258-268|11|N|P4*,0,0,0,0",
    "269|1|X|P33,P33,P33,Q17,Q17",
    "270-272|3|N|GG.ATT,GG.ATT,GG.ATT,GG.ATT,GG.ATT",
    "273|1|N|STATUS.COD,STATUS.COD,STATUS.COD,STATUS.COD,STATUS.COD",
    "274-278|5|N|P14.1,P14.1,P14.1,0,0",
    "279-283|5|N|P13.1,P32,0,0,Q18",
    "284-288|5|N|0,P33,0,0,Q19",
    "289-293|5|N|0,P34,0,0,Q20",
    "294-298|5|N|0,P35,0,0,Q21",
    "299-309|11|N|P16*,P16*,P16*,Q4*,Q4*",
    "310-320|11|N|P17*,P17*,P17*,0,0",
};
// Rows must follow one another without gaps from 27 to 320, since ExpectedRecord appends them in
// order. Compared with the table from 2009, P21 is absent and P25 and P26 are present, so P22 in
// the first column stands at 159 instead of 181.
const char* const k2006To2008[] = {
    "27-37|11|N|P1*,P1*,P1*,Q1*,Q1*",
    "38-48|11|N|P9*,P9*,P9*,Q2*,Q2*",
    "49-59|11|N|P5*,P5*,P5*,0,0",
    "60-70|11|N|P10*,P10*,P10*,0,0",
    "71-81|11|N|P11*,P11*,P11*,Q7*,Q7*",
    "82-92|11|N|P12*,P12*,P12*,Q8*,Q8*",
    "93-103|11|N|P15*,P15*,P15*,Q9*,Q9*",
    "104-114|11|N|P13*,P14*,P14*,Q6*,Q6*",
    "115-125|11|N|P14*,P18*,P18*,Q5*,Q5*",
    "126-136|11|N|P18*,P19*,P19*,Q3*,Q3*",
    "137-147|11|N|P19*,P20*,P20*,0,0",
    "148-158|11|N|P20*,P22*,P22*,0,0",
    "159-169|11|N|P22*,P23*,P23*,0,0",
    "170-180|11|N|P23*,P24*,P24*,Q10*,Q10*",
    "181-191|11|N|P24*,P25*,P25*,Q11*,Q11*",
    "192-202|11|N|P25*,P26*,P26*,0,0",
    "203-213|11|N|P26*,P26.1*,P26.1*,0,0",
    "214-224|11|N|P26.1*,P7*,P7*,0,0",
    "225-235|11|N|P7*,P8*,P8*,0,0",
    "236-246|11|N|P8*,P3*,P3*,0,0",
    "247-257|11|N|P3*,P4*,P4*,0,0",
    "258-268|11|N|P4*,0,0,0,0",
    "269|1|X|P33,P33,P33,Q17,Q17",
    "270-272|3|N|GG.ATT,GG.ATT,GG.ATT,GG.ATT,GG.ATT",
    "273|1|N|STATUS.COD,STATUS.COD,STATUS.COD,STATUS.COD,STATUS.COD",
    "274-278|5|N|P14.1,P14.1,P14.1,0,0",
    "279-283|5|N|P13.1,P34,0,0,Q18",
    "284-288|5|N|0,P35,0,0,Q19",
    "289-293|5|N|0,P36,0,0,Q20",
    "294-298|5|N|0,P37,0,0,Q21",
    "299-309|11|N|P16*,P16*,P16*,Q4*,Q4*",
    "310-320|11|N|P17*,P17*,P17*,0,0",
};
// The first column has the amount input at 104, where the others have PA10.1, and from there its
// fields run one row later: PA11 is at 126 in the first column and at 115 in the second.
const char* const kBefore2006[] = {
    "27-37|11|N|PA5*,PA5*,PA5*,PA37*,PA37*",
    "38-48|11|N|PA7*,PA7*,PA7*,PA40.1*,PA40.1*",
    "49-59|11|N|PA3*,PA3*,PA3*,0,0",
    "60-70|11|N|PA8*,PA8*,PA8*,0,0",
    "71-81|11|N|PA9*,PA9*,PA9*,PA33*,PA33*",
    "82-92|11|N|PA15*,PA15*,PA15*,PA34*,PA34*",
    "93-103|11|N|PA16*,PA16*,PA16*,PA34.1*,PA34.1*",
    "104-114|11|N|$,PA10.1*,PA10.1*,PA35*,PA35*",
    "115-125|11|N|PA10*,PA11*,PA11*,PA36*,PA36*",
    "126-136|11|N|PA11*,PA11.1*,PA11.1*,PA30*,PA30*",
    "137-147|11|N|PA11.1*,PA11.2*,PA11.2*,0,0",
    "148-158|11|N|PA11.2*,PA13*,PA13*,0,0",
    "159-169|11|N|PA13*,PA14*,PA14*,0,0",
    "170-180|11|N|PA14*,PA14.1*,PA14.1*,PA44*,PA44*",
    "181-191|11|N|PA14.1*,PA1*,PA1*,PA31*,PA31*",
    "192-202|11|N|PA1*,PA2*,PA2*,0,0",
    "203-213|11|N|PA2*,PA2.1*,PA2.1*,0,0",
    "214-224|11|N|PA2.1*,PA4*,PA4*,0,0",
    "225-235|11|N|PA4*,PA4.1*,PA4.1*,0,0",
    "236-246|11|N|PA4.1*,PA6*,PA6*,0,0",
    "247-257|11|N|PA6*,PA6.1*,PA6.1*,0,0",
    "258-268|11|N|PA6.1*,0,0,0,0",
    "269|1|X|PA18.1,PA18.1,PA18.1,PA18.1,PA18.1",
    "270-272|3|N|PA18.3,PA18.3,PA18.3,PA18.3,PA18.3",
    "273|1|N|STATUS.COD,STATUS.COD,STATUS.COD,STATUS.COD,STATUS.COD",
    "274-278|5|N|MESI.ASS,MESI.ASS,MESI.ASS,0,0",
    "279-283|5|N|MESI.FAM,MESI.SOC1,0,0,MESI.SOC1",
    "284-288|5|N|0,MESI.SOC2,0,0,MESI.SOC2",
    "289-293|5|N|0,MESI.SOC3,0,0,MESI.SOC3",
    "294-298|5|N|0,MESI.SOC4,0,0,MESI.SOC4",
    "299-309|11|N|PA16.1*,PA16.1*,PA16.1*,PA30.1*,PA30.1*",
    "310-320|11|N|PA16.2*,PA16.2*,PA16.2*,0,0",
};
// Continues the record from 321 to 600 for whichever band came before. The columns differ in two
// rows: IVA.D is zeros in the third, and position 392, where a kind 2 result carries its sign, is
// blank in the first. The type "AN / N" there has no effect, because only "X" is tested for.
const char* const kVatArea[] = {
    "321-331|11|N|0,0,0",
    "332|1|X|IVA.ES,IVA.ES,IVA.ES",
    "333-343|11|N|IVA.A*,IVA.A*,IVA.A*",
    "344-354|11|N|IVA.B*,IVA.B*,IVA.B*",
    "355-365|11|N|IVA.C*,IVA.C*,IVA.C*",
    "366-376|11|N|IVA.D*,IVA.D*,0",
    "377-387|11|N|IVA.E*,IVA.E*,IVA.E*",
    "388-391|4|N|0,0,0",
    "392|1|AN / N| ,0,0",
    "393-524|132|N|0,0,0",
    "525-531|7|N|0,0,0",
    "532-533|2|N|0,0,0",
    "534|1|N|0,0,0",
    "535-578|44|N|0,0,0",
    "579-600|22|N|0,0,0",
};

// Every field the record reads, each with its own value: amounts read in
// lire get four digits, the others small numbers that fit their width.
QMap<QString, double> DistinctValues() {
  QMap<QString, double> values;
  int i = 0;
  const std::pair<const char* const*, size_t> tables[] = {{kFrom2009, std::size(kFrom2009)},
                                                          {k2006To2008, std::size(k2006To2008)},
                                                          {kBefore2006, std::size(kBefore2006)},
                                                          {kVatArea, std::size(kVatArea)}};
  for (const auto& [rows, count] : tables)
    for (size_t r = 0; r < count; ++r)
      for (QString cell : QString::fromLatin1(rows[r]).section('|', 3).split(',')) {
        const bool lire = cell.endsWith('*');
        if (lire) cell.chop(1);
        // The first sighting of a field fixes its value; later cells and later tables reuse it.
        // Zeros, the blank and the amount input are not fields and use up no number.
        if (cell.isEmpty() || cell == "0" || cell == "$" || cell == " " || values.contains(cell)) continue;
        ++i;
        // P1, the first field met, gets 1013 and Q1, the second, 1026. The step of 13 keeps
        // amounts apart after conversion and rounding too.
        values[cell] = lire ? 1000 + 13 * i : 100 + i;
      }
  // STATUS.COD has a single position, so a generated three-digit number would be cut to its first
  // digit. The fixed values here fit their widths exactly.
  values["STATUS.COD"] = 7;
  values["GG.ATT"] = 365;
  values["PA18.3"] = 123;
  return values;
}
// Fields the record reads as flags hold "X"; P33, also an amount of the
// newer tables, holds a number, which the flag writes as "0".
const QStringList kFlags = {"Q17", "PA18.1", "IVA.ES"};

struct Band {
  const char* modelYear;
  const char* const* rows;
  int count;
};

// The expected record, composed by position from the tables above.
QString ExpectedRecord(const Band& band, int column, int vatColumn, const QString& header, bool euro,
                       const QString& amount) {
  const QMap<QString, double> values = DistinctValues();
  // Padding the header to 26 characters makes the first table row start at position 27.
  QString record = header.leftJustified(26, ' ');
  auto place = [&](const QString& row, int c) {
    const QStringList parts = row.split('|');
    const int position = parts[0].section('-', 0, 0).toInt();
    const int length = parts[1].toInt();
    QString cell = parts[3].split(',').at(c);
    QString text;
    if (cell == " ") {
      text = " ";
    } else if (cell == "0") {
      text = QString(length, '0');
    } else if (cell == "$") {
      text = QString::number(euro ? std::llround(amount.toDouble() * 1.93627) : amount.toLongLong());
    } else if (parts[2] == "X") {
      text = kFlags.contains(cell) ? "1" : "0";
    } else {
      const bool lire = cell.endsWith('*');
      if (lire) cell.chop(1);
      const double v = values.value(cell);
      // The factor is thousands of lire per euro. In a euro year P1 = 1013 gives 1961.44 and is
      // written as 00000001961; in a lire year it stays 1013. Cells without an asterisk are not
      // converted in either case.
      text = QString::number(qint64(lire && euro ? std::llround(v * 1.93627) : v));
    }
    if (text != " ") text = text.rightJustified(length, '0').left(length);
    // Guards the tables themselves: a row that does not start where the record ends is reported by
    // its text. The assertion leaves only this lambda, so the row is skipped and the rows after it
    // are reported as well.
    ASSERT_EQ(record.size(), position - 1) << row.toStdString();
    record += text;
  };
  for (int i = 0; i < band.count; ++i) place(QString::fromLatin1(band.rows[i]), column);
  for (const char* row : kVatArea) place(QString::fromLatin1(row), vatColumn);
  return record;
}

class ParamRecordTest : public ParamWorkstation {
 protected:
  void OpenAllFields(const QString& year) {
    QList<QPair<QString, QString>> fields;
    const QMap<QString, double> values = DistinctValues();
    for (auto it = values.begin(); it != values.end(); ++it)
      if (!kFlags.contains(it.key())) fields << qMakePair(it.key(), QString::number(it.value()));
    for (const QString& flag : kFlags) fields << qMakePair(flag, QStringLiteral("X"));
    OpenQuadro(year, fields, kFlags);
  }
};

// Every position of the record, for each model-year band, each column and
// both currencies, against the tables.
TEST_F(ParamRecordTest, EveryPositionFollowsTheTables) {
  // An empty model year is expected to follow the table before 2006.
  const Band bands[] = {{"2010", kFrom2009, int(std::size(kFrom2009))},
                        {"2007", k2006To2008, int(std::size(k2006To2008))},
                        {"2005", kBefore2006, int(std::size(kBefore2006))},
                        {"", kBefore2006, int(std::size(kBefore2006))}};
  struct Column {
    const char* model;
    int kind;
    int column;
    const char* header;
  };
  // The last entry passes kind 0, which must give the same record as kind 2. Models 761 and 761X
  // are both written as 760I in the header, while 750B keeps its letter.
  const Column columns[] = {{"740", 2, 0, "740"},   {"750B", 2, 1, "750B"}, {"760", 1, 2, "760"},
                            {"740", 1, 3, "740"},   {"761X", 1, 4, "760I"}, {"761", 0, 1, "760I"}};
  for (const char* year : {"2001", "2011"}) {
    // One quadro holds the fields of all bands, so it is opened once per fiscal year and only the
    // model year changes between records.
    OpenAllFields(QLatin1String(year));
    const bool euro = QLatin1String(year) == QLatin1String("2011");
    for (const Band& band : bands)
      for (const Column& c : columns) {
        UseModelYear(QLatin1String(band.modelYear));
        const int kind = c.kind == 0 ? 2 : c.kind;
        // Kind 2 takes the first VAT column in every band. Otherwise the years are compared as
        // text: "2010" gives the third column, "2005" the second, and the empty year sorts before
        // "2006" and also gives the second.
        const int vat = kind == 2 ? 0 : QLatin1String(band.modelYear) >= QLatin1String("2006") ? 2 : 1;
        const QString header = QStringLiteral("RSSMRA70A01H501U52110") + QString::number(kind) + c.header;
        const QString expected = ExpectedRecord(band, c.column, vat, header, euro, "1000");
        QString record;
        ASSERT_TRUE(BuildParamRecord(quadro_, "RSSMRA70A01H501U", "52110", c.kind, c.model, "1000", &record));
        ASSERT_EQ(record.size(), 600);
        // Comparing one character at a time lets the failure name the exact position and show the
        // 20 characters that start there. The size is asserted first, so at(p) stays in range.
        for (int p = 0; p < 600; ++p)
          ASSERT_EQ(record.at(p), expected.at(p))
              << "anno fiscale " << year << ", anno modello '" << band.modelYear << "', modello " << c.model
              << " tipo " << c.kind << ", posizione " << p + 1 << ": " << record.mid(p, 20).toStdString();
      }
  }
}

TEST_F(ParamRecordTest, KindsAndModelsOutsideTheTablesWriteLess) {
  OpenAllFields("2011");
  UseModelYear("2010");
  QString record;
  EXPECT_FALSE(BuildParamRecord(quadro_, "CF", "1", 2, "76", "", &record));
  ASSERT_TRUE(BuildParamRecord(quadro_, "CF", "52110", 3, "740", "", &record));
  EXPECT_EQ(record.mid(21, 5), "3740 ");
  // Kind 3 has no column for model 740, so only the 26-character header is written and the other
  // 574 positions stay blank.
  EXPECT_EQ(record.mid(26), QString(574, ' '));
  ASSERT_TRUE(BuildParamRecord(quadro_, "CF", "52110", 3, "760", "", &record));
  // Model 760 has one column whatever the kind, so positions 27 to 320 are filled even for kind 3.
  // The VAT area does depend on the kind and stays blank from 321.
  EXPECT_NE(record.mid(26, 294), QString(294, ' '));
  EXPECT_EQ(record.mid(320), QString(280, ' '));
  // A 12-digit value keeps its first 11 characters.
  OpenQuadro("2001", {{"P1", "123456789012"}});
  ASSERT_TRUE(BuildParamRecord(quadro_, "CF", "52110", 2, "740", "", &record));
  EXPECT_EQ(record.mid(26, 11), "12345678901");
}

class ParamCalcTest : public ParamWorkstation {};

// The calculator's answer read back, in lire and in euro.
TEST_F(ParamCalcTest, ResultsComeBackIntoTheQuadro) {
  // 1950 at 388 has two implied decimals and reads as 19.5. The "-" at 392 applies to the amount
  // at 393 and not to the one at 404. The letters at 492 make that amount unreadable, and
  // MAGG.RICAVI must come back as 0.
  const QString results = ResultArea({{388, "1950"}, {392, "-"}, {393, "00000001000"}, {404, "00000000200"},
                                      {481, "00000005000"}, {492, "0000000ABCD"}, {525, "1"}, {527, "0"},
                                      {528, "1"}, {531, "2"}, {557, "00000000300"}});
  struct Case {
    const char* year;
    double costoVen, costoSer, ricavi, partUtili;
  };
  // Euro results are divided by 1.93627 and rounded to the nearest unit: 1000 gives 516.46 and so
  // 516, while 300 gives 154.94 and so 155.
  for (const Case& c : {Case{"2001", -1000, 200, 5000, 300}, Case{"2011", -516, 103, 2582, 155}}) {
    SCOPED_TRACE(c.year);
    // MAGG.RICAVI, ESCLUSA and MAG10 start filled, to show that a run overwrites old results and
    // takes away marks that no longer apply.
    OpenQuadro(c.year, {{"P1", "10"}, {"AL.MEDIA", ""}, {"COSTO.VEN", ""}, {"COSTO.SER", ""}, {"TOT.RICAVI", ""},
                        {"MAGG.RICAVI", "9"}, {"PART.UTILI", ""}, {"CONGRUO", ""}, {"ESCLUSA", "X"},
                        {"ERRATA", ""}, {"MAG10", "X"}, {"ELAB.DATA", ""}, {"ELAB.ORA", ""}},
               {"CONGRUO", "ESCLUSA", "ERRATA", "MAG10", "ELAB.DATA", "ELAB.ORA"});
    UseModelYear("2005");
    CalculatorAnswers(results);
    ASSERT_TRUE(CalcParametri(quadro_, "RSSMRA70A01H501U", "52110", 0, "740", "1000"));
    EXPECT_DOUBLE_EQ(quadro_.GetNumByName("AL.MEDIA"), 19.5);
    EXPECT_DOUBLE_EQ(quadro_.GetNumByName("COSTO.VEN"), c.costoVen);
    EXPECT_DOUBLE_EQ(quadro_.GetNumByName("COSTO.SER"), c.costoSer);
    EXPECT_DOUBLE_EQ(quadro_.GetNumByName("TOT.RICAVI"), c.ricavi);
    EXPECT_DOUBLE_EQ(quadro_.GetNumByName("MAGG.RICAVI"), 0);
    EXPECT_DOUBLE_EQ(quadro_.GetNumByName("PART.UTILI"), c.partUtili);
    EXPECT_EQ(quadro_.GetTextBySpec("CONGRUO"), "X");
    EXPECT_EQ(quadro_.GetTextBySpec("ESCLUSA"), "");
    EXPECT_EQ(quadro_.GetTextBySpec("ERRATA"), "X");
    EXPECT_EQ(quadro_.GetTextBySpec("MAG10"), "");
    EXPECT_EQ(quadro_.GetTextBySpec("ELAB.DATA"), QDate::currentDate().toString("ddMMyyyy"));
    // Position 104 carries the amount only for model 740 of kind 2 before 2006, hence model year
    // 2005 above; kind 0 counts as kind 2.
    EXPECT_FALSE(quadro_.GetTextBySpec("ELAB.ORA").isEmpty());
    // The amount input went in as thousands of lire.
    EXPECT_EQ(InputRecord().mid(103, 11), QLatin1String(c.year) == QLatin1String("2011") ? "00000001936" : "00000001000");
  }
  const QStringList calls = CalculatorCalls();
  ASSERT_GE(calls.size(), 2);
  // The calculator must be started in its own folder with the input file as its argument. The
  // folder is compared in canonical form, so a symbolic link in the temporary path makes no
  // difference.
  EXPECT_EQ(calls.at(0), "cwd=" + QDir(CalculatorFolder()).canonicalPath());
  EXPECT_EQ(calls.at(1), "arg=" + QDir::toNativeSeparators(InputFile()));
}

TEST_F(ParamCalcTest, KindOneIgnoresTheSignAndReadsItsOwnFields) {
  OpenQuadro("2001", {{"COMP.TER", ""}, {"COSTO.VEN", "5"}, {"COMPENSI", ""}, {"AL.MEDIA", "3"}});
  UseModelYear("2010");
  // The amount at 393 goes to COMP.TER for kind 1 and stays positive despite the "-" at 392.
  // COSTO.VEN, the kind 2 target, keeps its 5, while AL.MEDIA is overwritten for this kind too.
  CalculatorAnswers(ResultArea({{388, "0000"}, {392, "-"}, {393, "00000000042"}, {481, "00000000077"}}));
  ASSERT_TRUE(CalcParametri(quadro_, "CF", "1", 1, "750", ""));
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("COMP.TER"), 42);
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("COMPENSI"), 77);
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("COSTO.VEN"), 5);
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("AL.MEDIA"), 0);
}

// The calculation shows its window through the quadro's session, as every
// run of the links does, and closes it.
TEST_F(ParamCalcTest, TheRunIsShownOnTheSessionsProgressWindow) {
  QStringList shown;
  quadro_.Session().progress = test::RecordedProgress(shown);
  OpenQuadro("2001", {{"COMPENSI", ""}});
  UseModelYear("2010");
  CalculatorAnswers(ResultArea({{481, "00000000077"}}));
  ASSERT_TRUE(CalcParametri(quadro_, "CF", "1", 1, "750", ""));
  // The whole list is compared, so a window left open or a second step fails the test.
  EXPECT_EQ(shown, (QStringList{"apre Calcolo in corso ... 1", "passo  1", "chiude"}));
}

// What a run that goes wrong leaves: a message, no results, the
// calculator's list shown when it disagrees with itself.
TEST_F(ParamCalcTest, FailedRunsStoreNothing) {
  struct Case {
    const char* name;
    const char* control;
    bool broken, lockedElsewhere;
    const char* error;
    bool errorsShown;
  };
  const Case cases[] = {
      {"incoerente", "mismatch", false, false, "Parametri non calcolabili", true},
      {"non avviato", "", true, false, "Errore durante il calcolo", false},
      {"altra postazione", "", false, true, "Calcolo parametri in corso su un'altra postazione", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenQuadro("2001", {{"COSTO.VEN", "5"}, {"ELAB.DATA", ""}}, {"ELAB.DATA"});
    UseModelYear("2010");
    // Reinstalled for each case, because the broken one takes away the permission to run the
    // calculator.
    InstallCalculator(c.broken);
    CalculatorAnswers(ResultArea({{393, "00000001000"}}), QLatin1String(c.control));
    // An old error list is put in place, so the text checked below proves that the document shown
    // comes from this run.
    PutText(CalculatorFolder() + "/ERROR.TXT", "vecchio elenco\r\n");
    QFile::remove(CalculatorFolder() + "/stub-calls.txt");
    host_.errors.clear();
    host_.openedDocuments.clear();
    HeldFile other;
    if (c.lockedElsewhere) {
      ASSERT_TRUE(AcquireNamedLock("PARA2000", other, false));
    }
    // EXPECT rather than ASSERT, so that a failure here still reaches the release of the lock.
    EXPECT_FALSE(CalcParametri(quadro_, "CF", "1", 2, "740", ""));
    if (c.lockedElsewhere) ReleaseNamedLock("PARA2000", other, false);
    EXPECT_EQ(host_.errors, QStringList{QLatin1String(c.error)});
    // The stub's answer holds 1000 at 393, so a run that stored results before checking the
    // outcome would change this 5. The date must stay empty as well.
    EXPECT_DOUBLE_EQ(quadro_.GetNumByName("COSTO.VEN"), 5);
    EXPECT_EQ(quadro_.GetTextBySpec("ELAB.DATA"), "");
    if (c.errorsShown) {
      ASSERT_EQ(host_.openedDocuments.size(), 1);
      QString shown;
      ASSERT_TRUE(ReadTextFile(host_.openedDocuments.first(), shown));
      EXPECT_EQ(shown, "Errore di prova\r\n");
    }
    if (c.lockedElsewhere) {
      EXPECT_TRUE(CalculatorCalls().isEmpty());
    }
  }
}

// An outcome file left by an earlier run is never read: a calculator that
// writes none is taken as consistent.
TEST_F(ParamCalcTest, StaleOutcomeIsRemovedBeforeTheRun) {
  OpenQuadro("2001", {{"COSTO.VEN", ""}});
  UseModelYear("2010");
  // The stub is told to write no outcome, so if this file survived until the end of the run it
  // would be the one read.
  PutText(CalculatorFolder() + "/RESULT.OUT", "000001\r\n\r\n\r\n000000\r\n");
  CalculatorAnswers(ResultArea({{393, "00000000012"}}), "no-result");
  EXPECT_TRUE(CalcParametri(quadro_, "CF", "1", 2, "740", ""));
  EXPECT_DOUBLE_EQ(quadro_.GetNumByName("COSTO.VEN"), 12);
  EXPECT_TRUE(host_.errors.isEmpty()) << host_.errors.join('\n').toStdString();
}

TEST_F(ParamCalcTest, RefusesUnknownModelsAndQuadriWithoutProgram) {
  OpenQuadro("2001", {{"P1", "1"}});
  EXPECT_FALSE(CalcParametri(quadro_, "CF", "1", 2, "76", ""));
  EXPECT_FALSE(CalcParametri(quadro_, "CF", "1", 2, "770", ""));
  // Both refusals must come before any work: no input record is written and the calculator is not
  // started.
  EXPECT_FALSE(QFile::exists(InputFile()));
  EXPECT_TRUE(CalculatorCalls().isEmpty());
}

}  // namespace
}  // namespace crv::test
