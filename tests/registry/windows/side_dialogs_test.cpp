// The person, local unit and partner dialogs on a real registry.
#include <QPushButton>

#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "registry/windows/local_unit_dialog.h"
#include "registry/windows/partner_dialog.h"
#include "registry/windows/person_dialog.h"
#include "registry_window_fixture.h"

namespace crv::testing {
namespace {

// Runs the dialogs without showing them: a test fills in what the caller would pass, calls
// Prepare, sets fields and calls Save, then reads the registry. Setting a field is enough to start
// its lookups and dependent fields, so most checks come straight after a SetValue. The two seeded
// subjects, a company and a person, are what tax codes and partner codes are matched against, and
// 000004 is the highest code from which new ones are counted.
class SideDialogsTest : public RegistryWindowTest {
 protected:
  void SetUp() override {
    RegistryWindowTest::SetUp();
    Exec("INSERT INTO ANADITTE (COD, DES, CODFISC, TIPOSOG, RAGSOC) "
         "VALUES ('000004', 'ROSSI SRL', '01234567890', 3, 'ROSSI SRL')");
    Exec("INSERT INTO ANADITTE (COD, DES, CODFISC, TIPOSOG, COGNOME, NOME) "
         "VALUES ('000002', 'ROSSI MARIO', 'RSSMRA70A01H501S', 0, 'ROSSI', 'MARIO')");
  }
  static TMEditStr* Edit(QWidget& d, const char* name) { return d.findChild<TMEditStr*>(name); }
};

TEST_F(SideDialogsTest, APartnerWithTheCompanysOwnTaxCodeIsRefusedBeforeAnythingIsWritten) {
  TWinDLGANANEW person;
  person.CallerCode = "000004";
  person.CallerTaxCode = "01234567890";
  ASSERT_TRUE(person.Prepare(QString()));
  // The code is that of the calling company. It is refused and wiped as soon as it is set, and
  // Save then returns false with the count still at the two seeded subjects.
  person.CODFISC->SetValue("01234567890");
  EXPECT_EQ(boxes.errors.value(0), "Il codice fiscale corrisponde alla ditta corrente");
  EXPECT_EQ(person.CODFISC->Value(), "");
  EXPECT_FALSE(person.Save());
  EXPECT_EQ(Count("ANADITTE"), 2);
}

TEST_F(SideDialogsTest, TypingAKnownTaxCodeLoadsThatSubjectAndTheSaveChangesIt) {
  TWinDLGANANEW person;
  person.CallerCode = "000004";
  person.CallerTaxCode = "01234567890";
  ASSERT_TRUE(person.Prepare(QString()));
  // This code belongs to 000002, so the dialog turns from a new person into a change of that row.
  // The save must therefore update it, and the count stays at 2.
  person.CODFISC->SetValue("RSSMRA70A01H501S");
  EXPECT_EQ(person.COD->Value(), "000002");
  EXPECT_EQ(person.COGNOME->Value(), "ROSSI");
  person.NOME->SetValue("MARCO");
  EXPECT_EQ(person.DES->Value(), "ROSSI MARCO");
  ASSERT_TRUE(person.Save()) << boxes.errors.join('|').toStdString();
  EXPECT_EQ(Count("ANADITTE"), 2);
  EXPECT_EQ(Value("SELECT DES FROM ANADITTE WHERE COD = '000002'").toString(), "ROSSI MARCO");
}

TEST_F(SideDialogsTest, ANewPersonGetsBirthDataAndTheNextCodeAndAPrivatePersonHasNoBusinessFlags) {
  TWinDLGANANEW person;
  ASSERT_TRUE(person.Prepare(QString()));
  // The tax code carries the birth data: 80A01 is 1 January 1980 and F205 the place.
  person.CODFISC->SetValue("BNCLGU80A01F205D");
  EXPECT_EQ(person.NASCCOD->Value(), "F205");
  EXPECT_EQ(person.DATNASC->Date(), QDate(1980, 1, 1));
  person.TIPOSOG->SetValue(1);
  person.OKAZIENDA->SetValue("X");
  // Going back to kind 0 takes away the mark that kind 1 allowed.
  person.TIPOSOG->SetValue(0);
  EXPECT_EQ(person.OKAZIENDA->Value(), "");
  ASSERT_TRUE(person.Save());
  // The new code follows the highest one, 000004; the free 000003 is not filled.
  EXPECT_EQ(person.COD->Value(), "000005");
}

TEST_F(SideDialogsTest, LocalUnitsAreNumberedFromTheSubjectsHighest) {
  // A fresh dialog in each pass must find the row saved by the pass before, or the second unit
  // would be numbered 0001 again.
  for (const char* expected : {"0001", "0002"}) {
    TWinDLGANALOC unit;
    ASSERT_TRUE(unit.Prepare("000004", "ROSSI SRL", QString()));
    EXPECT_EQ(Edit(unit, "IKANA_DES")->Value(), "ROSSI SRL");
    unit.DES->SetValue("NEGOZIO");
    unit.LEGPR->SetValue("RM");
    ASSERT_TRUE(unit.Save()) << boxes.errors.join('|').toStdString();
    EXPECT_EQ(unit.COD->Value(), expected);
  }
  EXPECT_TRUE(boxes.errors.contains("Dati della scheda corrente aggiornati con successo"));
  EXPECT_TRUE(TWinDLGANALOC::Delete("000004", "0001"));
  EXPECT_EQ(boxes.errors.last(), "L'unità locale è stata cancellata");
  EXPECT_EQ(Count("ANALOC"), 1);
}

TEST_F(SideDialogsTest, ANewPartnerIsProposedTheMissingShareAndTheRoleOfTheKindOfCompany) {
  TWinDLGANASOC partner;
  partner.Company.code = "000004";
  partner.Company.name = "ROSSI SRL";
  // With 60 per cent already assigned, the share proposed is 100 - 60 = 40.
  partner.Company.currentPercent = 60;
  partner.Company.compositionStart = QDate(2011, 1, 1);
  partner.Company.rows = 1;
  ASSERT_TRUE(partner.Prepare(QString(), "00"));
  EXPECT_EQ(partner.QUOTAPERC->Value().ToDouble(), 40);
  EXPECT_EQ(partner.QUALIFICA->Value(), "01");
  EXPECT_EQ(partner.OKSOCI->Value(), "X");
  EXPECT_EQ(partner.PARTEDAL->Date(), QDate(2011, 1, 1));
  partner.COD->SetValue("000002");
  ASSERT_TRUE(partner.Save()) << boxes.errors.join('|').toStdString();
  // The share of profits was not set in the test, yet it is stored equal to the 40 of capital.
  EXPECT_EQ(Value("SELECT QUOTAPERC || '|' || PARTEDAL || '|' || QUOTAUTILI FROM ANASOCI").toString(),
            "40.0|2011-01-01|40.0");

  TWinDLGANASOC family;
  family.Company.code = "000004";
  family.Company.familyBusiness = true;
  // No start of the composition is given here, so the date proposed is the first day of this year.
  family.Company.referenceYear = 2011;
  ASSERT_TRUE(family.Prepare(QString(), "00"));
  EXPECT_EQ(family.QUALIFICA->Value(), "09");
  EXPECT_EQ(family.PARTEDAL->Date(), QDate(2011, 1, 1));
  // The question is asked in the negative: false means that the field can be filled in, true that
  // it is off.
  EXPECT_FALSE(family.INPSCODSOG->NotEnableField());
  EXPECT_TRUE(family.QUOTAUTILI->NotEnableField());
}

TEST_F(SideDialogsTest, ANewCompositionMustFollowTheCurrentStart) {
  TWinDlgAnastoSoc ask;
  ask.CurrentStart = QDate(2011, 7, 1);
  ask.PrepareForm();
  ask.DoInitDisplay();
  // The limit itself is refused: a start on 1 July needs 2 July at the earliest.
  ask.PARTEDAL->SetValue(QDate(2011, 7, 1));
  EXPECT_FALSE(ask.Check());
  EXPECT_EQ(boxes.errors.last(), "La nuova situazione deve essere successiva al 01/07/2011");
  ask.PARTEDAL->SetValue(QDate(2011, 7, 2));
  EXPECT_TRUE(ask.Check());
}

}  // namespace
}  // namespace crv::testing
