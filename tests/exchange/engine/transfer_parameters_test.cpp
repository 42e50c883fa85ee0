// The transfer parameters file, the progressive, the period rules and the
// kinds' site rules.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "exchange/engine/transfer_parameters.h"
#include "platform/inifile.h"

namespace crv::test {
namespace {

// The bytes go to disk as given, with no text-mode translation, so the tests choose their own line
// ends (\r\n in one, \n in another). The file is closed when f goes out of scope on return, so the
// text is on disk before a caller reads the path.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& text) {
  const QString path = dir.filePath("0001.par");
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(text);
  return path;
}

TEST(TransferParameters, AMissingFileGivesTheDefaults) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("0001.par");
  // Nothing was written at this path. The second argument alone decides the default SEDE: "XX" for
  // CRVWIN, "00" for VIVURA.
  const TRecTrasfPar office = ReadTrasfPar(missing, "CRVWIN");
  EXPECT_EQ(office.SEDE, "XX");
  EXPECT_EQ(office.SCELTA, 0);
  EXPECT_FALSE(office.CheckFattAcq || office.CheckFattVen || office.CheckCorrisp || office.CheckMOVPRIMA);
  EXPECT_FALSE(office.DATA.isValid());
  EXPECT_EQ(ShownTransferProg(office.PROG), "00001");
  EXPECT_EQ(ReadTrasfPar(missing, "VIVURA").SEDE, "00");
}

TEST(TransferParameters, WrittenValuesReadBackAndOtherKeysStay) {
  QTemporaryDir dir;
  // MIA sits in a section the writer fills too, X in one of its own: writing the parameters must
  // keep both.
  const QString path = WriteFile(dir, "[IMPOSTAZIONI]\r\nMIA=tenuta\r\n[ALTRO]\r\nX=1\r\n");
  TRecTrasfPar p;
  p.STATO = 2;
  p.CODATT = "12345";
  p.SCELTA = 3;
  p.CheckFattAcq = p.CheckMOVPRIMA = true;
  p.SEDE = "S1";
  // The seconds are not zero, so a format that dropped them would fail the comparison of the whole
  // DATA below.
  p.DATA = QDateTime(QDate(2012, 2, 29), QTime(17, 5, 9));
  p.ANNO = "2012";
  p.PROG = "00007";
  p.TRIM = 1;
  p.MESE = 2;
  // ADATA stays unset on purpose: an invalid date is written as "0" and must read back invalid.
  p.DADATA = QDate(2012, 2, 1);
  p.SERVERIP = "10.0.0.1";
  p.PASSWORD = "segreta";
  ASSERT_TRUE(WriteTrasfPar(path, p));

  const TRecTrasfPar r = ReadTrasfPar(path, "VIVURA");
  EXPECT_EQ(r.STATO, 2);
  EXPECT_EQ(r.CODATT, "12345");
  EXPECT_EQ(r.SCELTA, 3);
  EXPECT_TRUE(r.CheckFattAcq && r.CheckMOVPRIMA);
  EXPECT_FALSE(r.CheckFattVen || r.CheckCorrisp);
  EXPECT_EQ(r.SEDE, "S1");
  EXPECT_EQ(r.DATA, p.DATA);
  EXPECT_EQ(r.PROG, "00007");
  EXPECT_EQ(r.DADATA, QDate(2012, 2, 1));
  EXPECT_FALSE(r.ADATA.isValid());
  EXPECT_EQ(r.SERVERIP, "10.0.0.1");
  EXPECT_EQ(r.PASSWORD, "segreta");
  // The accountant's office is "XX" whatever the file says.
  EXPECT_EQ(ReadTrasfPar(path, "CRVWIN").SEDE, "XX");

  // Read without ReadTrasfPar, as a writer and a reader that shared a wrong format would still
  // agree with each other.
  IniFile ini;
  ini.load(path);
  EXPECT_EQ(ini.readString("IMPOSTAZIONI", "MIA"), "tenuta");
  EXPECT_EQ(ini.readString("ALTRO", "X"), "1");
  EXPECT_EQ(ini.readString("LAST_TRASF", "DATA"), "29/02/2012 17:05:09");
  EXPECT_EQ(ini.readString("LAST_TRASF", "ADATA"), "0");
  EXPECT_EQ(ini.readString("IMPOSTAZIONI", "CheckFattAcq"), "1");
}

TEST(TransferParameters, BadValuesReadZeroAndLongTextsAreCut) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir,
                                 "[IMPOSTAZIONI]\nSCELTA=abc\nCODATT=1234567\nCheckFattVen=si\nSEDE=ABC\n"
                                 "[LAST_TRASF]\nDATA=2012-02-29 10:00:00\nDADATA=31/02/2012\nADATA=5/3/2012\n"
                                 "PROG=1234567\nOPER=ABCDE\nMESE=x\n[WEB_CORVELA]\nLOGIN=12345678901234567890\n");
  // Read as VIVURA, since CRVWIN gives "XX" whatever the file says and would hide the cut of SEDE
  // to two characters.
  const TRecTrasfPar r = ReadTrasfPar(path, "VIVURA");
  EXPECT_EQ(r.SCELTA, 0);
  EXPECT_EQ(r.CODATT, "12345");
  EXPECT_FALSE(r.CheckFattVen);
  EXPECT_EQ(r.SEDE, "AB");
  EXPECT_FALSE(r.DATA.isValid());  // another date format: no last transfer
  EXPECT_FALSE(r.DADATA.isValid());
  // Day first, and leading zeros are not required: 5/3/2012 is 5 March.
  EXPECT_EQ(r.ADATA, QDate(2012, 3, 5));
  EXPECT_EQ(r.PROG, "12345");
  EXPECT_EQ(r.OPER, "ABC");
  EXPECT_EQ(r.MESE, 0);
  EXPECT_EQ(r.LOGIN, "1234567890123456");
}

TEST(TransferParameters, TheProgressive) {
  // A value that is not a number restarts the count: "12a" gives 00001, not 00013. A leading space
  // is tolerated, so " 41" gives 00042.
  struct Case {
    const char* kept;
    const char* next;
  } cases[] = {{"", "00001"}, {"00009", "00010"}, {"12a", "00001"}, {"00099", "00100"}, {" 41", "00042"}};
  for (const Case& c : cases) EXPECT_EQ(NextTransferProg(c.kept), c.next) << c.kept;
  for (const char* good : {"1", "00001", "99999"}) EXPECT_TRUE(IsValidTransferProg(good)) << good;
  // Stricter than NextTransferProg: a leading space is refused here, and so is a sixth digit.
  for (const char* bad : {"", "123456", "12a", "../1", "-1", " 1"}) EXPECT_FALSE(IsValidTransferProg(bad)) << bad;
}

TEST(TransferParameters, PeriodBoundsAsATable) {
  // A month or quarter of 0 means none; with both 0 the two dates are invalid. Quarter 2 runs from
  // April to June even though month 3 is given. February has 28 days in 2100, divisible by 100 but
  // not by 400, and 29 in 2000.
  struct Case {
    int year, month, quarter;
    QDate first, last;
  } cases[] = {
      {2012, 2, 0, {2012, 2, 1}, {2012, 2, 29}},
      {2100, 2, 0, {2100, 2, 1}, {2100, 2, 28}},
      {2000, 2, 0, {2000, 2, 1}, {2000, 2, 29}},
      {2011, 3, 2, {2011, 4, 1}, {2011, 6, 30}},  // the quarter wins
      {2011, 0, 4, {2011, 10, 1}, {2011, 12, 31}},
      {2011, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    const PeriodRange r = PeriodBounds(c.year, c.month, c.quarter);
    EXPECT_EQ(r.first, c.first) << c.year << "/" << c.month << "/" << c.quarter;
    EXPECT_EQ(r.last, c.last) << c.year << "/" << c.month << "/" << c.quarter;
  }
}

TEST(TransferParameters, TheNextPeriodByPeriodicity) {
  // SCELTA picks the step. 1 moves DADATA on a day and sets ADATA the day after it: 10 May gives
  // 11 and 12 May. 2 moves it on a week, 28 December to 4 January, with ADATA six days later, and
  // leaves ANNO alone. 3 and 4 step the month or the quarter, carry into ANNO after the last one,
  // and clear the other fields. 0 changes nothing.
  struct Case {
    int scelta;
    const char* anno;
    int mese, trim;
    QDate dadata;
    const char* nextAnno;
    int nextMese, nextTrim;
    QDate nextDa, nextA;
  } cases[] = {
      {1, "2011", 5, 2, {2011, 5, 10}, "2011", 0, 0, {2011, 5, 11}, {2011, 5, 12}},
      {2, "2011", 0, 0, {2011, 12, 28}, "2011", 0, 0, {2012, 1, 4}, {2012, 1, 10}},
      {3, "2011", 11, 4, {2011, 11, 1}, "2011", 12, 0, {}, {}},
      {3, "2011", 12, 0, {}, "2012", 1, 0, {}, {}},
      {4, "2011", 7, 4, {}, "2012", 0, 1, {}, {}},
      {0, "2011", 7, 3, {2011, 7, 1}, "2011", 7, 3, {2011, 7, 1}, {}},
  };
  for (const Case& c : cases) {
    TRecTrasfPar p;
    p.SCELTA = c.scelta;
    p.ANNO = c.anno;
    p.MESE = c.mese;
    p.TRIM = c.trim;
    p.DADATA = c.dadata;
    // ADATA was never set, so a valid one afterwards can only come from this call.
    AdvanceTransferPeriod(&p);
    EXPECT_EQ(p.ANNO, c.nextAnno) << c.scelta;
    EXPECT_EQ(p.MESE, c.nextMese) << c.scelta;
    EXPECT_EQ(p.TRIM, c.nextTrim) << c.scelta;
    EXPECT_EQ(p.DADATA, c.nextDa) << c.scelta;
    EXPECT_EQ(p.ADATA, c.nextA) << c.scelta;
  }
}

TEST(TransferParameters, EachKindAcceptsItsSenders) {
  struct Case {
    int kind;
    const char* site;
    bool accepted;
  } cases[] = {{1, "00", true}, {1, "XX", false}, {1, "S1", false}, {2, "S1", true}, {2, "00", false},
               {2, "XX", false}, {3, "XX", true},  {3, "00", false}, {4, "00", true},  {4, "S1", false}};
  for (const Case& c : cases)
    EXPECT_EQ(TransferKindOf(c.kind).AcceptsSender(c.site), c.accepted) << c.kind << " " << c.site;
  // Kinds 1 and 4 answer alike for "00" and "S1" above, so the senders alone would not tell them
  // apart; the other traits are checked on their own.
  EXPECT_EQ(TransferKindOf(2).sentMark, kMarkSentToAccountant);
  EXPECT_EQ(TransferKindOf(2).selectUpToMark, 3);
  EXPECT_TRUE(TransferKindOf(3).openItems);
  EXPECT_TRUE(TransferKindOf(4).oneSite);
}

}  // namespace
}  // namespace crv::test
