// Saving a registry subject whole: codes, details, numbered rows, histories
// and the all-or-nothing rule.
#include "registry/engine/subject_store.h"

#include <functional>

#include "data/busy_wait.h"
#include "registry/engine/local_units.h"
#include "registry/engine/partners.h"
#include "registry/engine/subject_history.h"
#include "registry_fixture.h"
#include "support/company_holder.h"

namespace crv::test {
namespace {

// Saves registry subjects as one SubjectData and checks the rows this leaves in ANADITTE, the
// detail tables, the numbered tables and the histories STOLEG, STODOM and STORAP. Save hands
// SaveSubject the history blocks in kept, against which the new data is compared to decide on
// history rows, and renews kept after a success. Tests that need a failure put a trigger in the
// way, lock the database or give a value that is refused, and compare snapshots from before and
// after. A successful creation writes the assigned code into the data, so the same object can be
// changed and saved again.
class SubjectStoreTest : public RegistryTest {
 protected:
  // A new subject as the dialog gathers it.
  SubjectData NewSubject(const QString& taxCode) {
    SubjectData data;
    data.subject = {{"CODFISC", taxCode}, {"DES", "ROSSI MARIO"}, {"TIPOSOG", 0}};
    return data;
  }
  // Does not touch kept, so a later Save still compares with the blocks of the last successful
  // one.
  SubjectData Load(const QString& code) {
    SubjectData data;
    const Outcome r = LoadSubject(*context, code, &data);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return data;
  }
  // Saves as the dialog does: the kept history blocks are those of the last load or save.
  Outcome Save(SubjectData& data, SubjectSaveResult* result = nullptr) {
    SubjectSaveResult own;
    const Outcome r = SaveSubject(*context, data, kept, result ? result : &own);
    // Renewed only after a success. Were it renewed after a failure too, the retry would find no
    // difference between old and new seat and write no history row.
    if (r) kept = TakeHistoryBlocks(data);
    return r;
  }
  HistoryBlocks kept;
};

TEST_F(SubjectStoreTest, NewSubjectsTakeTheNextCodeAndGetEveryDetailRow) {
  SubjectData first = NewSubject("RSSMRA70A01H501S");
  SubjectSaveResult result;
  ASSERT_TRUE(Save(first, &result));
  EXPECT_EQ(result.code, "000001");
  EXPECT_TRUE(result.created);
  EXPECT_EQ(first.Code(), "000001");
  SubjectData second = NewSubject("BNCLGU80A01F205D");
  ASSERT_TRUE(Save(second, &result));
  EXPECT_EQ(result.code, "000002");
  for (const QString& table : OneRowTables()) EXPECT_EQ(Count(table, "IKANA = '000002'"), 1) << table.toStdString();
  EXPECT_EQ(Value("SELECT NEWOP FROM ANADITTE WHERE COD = '000002'").toString(), "SYS");
  EXPECT_EQ(Value("SELECT FLAGTRASF FROM ANADITTE WHERE COD = '000002'").toInt(), 1);
}

TEST_F(SubjectStoreTest, OpeningCreatesOnlyTheMissingDetailRows) {
  AddSubject("000007", "BIANCHI", "X");
  Exec("INSERT INTO ANARED (IKANA, RAPCOD) VALUES ('000007', '000003')");
  Load("000007");
  // A second load finds the rows of the first; the counts below would be 2 if it inserted again.
  Load("000007");
  for (const QString& table : OneRowTables()) EXPECT_EQ(Count(table, "IKANA = '000007'"), 1) << table.toStdString();
  EXPECT_EQ(Value("SELECT RAPCOD FROM ANARED WHERE IKANA = '000007'").toString(), "000003");
  SubjectData missing;
  EXPECT_FALSE(LoadSubject(*context, "000099", &missing));
}

TEST_F(SubjectStoreTest, NumberedRowsAreRewrittenInScreenOrder) {
  SubjectData data = NewSubject("RSSMRA70A01H501S");
  data.lines[kContactsTable] = {{{"TIPO", 0}, {"DES", "casa"}, {"RECAPITO", "06 1"}},
                                {{"TIPO", 2}, {"DES", "cellulare"}, {"RECAPITO", "333"}},
                                {{"TIPO", 3}, {"DES", "posta"}, {"RECAPITO", "a@b.it"}}};
  // An invalid QDate has to be stored as NULL and a valid one as ISO text, here 2012-01-31.
  data.lines[kLicencesTable] = {{{"DES", "licenza sede"}, {"DATAINI", QDate()}, {"DATAEND", QDate(2012, 1, 31)}}};
  ASSERT_TRUE(Save(data));
  // A licence of a local unit is not the subject's own.
  Exec("INSERT INTO ANALICENZE (IKANA, UNILOC, IKRIG, DES) VALUES ('000001', '0001', 1, 'licenza unita')");

  data = Load("000001");
  ASSERT_EQ(data.lines[kContactsTable].size(), 3);
  ASSERT_EQ(data.lines[kLicencesTable].size(), 1);
  EXPECT_TRUE(Value("SELECT DATAINI FROM ANALICENZE WHERE IKANA = '000001' AND UNILOC = '0000'").isNull());
  EXPECT_EQ(Value("SELECT DATAEND FROM ANALICENZE WHERE IKANA = '000001' AND UNILOC = '0000'").toString(),
            "2012-01-31");
  // The operator drops the middle row and moves the last one up.
  QList<RegistryRow>& contacts = data.lines[kContactsTable];
  // From casa, cellulare, posta this leaves casa, posta, and the swap turns it into posta, casa.
  // The save numbers the rows from 1 in that order, without the gap of the dropped row.
  contacts.removeAt(1);
  contacts.swapItemsAt(0, 1);
  ASSERT_TRUE(Save(data));
  QList<QVariantList> rows;
  registry.Select("SELECT IKRIG, DES FROM ANAREC WHERE IKANA = '000001' ORDER BY IKRIG", {}, &rows);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][0].toInt(), 1);
  EXPECT_EQ(rows[0][1].toString(), "posta");
  EXPECT_EQ(rows[1][0].toInt(), 2);
  EXPECT_EQ(rows[1][1].toString(), "casa");
  // Were the rewrite to clear rows by IKANA alone, the unit's licence would be gone.
  EXPECT_EQ(Count("ANALICENZE", "UNILOC = '0001'"), 1);
  EXPECT_EQ(Count("ANALICENZE", "UNILOC = '0000'"), 1);
}

TEST_F(SubjectStoreTest, ATextLongerThanItsColumnIsRefusedNotCut) {
  SubjectData data = NewSubject("RSSMRA70A01H501S");
  data.subject["LEGPR"] = "ROM";
  const QString before = Snapshot();
  const Outcome r = Save(data);
  EXPECT_FALSE(r);
  // The operator learns which column.
  EXPECT_EQ(r.Message(), QString::fromUtf8(kSaveFailedMessage) + ": Valore non ammesso per il campo LEGPR (ANADITTE): ROM");
  EXPECT_EQ(Snapshot(), before);
  // The code stays empty, so a corrected save is again a creation and not a change of a subject
  // that does not exist.
  EXPECT_TRUE(data.Code().isEmpty());
}

// The legal seat moves on 15/03: the row valid up to 14/03 keeps the
// previous seat and its previous change date; saving again with the same
// date writes nothing more.
TEST_F(SubjectStoreTest, LegalSeatChangeIsKeptUpToTheDayBefore) {
  SubjectData data = NewSubject("RSSMRA70A01H501S");
  data.subject["LEGDATVAR"] = QDate(2009, 5, 2);
  data.subject["LEGCITTA"] = "ROMA";
  data.subject["LEGVIA"] = "VERDI";
  ASSERT_TRUE(Save(data));
  EXPECT_EQ(Count("STOLEG"), 0);

  data.subject["LEGDATVAR"] = QDate(2011, 3, 15);
  // LEGVIA is left as it is, yet the history row has to hold the whole former seat, VERDI
  // included.
  data.subject["LEGCITTA"] = "MILANO";
  SubjectSaveResult result;
  ASSERT_TRUE(Save(data, &result));
  EXPECT_TRUE(result.history.legal);
  ASSERT_EQ(Count("STOLEG"), 1);
  QList<QVariantList> rows;
  registry.Select("SELECT IKANA, FINOAL, LEGDATVAR, LEGCITTA, LEGVIA, NEWOP FROM STOLEG", {}, &rows);
  EXPECT_EQ(rows[0][0].toString(), "000001");
  EXPECT_EQ(rows[0][1].toString(), "2011-03-14");
  EXPECT_EQ(rows[0][2].toString(), "2009-05-02");
  EXPECT_EQ(rows[0][3].toString(), "ROMA");
  EXPECT_EQ(rows[0][4].toString(), "VERDI");
  EXPECT_EQ(rows[0][5].toString(), "SYS");

  data.subject["LEGVIA"] = "GARIBALDI";
  ASSERT_TRUE(Save(data, &result));
  EXPECT_FALSE(result.history.Any());
  EXPECT_EQ(Count("STOLEG"), 1);
  EXPECT_EQ(Count("STODOM"), 0);
  EXPECT_EQ(Value("SELECT LEGVIA FROM ANADITTE").toString(), "GARIBALDI");
}

TEST_F(SubjectStoreTest, HistoryMarksNeedANewDateAndAChangedValue) {
  SubjectData base;
  // The dates are text here while the cases set QDate values, so both forms must pass through the
  // same comparison. LEGDATVAR is empty and no case sets it, which is why the legal mark must stay
  // false throughout.
  base.subject = {{"DOMDATVAR", "2010-01-01"}, {"DOMCITTA", "ROMA"}, {"CODREG", "12"}, {"LEGDATVAR", QDate()}};
  base.details[kReturnsTable] = {{"RAPCOD", "000005"}, {"RAPCODCAR", "01"}, {"RAPDATCAR", "2010-01-01"}};
  const HistoryBlocks before = TakeHistoryBlocks(base);
  // change is applied to a copy of base, and the two flags say which marks it must give. A mark
  // needs both a new date that is not empty and another value in the same block: a DOMDATVAR of
  // 01/02/2011 alone gives none, but with CODREG turned from 12 into 05 it marks the domicile.
  struct Case {
    const char* what;
    std::function<void(SubjectData&)> change;
    bool domicile, representative;
  } cases[] = {
      {"date only", [](SubjectData& d) { d.subject["DOMDATVAR"] = QDate(2011, 2, 1); }, false, false},
      {"value only", [](SubjectData& d) { d.subject["DOMCITTA"] = "MILANO"; }, false, false},
      {"date and region",
       [](SubjectData& d) {
         d.subject["DOMDATVAR"] = QDate(2011, 2, 1);
         d.subject["CODREG"] = "05";
       },
       true, false},
      {"date emptied",
       [](SubjectData& d) {
         d.subject["DOMDATVAR"] = QDate();
         d.subject["DOMCITTA"] = "MILANO";
       },
       false, false},
      {"new representative and date",
       [](SubjectData& d) {
         d.details[kReturnsTable]["RAPCOD"] = "000006";
         d.details[kReturnsTable]["RAPDATCAR"] = QDate(2011, 4, 1);
       },
       false, true},
      {"same representative, new date",
       [](SubjectData& d) { d.details[kReturnsTable]["RAPDATCAR"] = QDate(2011, 4, 1); }, false, false},
  };
  for (const Case& c : cases) {
    SubjectData now = base;
    c.change(now);
    const HistoryMarks marks = ComputeHistoryMarks(before, TakeHistoryBlocks(now));
    EXPECT_EQ(marks.domicile, c.domicile) << c.what;
    EXPECT_EQ(marks.representative, c.representative) << c.what;
    EXPECT_FALSE(marks.legal) << c.what;
  }
  // Without a representative kept, appointing one is no change of representative.
  SubjectData none;
  // An empty RAPCOD in the kept block means that there is nobody to put in the history.
  none.details[kReturnsTable] = {{"RAPCOD", ""}};
  SubjectData appointed = none;
  appointed.details[kReturnsTable] = {{"RAPCOD", "000006"}, {"RAPDATCAR", QDate(2011, 4, 1)}};
  EXPECT_FALSE(ComputeHistoryMarks(TakeHistoryBlocks(none), TakeHistoryBlocks(appointed)).representative);
}

TEST_F(SubjectStoreTest, RepresentativeAndDomicileHistoriesHoldTheKeptValues) {
  AddSubject("000005", "VERDI");
  SubjectData data = NewSubject("RSSMRA70A01H501S");
  data.subject["DOMDATVAR"] = QDate(2010, 1, 1);
  data.subject["DOMCITTA"] = "ROMA";
  data.details[kReturnsTable] = {{"RAPCOD", "000005"}, {"RAPCODCAR", "01"}, {"RAPDATCAR", QDate(2010, 1, 1)}};
  ASSERT_TRUE(Save(data));
  data.subject["DOMDATVAR"] = QDate(2011, 7, 1);
  data.subject["DOMDIV"] = "X";
  // RAPCOD stays 000005; a new RAPCODCAR together with a new date is enough for a history row.
  data.details[kReturnsTable]["RAPCODCAR"] = "02";
  data.details[kReturnsTable]["RAPDATCAR"] = QDate(2011, 7, 1);
  ASSERT_TRUE(Save(data));
  // Joined text checks several columns at once. The kept DOMDIV was empty and the new one is X, so
  // a text ending in ROMA shows that the old value was stored. IFNULL is needed because in SQL a
  // NULL joined with || makes the whole text NULL.
  EXPECT_EQ(Value("SELECT FINOAL || DOMDATVAR || DOMCITTA || IFNULL(DOMDIV, '') FROM STODOM").toString(),
            "2011-06-302010-01-01ROMA");
  EXPECT_EQ(Value("SELECT FINOAL || RAPDATCAR || RAPCOD || RAPCODCAR FROM STORAP").toString(),
            "2011-06-302010-01-01000005" "01");
}

// A failure in the middle of the save (here the activities) leaves the
// registry exactly as it was, history rows included, and the subject
// without the code it would have taken.
TEST_F(SubjectStoreTest, AFailedSaveLeavesEveryTableUnchanged) {
  SubjectData data = NewSubject("RSSMRA70A01H501S");
  data.subject["LEGDATVAR"] = QDate(2009, 5, 2);
  data.subject["LEGCITTA"] = "ROMA";
  ASSERT_TRUE(Save(data));
  data.subject["LEGDATVAR"] = QDate(2011, 3, 15);
  data.subject["LEGCITTA"] = "MILANO";
  data.lines[kActivitiesTable] = {{{"ATT2007", "692001"}}};
  data.lines[kContactsTable] = {{{"DES", "nuovo"}}};
  // Refuses the activity rows only, while the subject, its history and its contacts are not
  // blocked; whatever was written before the refusal has to be rolled back.
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON ANAATT BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const QString before = Snapshot();
  const HistoryBlocks keptBefore = kept;
  const Outcome r = Save(data);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Message(), QString::fromUtf8(kSaveFailedMessage) + ": refused");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(kept.legal, keptBefore.legal);
  EXPECT_EQ(registry.NestingDepth(), 0);

  SubjectData fresh = NewSubject("BNCLGU80A01F205D");
  fresh.lines[kActivitiesTable] = {{{"ATT2007", "692001"}}};
  EXPECT_FALSE(Save(fresh));
  EXPECT_TRUE(fresh.Code().isEmpty());
  EXPECT_EQ(Snapshot(), before);

  // Once the fault is gone the same change saves, history row and all.
  Exec("DROP TRIGGER refuse");
  ASSERT_TRUE(Save(data));
  // One row, because kept still holds ROMA and 02/05/2009 from the first save.
  EXPECT_EQ(Count("STOLEG"), 1);
  EXPECT_EQ(Count("ANAATT"), 1);
}

// Another workstation holds the office's register: every save of its
// records says so, and that nothing was written, not that it failed.
TEST_F(SubjectStoreTest, ASaveBesideABusyRegisterSaysItIsBusy) {
  SubjectData saved = NewSubject("RSSMRA70A01H501S");
  ASSERT_TRUE(Save(saved));
  AddSubject("000009", "ROSSI SNC");
  struct Case {
    const char* name;
    // Held as a function so that the save runs inside the loop, while the holder has the database,
    // and not when the array is built.
    std::function<Outcome()> save;
  } cases[] = {
      {"subject", [&] {
         SubjectData data = NewSubject("BNCLGU80A01F205D");
         return Save(data);
       }},
      {"subject from the person dialog", [&] {
         QString code;
         return SaveSubjectBase(*context, {{"DES", "BIANCHI LUIGI"}, {"TIPOSOG", 1}}, QString(), &code);
       }},
      {"local unit", [&] {
         LocalUnit unit;
         unit.unit = {{"IKANA", saved.Code()}, {"DES", "MAGAZZINO"}};
         return SaveLocalUnit(*context, unit, nullptr);
       }},
      {"partner", [&] {
         return SavePartner(*context,
                            {{"IKANA", "000009"}, {"COD", saved.Code()}, {"NRSTO", "00"}, {"OKSOCI", ""}}, QString());
       }},
      {"partner removed", [&] { return DeletePartner(*context, "000009", saved.Code(), "00"); }},
  };
  // Bounds how long a save waits for the lock, so that the five cases end soon.
  registry.SetBusyTimeout(200);
  // Taken before the lock and compared only after Release, so that both readings find the database
  // free.
  const QString before = Snapshot();
  CompanyHolder holder;
  ASSERT_TRUE(holder.Hold(CRV_COMPANY_HOLDER_PATH, installation.RegistryDatabase(), "write"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = c.save();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Message(), kCompanyBusyWrite);
    EXPECT_EQ(registry.NestingDepth(), 0);
  }
  ASSERT_TRUE(holder.Release());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SubjectStoreTest, AFailedRecordsKeepingCopyFailsTheSave) {
  SubjectData data = NewSubject("RSSMRA70A01H501S");
  ASSERT_TRUE(Save(data));
  // The row of 000009 names 000001 in SCRCONSOGG, so saving 000001 also has to copy its domicile
  // into this row.
  Exec("INSERT INTO ANASCRI (IKANA, SCRCONSOGG) VALUES ('000009', '000001')");
  Exec("CREATE TRIGGER refuse BEFORE UPDATE ON ANASCRI WHEN OLD.IKANA = '000009' "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  data.subject["DOMCITTA"] = "MILANO";
  const QString before = Snapshot();
  EXPECT_FALSE(Save(data));
  EXPECT_EQ(Snapshot(), before);
  Exec("DROP TRIGGER refuse");
  ASSERT_TRUE(Save(data));
  EXPECT_EQ(Value("SELECT SCRCONCITTA FROM ANASCRI WHERE IKANA = '000009'").toString(), "MILANO");
}

TEST_F(SubjectStoreTest, ThePersonDialogRefusesTheCallersTaxCodeBeforeWriting) {
  const QString before = Snapshot();
  QString code;
  // The subject's tax code is in lower case and the caller's in capitals, so the comparison must
  // ignore case.
  const Outcome refused = SaveSubjectBase(*context, {{"CODFISC", "rssmra70a01h501s"}, {"DES", "SOCIO"}},
                                          "RSSMRA70A01H501S", &code);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Message(), QString::fromUtf8(kCallerTaxCodeMessage));
  EXPECT_EQ(Snapshot(), before);
  ASSERT_TRUE(SaveSubjectBase(*context, {{"CODFISC", "BNCLGU80A01F205D"}, {"DES", "SOCIO"}}, "RSSMRA70A01H501S",
                              &code));
  EXPECT_EQ(code, "000001");
  // With its code it changes that subject instead of making another.
  ASSERT_TRUE(SaveSubjectBase(*context, {{"COD", code}, {"CODFISC", "BNCLGU80A01F205D"}, {"DES", "SOCIO DUE"}},
                              "RSSMRA70A01H501S", &code));
  EXPECT_EQ(Count("ANADITTE"), 1);
  EXPECT_EQ(Value("SELECT DES FROM ANADITTE").toString(), "SOCIO DUE");
}

}  // namespace
}  // namespace crv::test
