/*
 * Checks the table of numbered procedures and the station file that refuses some of them.
 * LoadStationAccessBytes reads the file for one station into a buffer shared by the whole process,
 * and IsProcedureAllowedAtStation looks a procedure up in it, so each load replaces the answers of
 * the one before.
 */
#include "common/procedures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace crv;

TEST(Procedures, FindByCodeName) {
  // The match is case-sensitive, and 0 means not found. RIGMAG gives 355 although 356 carries the
  // same code name.
  struct Case { const char* code; int n; } cases[] = {
      {"CLIENTI", 271}, {"CODIVA", 265}, {"RIGMAG", 355}, {"INCASSI", 312}, {"PAGAMENTI", 313},
      {"MASTRINI", 552}, {"COSTIIND", 572}, {"PAGAME", 273}, {"TRASFPARAM", 705},
      {"clienti", 0}, {"NONE", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(FindProcedure(c.code), c.n) << c.code;
}

TEST(Procedures, Descriptions) {
  EXPECT_EQ(ProcedureTable::Description(271), "Clienti");
  EXPECT_EQ(ProcedureTable::Description(253), QString::fromUtf8("Parametri di contabilità"));
  EXPECT_EQ(ProcedureTable::Description(301), QString::fromUtf8("Contabilità"));
  // A procedure can have a description and no code name; numbers outside the table, such as 0 and
  // 2001, give an empty text too.
  EXPECT_EQ(ProcedureTable::CodeName(301), "");
  EXPECT_EQ(ProcedureTable::CodeName(356), "RIGMAG");
  EXPECT_EQ(ProcedureTable::Description(356), "Scarico magazzino");
  EXPECT_EQ(ProcedureTable::CodeName(302), "");
  EXPECT_EQ(ProcedureTable::CodeName(0), "");
  EXPECT_EQ(ProcedureTable::CodeName(2001), "");
  EXPECT_EQ(StationRefusalMessage(271), "Clienti\rAccesso non consentito alla stazione corrente");
}

namespace {
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
}  // namespace

TEST(Procedures, StationAccessBytes) {
  QTemporaryDir dir;
  // Missing file: nothing refused.
  EXPECT_TRUE(LoadStationAccessBytes(dir.path(), "001"));
  // Even without a file the buffer is filled to its full 2000 bytes.
  EXPECT_EQ(StationAccessBytes(), QByteArray(2000, '.'));

  QByteArray full(2000, '.');
  // Bytes count from 0 and procedures from 1, so byte 301 governs procedure 302.
  full[301] = 'X';
  // The mixed-case name must be found just like TRACE.002 below.
  Write(dir.filePath("Trace.001"), full + "XXXX");  // bytes past 2000 ignored
  EXPECT_TRUE(LoadStationAccessBytes(dir.path(), "001"));
  EXPECT_FALSE(IsProcedureAllowedAtStation(302));
  EXPECT_TRUE(IsProcedureAllowedAtStation(301));
  EXPECT_TRUE(IsProcedureAllowedAtStation(303));
  EXPECT_EQ(StationAccessBytes().size(), 2000);

  // A shorter file refuses what it holds and leaves the rest allowed.
  Write(dir.filePath("TRACE.002"), QByteArray(10, '.') + "X");
  EXPECT_TRUE(LoadStationAccessBytes(dir.path(), "002"));
  EXPECT_FALSE(IsProcedureAllowedAtStation(11));
  EXPECT_TRUE(IsProcedureAllowedAtStation(12));
  EXPECT_TRUE(IsProcedureAllowedAtStation(2000));

  // Only "X" refuses.
  Write(dir.filePath("TRACE.003"), QByteArray(2000, 'x'));
  EXPECT_TRUE(LoadStationAccessBytes(dir.path(), "003"));
  EXPECT_TRUE(IsProcedureAllowedAtStation(1));
}

TEST(Procedures, UnreadableTraceRefusesEverything) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("TRACE.004"));  // exists, cannot be read as a file
  // A missing file allows everything, but one that exists and cannot be read refuses everything,
  // from the first procedure to the last.
  EXPECT_FALSE(LoadStationAccessBytes(dir.path(), "004"));
  EXPECT_FALSE(IsProcedureAllowedAtStation(1));
  EXPECT_FALSE(IsProcedureAllowedAtStation(2000));
}
