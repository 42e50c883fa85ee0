// The registry dialog on a real registry: opening by tax code, the
// dependent fields, the save with its questions and histories.
#include "registry/windows/subject_dialog.h"

#include <QPushButton>

#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "registry_window_fixture.h"

namespace crv::testing {
namespace {

// Opens the registry dialog by tax code and checks the path from there to the tables: Prepare
// loads the subject or starts a new one, setting a field updates those that depend on it, and
// SaveSubject asks its questions before it writes the subject and the history. ConfirmVar saves as
// well, but its result tells whether the dialog may close. Messages of success and failure both
// gather in boxes.errors, so a test looks for the exact text.
class SubjectDialogTest : public RegistryWindowTest {
 protected:
  TMEditStr* Edit(TWinDLGANAGRA& d, const char* name) {
    auto* e = d.findChild<TMEditStr*>(name);
    EXPECT_NE(e, nullptr) << name;
    return e;
  }
  // A subject with a legal seat, as an earlier save left it.
  void AddCompany() {
    // Seat and domicile start out with the same date, city and street; the test of the seat counts
    // on this when it expects the domicile to follow.
    Exec("INSERT INTO ANADITTE (COD, DES, CODFISC, PIVA, TIPOSOG, RAGSOC, LEGDATVAR, LEGCITTA, LEGVIA, DOMDATVAR, "
         "DOMCITTA, DOMVIA, CODREG, CODENTE) VALUES ('000004', 'ROSSI SRL', '01234567890', '01234567890', 3, "
         "'ROSSI SRL', '2009-05-02', 'ROMA', 'VERDI', '2009-05-02', 'ROMA', 'VERDI', '12', '01')");
  }
};

TEST_F(SubjectDialogTest, ATaxCodeTheRegistryLacksStartsANewSubjectWithItsBirthData) {
  TWinDLGANAGRA d;
  // The birth data are read from the code: 70A01 is 1 January 1970, H501 the place, and a day not
  // raised by 40 means a man, here SESSO 1.
  ASSERT_TRUE(d.Prepare("RSSMRA70A01H501S"));
  EXPECT_EQ(d.COD->Value(), "");
  EXPECT_EQ(d.NASCCOD->Value(), "H501");
  EXPECT_EQ(d.SESSO->Value(), 1);
  EXPECT_EQ(d.DATNASC->Date(), QDate(1970, 1, 1));
  EXPECT_EQ(d.OKCONT->Value(), "X");
  EXPECT_EQ(d.OKCLIENTE->Value(), "X");
  EXPECT_EQ(d.ETA_OGGI->Value(), "41");
  EXPECT_TRUE(d.BOK->isEnabled()) << "a new subject can be saved at once";
  d.COGNOME->SetValue("ROSSI");
  d.NOME->SetValue("MARIO");
  EXPECT_EQ(d.DES->Value(), "ROSSI MARIO");

  // False does not mean that the save failed: the code, the message and the row checked below show
  // that it was done.
  EXPECT_FALSE(d.ConfirmVar()) << "a new subject stays in the dialog after its save";
  EXPECT_EQ(d.COD->Value(), "000001");
  EXPECT_TRUE(boxes.errors.contains("Dati anagrafici aggiornati con successo")) << boxes.errors.join('|').toStdString();
  // No answer is queued in this test, so the default yes carries the save past the question.
  EXPECT_TRUE(boxes.questions.contains("Manca il codice regione\rIgnora e prosegui ?"));
  EXPECT_EQ(Value("SELECT DES || '|' || CODFISC || '|' || NASCCOD || '|' || DATNASC FROM ANADITTE").toString(),
            "ROSSI MARIO|RSSMRA70A01H501S|H501|1970-01-01");
  EXPECT_EQ(Count("ANARED", "IKANA = '000001' AND ICIACCT1 = 'X'"), 1);
  EXPECT_FALSE(d.BOK->isEnabled());
}

TEST_F(SubjectDialogTest, ANoToAQuestionStopsTheSaveBeforeAnythingIsWritten) {
  TWinDLGANAGRA d;
  ASSERT_TRUE(d.Prepare("RSSMRA70A01H501S"));
  boxes.answers = {true, false};  // region ignored, local authority not
  EXPECT_FALSE(d.SaveSubject());
  EXPECT_EQ(boxes.questions.last(), "Manca il codice Ente locale\rIgnora e prosegui ?");
  EXPECT_EQ(Count("ANADITTE"), 0);
  // A code is assigned only by a save that goes through, so a stopped one leaves the field empty.
  EXPECT_EQ(d.COD->Value(), "");
}

TEST_F(SubjectDialogTest, TheLegalSeatFollowsIntoTheDomicileAndItsChangeIsKept) {
  AddCompany();
  TWinDLGANAGRA d;
  ASSERT_TRUE(d.Prepare("01234567890"));
  EXPECT_EQ(d.COD->Value(), "000004");
  EXPECT_EQ(d.DES->Value(), "ROSSI SRL");
  EXPECT_FALSE(d.BOK->isEnabled());
  EXPECT_FALSE(d.BSTOLEG->isEnabled());
  EXPECT_TRUE(d.COGNOME->isReadOnly()) << "person data are off for a company";

  // Setting the date and the city of the seat is enough: the domicile, which was equal to it,
  // takes both over without being touched.
  d.LEGDATVAR->SetValue(QDate(2011, 3, 15));
  d.LEGCITTA->SetValue("MILANO");
  EXPECT_EQ(d.DOMCITTA->Value(), "MILANO");
  EXPECT_EQ(d.DOMDATVAR->Date(), QDate(2011, 3, 15));
  EXPECT_TRUE(d.BOK->isEnabled());
  ASSERT_TRUE(d.SaveSubject()) << boxes.errors.join('|').toStdString();
  EXPECT_TRUE(boxes.errors.contains("Variazione dati memorizzati con successo nello storico"));
  // The history keeps the old seat with its last day, the one before the new change date: 15 March
  // gives 2011-03-14. The three columns are joined without a separator, hence the run of dates.
  EXPECT_EQ(Value("SELECT FINOAL || LEGDATVAR || LEGCITTA FROM STOLEG").toString(), "2011-03-142009-05-02ROMA");
  EXPECT_EQ(Value("SELECT FINOAL || DOMCITTA FROM STODOM").toString(), "2011-03-14ROMA");
  EXPECT_TRUE(d.BSTOLEG->isEnabled());
  EXPECT_TRUE(d.BSTODOM->isEnabled());

  // The same change date again: no further history row.
  d.LEGVIA->SetValue("GARIBALDI");
  // LEGDATVAR is still 15 March, so the street is corrected in place, for the domicile too, and
  // the period already closed in the history stays as it is.
  ASSERT_TRUE(d.SaveSubject());
  EXPECT_EQ(Count("STOLEG"), 1);
  EXPECT_EQ(Value("SELECT LEGVIA || DOMVIA FROM ANADITTE").toString(), "GARIBALDIGARIBALDI");
  EXPECT_TRUE(d.ConfirmVar()) << "an existing subject closes after its save";
}

TEST_F(SubjectDialogTest, ChangingTheKindOfASubjectAsksFirst) {
  AddCompany();
  TWinDLGANAGRA d;
  ASSERT_TRUE(d.Prepare("01234567890"));
  boxes.answers = {false};
  // The question comes up while the field is being set. On a no the old kind 3 is put back and the
  // company's name is left alone.
  d.TIPOSOG->SetValue(0);
  EXPECT_EQ(boxes.questions.value(0), "Conferma variazione tipo soggetto?");
  EXPECT_EQ(d.TIPOSOG->Value(), 3);
  EXPECT_EQ(d.RAGSOC->Value(), "ROSSI SRL");
  boxes.answers = {true};
  d.TIPOSOG->SetValue(0);
  EXPECT_EQ(d.TIPOSOG->Value(), 0);
  EXPECT_EQ(d.RAGSOC->Value(), "") << "company data are cleared for a person";
  EXPECT_EQ(d.ISCR_CODFISC->Value(), "");
}

TEST_F(SubjectDialogTest, DependentFieldsOfSettlementFlagsDocumentsAndRecords) {
  TWinDLGANAGRA d;
  ASSERT_TRUE(d.Prepare("RSSMRA70A01H501S"));
  // The kind comes first, because it decides which of the fields below are in use.
  d.TIPOSOG->SetValue(1);
  d.TIPOLIQ->SetValue(2);
  EXPECT_EQ(d.OKTRIM->Value(), "");  // a sole trader has no OKTRIM (company data)
  // Two marks that exclude each other: setting the second clears the first.
  d.ICIACCT2->SetValue("X");
  d.ICIACCT3->SetValue("X");
  EXPECT_EQ(d.ICIACCT2->Value(), "");
  d.TIPODOC->SetValue(3);
  EXPECT_EQ(d.DOCDES->Value(), "Passaporto");
  d.TIPODOC->SetValue(6);
  EXPECT_EQ(d.DOCDES->Value(), "Passaporto") << "an operator's text is kept";
  // City and telephone are filled in before SCRCONTIPO becomes 1, the step that copies them; going
  // back to 0 empties the city again.
  d.LEGCITTA->SetValue("ROMA");
  d.TEL->SetValue("06 123");
  d.SCRCONTIPO->SetValue(1);
  EXPECT_EQ(d.findChild<TMEditStr*>("SCRCONCITTA")->Value(), "ROMA");
  EXPECT_EQ(d.SCRCONTEL->Value(), "06 123");
  d.SCRCONTIPO->SetValue(0);
  EXPECT_EQ(d.findChild<TMEditStr*>("SCRCONCITTA")->Value(), "");
  // Here the order is the other way round: the kind is set first, and the address still follows
  // each later change of street and number.
  d.INDCORTIPO->SetValue(0);
  d.LEGVIA->SetValue("ROMA");
  d.LEGNUMCIV->SetValue("10");
  EXPECT_EQ(d.INDCORIND->Value(), "ROMA, 10");
  // Clearing OKCONT takes the mark of OKCLIENTE with it.
  d.OKCONT->SetValue("");
  EXPECT_EQ(d.OKCLIENTE->Value(), "");
  d.PIVADATCESS->SetValue(QDate(2011, 5, 31));
  EXPECT_EQ(d.ATTDATEND->Date(), QDate(2011, 5, 31));
}

TEST_F(SubjectDialogTest, PresetsOfTheCompaniesArchive) {
  TWinDLGANAGRA d;
  // Presets must be filled in before Prepare, which puts them into the fields of a new subject.
  d.Presets.kind = 1;
  d.Presets.business = true;
  ASSERT_TRUE(d.Prepare("RSSMRA70A01H501S"));
  EXPECT_EQ(d.TIPOSOG->Value(), 1);
  EXPECT_EQ(d.OKAZIENDA->Value(), "X");
  EXPECT_EQ(d.OKPROF->Value(), "");
  EXPECT_EQ(d.TIPOCDC->Value(), 1);
  EXPECT_EQ(d.TIPOSEDE->Value(), 1);
}

TEST_F(SubjectDialogTest, AnEmptyTaxCodeIsRefused) {
  TWinDLGANAGRA d;
  // Blanks alone count as no code; Execute gives its one message and returns false.
  EXPECT_FALSE(d.Execute("   "));
  EXPECT_EQ(boxes.errors, QStringList{"Indicare il codice fiscale nella scheda della ditta"});
}

// Rows that cannot be read are never rewritten under this subject.
TEST_F(SubjectDialogTest, ASubjectWhoseRowsCannotBeReadIsNotSaved) {
  AddCompany();
  Exec("INSERT INTO ANAREC (IKANA, IKRIG, DES) VALUES ('000004', 1, 'casa')");
  // With this table out of reach, one of the reads done by Prepare fails.
  Exec("ALTER TABLE ANAINAIL RENAME TO ANAINAIL_ALTROVE");
  TWinDLGANAGRA d;
  // Prepare still returns true and reports the failure only in a box, so it is SaveSubject that
  // has to refuse.
  ASSERT_TRUE(d.Prepare("01234567890"));
  EXPECT_FALSE(boxes.errors.isEmpty());
  // The list is empty although the table has the row "casa". A save from this state could write
  // the empty list over it, which is why the row is counted again at the end.
  EXPECT_EQ(d.Contacts.RecordCount(), 0);
  d.TEL->SetValue("06 1");
  EXPECT_FALSE(d.SaveSubject());
  EXPECT_EQ(Count("ANAREC"), 1);
  EXPECT_EQ(Value("SELECT IFNULL(TEL, '') FROM ANADITTE").toString(), "");
}

TEST_F(SubjectDialogTest, LinksAndPartnersOfASavedSubject) {
  AddCompany();
  Exec("INSERT INTO ANADITTE (COD, DES, CODFISC) VALUES ('000002', 'ROSSI MARIO', 'RSSMRA70A01H501S')");
  Exec("INSERT INTO ANASOCI (IKANA, COD, NRSTO, QUALIFICA, QUOTAPERC, OKSOCI, PARTEDAL) "
       "VALUES ('000004', '000002', '00', '01', 60, 'X', '2011-01-01')");
  // The person is now tied to the company twice, as a partner and through RAPCOD. Seen from the
  // company this gives one partner marked in RAPLEG; seen from the person it gives two links.
  Exec("INSERT INTO ANARED (IKANA, RAPCOD) VALUES ('000004', '000002')");
  TWinDLGANAGRA company;
  ASSERT_TRUE(company.Prepare("01234567890"));
  EXPECT_EQ(company.Partners.RecordCount(), 1);
  EXPECT_EQ(company.Partners.FieldByName("RAPLEG")->AsString(), "X");
  EXPECT_EQ(company.Partners.FieldByName("DESQUALIFICA")->AsString(), "Socio");
  EXPECT_EQ(company.SOCI_TOTPERC->Value().ToDouble(), 60);
  EXPECT_EQ(company.PartnersPrintTitle(), "Elenco soci\rsituazione attuale dal: 01/01/2011");
  EXPECT_TRUE(company.BSOCSTO->isEnabled());
  // 60 % and no owner's share: the save warns and goes on.
  company.TEL->SetValue("06 1");
  // The shares add up to 60, not 100, but the message is only a warning and the save returns true.
  ASSERT_TRUE(company.SaveSubject());
  EXPECT_TRUE(boxes.errors.contains("Errata ripartizione delle quote (<>100)"));

  TWinDLGANAGRA person;
  ASSERT_TRUE(person.Prepare("RSSMRA70A01H501S"));
  ASSERT_EQ(person.Links.RecordCount(), 2);
  EXPECT_EQ(person.Links.FieldByName("DES")->AsString(), "ROSSI SRL");
  person.Links.Next();
  // The second link is the one from RAPCOD: it shows dots in DES and carries the role 98.
  EXPECT_EQ(person.Links.FieldByName("DES")->AsString(), "...");
  EXPECT_EQ(person.Links.FieldByName("QUALIFICA")->AsString(), "98");
}

TEST_F(SubjectDialogTest, ARowDeletedFromAHistoryListGoesAndTheButtonFollowsTheRowsLeft) {
  AddCompany();
  // The last row has the same date as the second but belongs to another subject, so a deletion
  // that looked at the date alone would be caught.
  Exec("INSERT INTO STOLEG (IKANA, FINOAL, LEGCITTA) VALUES ('000004', '2010-12-31', 'ROMA'), "
       "('000004', '2011-03-14', 'MILANO'), ('000005', '2011-03-14', 'ALTRA')");
  // HistoryList is static, and the function set below captures variables of this test, so the old
  // one must come back even when an ASSERT ends the test early.
  struct Restore {
    decltype(TWinDLGANAGRA::HistoryList) saved = TWinDLGANAGRA::HistoryList;
    ~Restore() { TWinDLGANAGRA::HistoryList = saved; }
  } restore;
  QStringList opened;
  QList<QDate> deletions = {QDate(2011, 3, 14), QDate(2010, 12, 31)};
  // The list only hands back the date of the row to delete and returns true; the deletion and its
  // message are the dialog's work.
  TWinDLGANAGRA::HistoryList = [&](TWinDLGANAGRA&, const QString& table, const QString& code, QDate* row) {
    opened << table + ":" + code;
    *row = deletions.takeFirst();
    return true;
  };
  TWinDLGANAGRA d;
  ASSERT_TRUE(d.Prepare("01234567890"));
  ASSERT_TRUE(d.BSTOLEG->isEnabled());
  d.BSTOLEG->click();
  EXPECT_EQ(opened, QStringList{"STOLEG:000004"});
  EXPECT_EQ(boxes.errors.last(), "Riga dati storico variazioni sede legale cancellata");
  EXPECT_EQ(Count("STOLEG", "IKANA = '000004'"), 1);
  EXPECT_EQ(Count("STOLEG", "IKANA = '000005'"), 1);
  EXPECT_TRUE(d.BSTOLEG->isEnabled());
  // The first deletion left the row of 2010-12-31 and the button on. This one removes the last row
  // of 000004, and the button goes off, although 000005 still has a history.
  d.BSTOLEG->click();
  EXPECT_EQ(Count("STOLEG", "IKANA = '000004'"), 0);
  EXPECT_FALSE(d.BSTOLEG->isEnabled());
}

TEST_F(SubjectDialogTest, PreviousAndNextWalkThePickedSubjectsSavingFirst) {
  AddCompany();
  Exec("INSERT INTO ANADITTE (COD, DES, CODFISC, TIPOSOG, COGNOME) VALUES ('000002', 'ROSSI', 'RSSMRA70A01H501S', 0, 'ROSSI')");
  TWinDLGANAGRA d;
  ASSERT_TRUE(d.Prepare("01234567890"));
  EXPECT_FALSE(d.BDITTASUCC->isEnabled()) << "one subject is no list to walk";
  // The codes are walked in this order. Prepare is called again because the buttons are set there.
  d.PickedCodes = {"000004", "000002"};
  ASSERT_TRUE(d.Prepare("01234567890"));
  ASSERT_TRUE(d.BDITTASUCC->isEnabled());
  d.TEL->SetValue("06 9");
  // The telephone has been typed but not saved, so Next must write it before it loads 000002.
  d.BDITTASUCC->click();
  EXPECT_EQ(d.COD->Value(), "000002");
  EXPECT_EQ(Value("SELECT TEL FROM ANADITTE WHERE COD = '000004'").toString(), "06 9");
  d.BDITTAPREC->click();
  EXPECT_EQ(d.COD->Value(), "000004");
  // Coming back loads the subject again, so this value has made the trip through the database.
  EXPECT_EQ(d.TEL->Value(), "06 9");
}

}  // namespace
}  // namespace crv::testing
