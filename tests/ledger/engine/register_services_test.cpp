// Register progressives, protocols, automatic operation ids, edit-lock
// codes and the operator's register defaults.
#include <gtest/gtest.h>

#include "ledger/engine/register_services.h"
#include "posting_fixture.h"

namespace crv::test {
namespace {

using RegisterServicesTest = PostingTest;

// Only the section varies between callers; passing an empty one gives an incomplete key, which
// LoadProgsez refuses.
TRecSezionali Section(const QString& sez = "A") {
  TRecSezionali r;
  r.CODATT = "00001";
  r.TIPOREG = "1";
  r.SEZ = sez;
  r.ANNO = "2011";
  return r;
}

TEST_F(RegisterServicesTest, LoadAndStoreProgsez) {
  TRecSezionali r = Section("");
  // Values left from earlier use are planted here to show that even a refused load resets the
  // fields outside the key.
  r.NRPROT = 7;
  r.STPSERIE = "X";
  EXPECT_FALSE(LoadProgsez(Company(), r));  // an empty key part
  EXPECT_EQ(r.NRPROT, 0);
  EXPECT_EQ(r.STPSERIE, "");
  r = Section();
  // A complete key with no row in PROGSEZ is a success with zeros, so a false result must not be
  // read as "section not used yet".
  EXPECT_TRUE(LoadProgsez(Company(), r));  // never used: the first protocol proposed is 1
  EXPECT_EQ(r.NRPROT, 0);
  r.NRPROT = 12;
  r.STPNRPAG = 3;
  r.STPNRDOC = 40;
  r.STPSERIE = "B";
  ASSERT_TRUE(StoreProgsez(Company(), r));
  // Dates that were never set are stored as NULL, not as empty text.
  EXPECT_TRUE(Value("SELECT DATULTREG FROM PROGSEZ").isNull());
  EXPECT_TRUE(Value("SELECT STPDATREG FROM PROGSEZ").isNull());
  r.DATULTREG = QDate(2011, 3, 4);
  r.STPDATREG = QDate(2011, 2, 28);
  ASSERT_TRUE(StoreProgsez(Company(), r));
  // The second store found the row by its key and updated it; one row per section, register,
  // activity and year is what the later reads rely on.
  EXPECT_EQ(Count("PROGSEZ"), 1);
  TRecSezionali back = Section();
  ASSERT_TRUE(LoadProgsez(Company(), back));
  EXPECT_EQ(back.NRPROT, 12);
  EXPECT_EQ(back.DATULTREG, QDate(2011, 3, 4));
  EXPECT_EQ(back.STPNRPAG, 3);
  EXPECT_EQ(back.STPDATREG, QDate(2011, 2, 28));
  EXPECT_EQ(back.STPNRDOC, 40);
  EXPECT_EQ(back.STPSERIE, "B");
}

// The cases run on one section and each starts from what the previous one stored, so their order
// matters. Protocol and date advance separately, each to its own highest value: after protocol 2
// on 12 January, protocol 1 dated 1 February leaves protocol 2 with 1 February.
TEST_F(RegisterServicesTest, ProtocolsNeverGoBackAndAreNeverGivenTwice) {
  struct Case {
    qint64 iddoc;
    int protocol;
    QDate date;
    bool taken;
    int storedProtocol;
    QDate storedDate;
  } cases[] = {
      {10, 1, QDate(2011, 1, 10), false, 1, QDate(2011, 1, 10)},
      {11, 2, QDate(2011, 1, 12), false, 2, QDate(2011, 1, 12)},
      // A change dated later with a lower protocol keeps the higher one.
      {10, 1, QDate(2011, 2, 1), false, 2, QDate(2011, 2, 1)},
      // An earlier date with a higher protocol keeps the later date.
      {12, 3, QDate(2011, 1, 20), false, 3, QDate(2011, 2, 1)},
      // Another document already has protocol 2: nothing is written.
      {13, 2, QDate(2011, 3, 1), true, 3, QDate(2011, 2, 1)},
      // A document without protocol moves only the date.
      {14, 0, QDate(2011, 3, 5), false, 3, QDate(2011, 3, 5)},
  };
  for (const Case& c : cases) {
    // Documents 10 and 11 to 14 are put in MOVIVA before the claim, as a save does; the old row
    // goes first so that document 10, which comes twice, has only one.
    Exec("DELETE FROM MOVIVA WHERE IDDOC = ?", {c.iddoc});
    // The refused document gets no row of its own: protocol 2 is held by document 11, inserted two
    // cases earlier.
    if (!c.taken)
      Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, NRPROT, DATREG) "
           "VALUES (?, '1', '00001', 'A', '2011', ?, ?)",
           {c.iddoc, c.protocol, c.date});
    bool taken = false;
    const Outcome r = RecordSectionProtocol(Company(), {"00001", "1", "A", "2011", c.iddoc, c.protocol, c.date},
                                            &taken);
    EXPECT_EQ(bool(r), !c.taken) << c.iddoc << " " << r.Message().toStdString();
    EXPECT_EQ(taken, c.taken) << c.iddoc;
    // A protocol already in use is a failed outcome with taken set as well, so a caller can tell
    // it from a database error; the message may continue after the fixed opening.
    if (c.taken) {
      EXPECT_TRUE(r.Message().startsWith(kProtocolTakenMessage));
    }
    TRecSezionali s = Section();
    ASSERT_TRUE(LoadProgsez(Company(), s));
    EXPECT_EQ(s.NRPROT, c.storedProtocol) << c.iddoc;
    EXPECT_EQ(s.DATULTREG, c.storedDate) << c.iddoc;
  }
  // Other sections, registers and years are not in the way.
  EXPECT_TRUE(RecordSectionProtocol(Company(), {"00001", "1", "B", "2011", 20, 2, QDate(2011, 1, 1)}));
  // Each of these claims differs from document 11's protocol 2 in one part of the key, and that is
  // enough for the number to be free.
  EXPECT_TRUE(RecordSectionProtocol(Company(), {"00001", "2", "A", "2011", 21, 2, QDate(2011, 1, 1)}));
  EXPECT_TRUE(RecordSectionProtocol(Company(), {"00001", "1", "A", "2012", 22, 2, QDate(2012, 1, 1)}));
}

TEST_F(RegisterServicesTest, AutoOperationIds) {
  EXPECT_EQ(AutoOperationIdField(4), "IDOPENRISCATT");
  EXPECT_EQ(AutoOperationIdField(13), "IDCLOSERATEIPAS");
  EXPECT_EQ(AutoOperationIdField(21), "IDCLOSEAMM");
  EXPECT_EQ(AutoOperationIdField(30), "IDCLOSERIM");
  // Kinds outside the known ones give an empty column name instead of an error.
  for (int kind : {0, 3, 22, 25, 29, 31}) EXPECT_EQ(AutoOperationIdField(kind), "") << kind;
  // The store only updates, so this relies on the company already having an IDAUTO row for 2011.
  ASSERT_TRUE(StoreAutoOperationId(Company(), "2011", 14, 555));
  EXPECT_EQ(Value("SELECT IDCLOSECLI FROM IDAUTO WHERE ANNO = '2011'").toLongLong(), 555);
  EXPECT_EQ(LoadAutoOperationId(Company(), "2011", 14), 555);
  // No row for the year: nothing created, nothing read.
  ASSERT_TRUE(StoreAutoOperationId(Company(), "2030", 14, 9));
  // The store above succeeded although no row took the id, so its outcome alone does not prove
  // that the id was kept.
  EXPECT_EQ(Count("IDAUTO", "ANNO = '2030'"), 0);
  EXPECT_EQ(LoadAutoOperationId(Company(), "2030", 14), 0);
  // A kind without a column: load 0, store nothing.
  ASSERT_TRUE(StoreAutoOperationId(Company(), "2011", 25, 9));
  EXPECT_EQ(LoadAutoOperationId(Company(), "2011", 25), 0);
  // A failed store is reported.
  Exec("CREATE TEMP TRIGGER no_idauto BEFORE UPDATE ON main.IDAUTO BEGIN SELECT RAISE(ABORT, 'no'); END");
  // Here the update itself is aborted by the trigger, unlike the missing year, where it finds no
  // row and still succeeds.
  EXPECT_FALSE(StoreAutoOperationId(Company(), "2011", 14, 1));
}

// Each case pairs a VAT row, a journal row, both or neither. Without a journal row the code is
// empty whatever the VAT row says. With both printed NOIVA wins over NOGIO; a printed VAT row with
// an open journal gives B and the register, as in B1.
TEST_F(RegisterServicesTest, DocumentLockCodes) {
  // Only March is marked as consolidated, so register 2 gives 2 on 1 February and C2 on 15 March,
  // while register 5 on that same March day stays a plain 5.
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF03) VALUES ('2011', -1)");
  struct Case {
    bool vat;
    int vatPrinted;
    const char* tiporeg;
    QDate date;
    bool journal;
    int journalPrinted;
    const char* code;
  } cases[] = {
      {false, 0, "", {}, false, 0, ""},
      {false, 0, "", {}, true, 0, "X"},
      {false, 0, "", {}, true, -1, "NOGIO"},
      {true, -1, "1", QDate(2011, 2, 1), true, -1, "NOIVA"},
      {true, -1, "1", QDate(2011, 2, 1), true, 0, "B1"},
      {true, -1, "1", QDate(2011, 2, 1), false, 0, ""},
      {true, 0, "2", QDate(2011, 2, 1), true, -1, "NOGIO"},
      {true, 0, "2", QDate(2011, 2, 1), true, 0, "2"},
      {true, 0, "2", QDate(2011, 3, 15), true, 0, "C2"},
      {true, 0, "5", QDate(2011, 3, 15), true, 0, "5"},
      {true, 0, "3", QDate(2011, 3, 15), false, 0, ""},
  };
  qint64 iddoc = 100;
  for (const Case& c : cases) {
    // Raised before use, so the eleven cases take the numbers 101 to 111 and the variable ends on
    // the last one.
    ++iddoc;
    if (c.vat)
      Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, DATREG, OKBOLL) VALUES (?, ?, ?, ?)",
           {iddoc, c.tiporeg, c.date, c.vatPrinted});
    if (c.journal) Exec("INSERT INTO GIOCON (IDDOC, DATREG, OKBOLL) VALUES (?, '2011-01-01', ?)", {iddoc, c.journalPrinted});
    // The question mark makes sure that an empty code was really written by the call.
    QString code = "?";
    ASSERT_TRUE(DocumentLockCode(Company(), iddoc, &code));
    EXPECT_EQ(code, c.code) << iddoc;
  }
  // A failure reaches the caller.
  Exec("DROP TABLE IVA_CONSOLIDATA");
  QString code;
  // With iddoc at 111 this is document 109, the ninth case. It is chosen because its code depends
  // on the consolidated months, so the dropped table must make the call fail.
  EXPECT_FALSE(DocumentLockCode(Company(), iddoc - 2, &code));  // the "C2" document
  EXPECT_EQ(code, "");
}

TEST_F(RegisterServicesTest, OperatorRegisterDefaults) {
  QString activity = "-", section = "-", year = "-";
  // No USERTMP row exists for the operator yet: the call fails and the activity keeps the dash it
  // had.
  EXPECT_FALSE(LoadOperatorRegisterDefaults(Company(), "ACQ", &activity, &section, &year));
  EXPECT_EQ(activity, "-");
  Exec("INSERT INTO USERTMP (CODOP, ACQCODATT, ACQNRSEZ, ACQANNO, VENCODATT) VALUES ('SYS', '00002', 'B', '2011', "
       "'00003')");
  // The prefix selects the columns: ACQ reads ACQCODATT, ACQNRSEZ and ACQANNO, and VEN reads its
  // own set from the same operator row.
  ASSERT_TRUE(LoadOperatorRegisterDefaults(Company(), "ACQ", &activity, &section, &year));
  EXPECT_EQ(activity, "00002");
  EXPECT_EQ(section, "B");
  EXPECT_EQ(year, "2011");
  // The row was inserted with only the activity for VEN, and that is enough for the load to
  // succeed.
  ASSERT_TRUE(LoadOperatorRegisterDefaults(Company(), "VEN", &activity, &section, &year));
  EXPECT_EQ(activity, "00003");
  // Column names cannot be bound as query values, so a prefix that is not one of the known ones is
  // refused, whatever text it holds.
  EXPECT_FALSE(LoadOperatorRegisterDefaults(Company(), "ACQ' OR 1=1 --", &activity, &section, &year));
  EXPECT_FALSE(LoadOperatorRegisterDefaults(Company(), "NOPE", &activity, &section, &year));
}

}  // namespace
}  // namespace crv::test
