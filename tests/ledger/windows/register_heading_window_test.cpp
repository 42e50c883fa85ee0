// The register heading data of a company: the row made at the first
// opening, the synchronisation with the common registry, the post code and
// tax code helpers.
#include "ledger/windows/register_heading_window.h"

#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "global_window_fixture.h"

namespace crv::testing {
namespace {

// The company and the common registry hold the same tax code but different names, "ROSSI MARIO
// DITTA" and "ROSSI MARIO", so a test can tell from the name which of the two filled the heading.
class RegisterHeadingWindowTest : public GlobalWindowTest {
 protected:
  void SetUp() override {
    GlobalWindowTest::SetUp();
    const QString path = inst_.AddCompany("0001", "ROSSI MARIO DITTA");
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(Company().Open(path));
    // The heading row is removed, so that a test starts with none or inserts the one it needs.
    Exec(Company(), "DELETE FROM ANADITTA");
    Exec("UPDATE DITTE SET CODFISC = 'RSSMRA70A01H501S' WHERE COD = '0001'");
    Exec(Registry(),
         "INSERT INTO ANADITTE (COD, DES, CODFISC, PIVA, DOMTIPOLOGIA, DOMVIA, DOMNUMCIV, DOMCAP, DOMCITTA, DOMPR) "
         "VALUES ('000007', 'ROSSI MARIO', 'RSSMRA70A01H501S', '01234567890', 'VIA', 'ROMA', '10', '20100', "
         "'MILANO', 'MI')");
  }
  TMAdoConnection& Company() { return data_->DBDitta; }
  std::unique_ptr<TWinANADITTA> Window(bool withRegistry = true) {
    // A null registry stands for an installation without the common one: the window must then open
    // and edit with the company's own data.
    return std::make_unique<TWinANADITTA>(&Company(), &Global(), &data_->DBTabelle,
                                          withRegistry ? &Registry() : nullptr);
  }
  // Reads the stored row and not the form, which lets the tests tell a value that is only on
  // screen from a saved one.
  QString Row(const QString& column) {
    return Company().SelectValue("SELECT " + column + " FROM ANADITTA WHERE COD = '01'").toString();
  }
};

TEST_F(RegisterHeadingWindowTest, TheRowIsMadeAtTheFirstOpening) {
  struct Case {
    const char* name;
    bool registry;
    const char *ragsoc, *indana, *citta;
  } cases[] = {
      {"from the registry", true, "ROSSI MARIO", "VIA ROMA, 10", "MILANO"},
      {"without the registry", false, "ROSSI MARIO DITTA", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own first opening, so the row made by the previous one is removed.
    Exec(Company(), "DELETE FROM ANADITTA");
    {
      auto w = Window(c.registry);
      ASSERT_TRUE(Open(*w));
      EXPECT_EQ(w->RAGSOC->Value(), c.ragsoc);
      // Closed without any change: the row stays.
    }
    EXPECT_EQ(Company().SelectValue("SELECT COUNT(*) FROM ANADITTA").toInt(), 1);
    EXPECT_EQ(Row("RAGSOC"), c.ragsoc);
    EXPECT_EQ(Row("INDANA"), c.indana);
    EXPECT_EQ(Row("CITTA"), c.citta);
  }
  EXPECT_TRUE(boxes.questions.isEmpty());
}

TEST_F(RegisterHeadingWindowTest, TheRegistryCopyGoesIntoTheFormOnly) {
  Exec(Company(), "INSERT INTO ANADITTA (COD, RAGSOC, CITTA, COGNOME) VALUES ('01', 'VECCHIA', 'TREVISO', 'ROSSI')");
  auto w = Window();
  ASSERT_TRUE(Open(*w));
  // The heading is a single row for the company: neither a second one nor its deletion is allowed,
  // and the count stays at 1.
  EXPECT_FALSE(w->DoNew());
  EXPECT_FALSE(w->DoDel());
  EXPECT_EQ(Company().SelectValue("SELECT COUNT(*) FROM ANADITTA").toInt(), 1);

  boxes.answers = {true};
  ASSERT_TRUE(w->DoVar());
  EXPECT_EQ(boxes.questions, QStringList{"Sincronizza dati con anagrafica comune"});
  EXPECT_EQ(w->RAGSOC->Value(), "ROSSI MARIO");
  EXPECT_EQ(w->CITTA->Value(), "MILANO");
  // The form already shows the registry's name while the table still holds the old one; only
  // DoConfirm writes it.
  EXPECT_EQ(Row("RAGSOC"), "VECCHIA");
  boxes.fallbackAnswer = true;
  Press(w.get(), Qt::Key_Escape);  // the change is given up: nothing written
  EXPECT_EQ(Row("RAGSOC"), "VECCHIA");

  // The synchronisation is asked at each change, and the earlier answer has been used up, so
  // another yes is supplied.
  boxes.answers = {true};
  ASSERT_TRUE(w->DoVar());
  ASSERT_TRUE(w->DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Row("RAGSOC"), "ROSSI MARIO");
  EXPECT_EQ(Row("PIVA"), "01234567890");
  EXPECT_EQ(Row("COGNOME"), "ROSSI");  // the columns not shown keep their values

  auto without = Window(false);
  ASSERT_TRUE(Open(*without));
  // The questions of the earlier window are cleared, so an empty list proves that without a
  // registry nothing is asked.
  boxes.questions.clear();
  ASSERT_TRUE(without->DoVar());
  EXPECT_TRUE(boxes.questions.isEmpty());
  Press(without.get(), Qt::Key_Escape);
}

TEST_F(RegisterHeadingWindowTest, PostCodeAndTaxCodeFillTheirFields) {
  Exec(Company(), "INSERT INTO ANADITTA (COD, RAGSOC, CITTA, PR) VALUES ('01', 'ROSSI', 'TREVISO', 'TV')");
  auto w = Window(false);
  ASSERT_TRUE(Open(*w));
  ASSERT_TRUE(w->DoVar());
  // A post code that finds no town leaves the city as it was; 00100 does find one and replaces
  // both city and province, TREVISO TV becoming ROMA RM.
  w->CAP->SetValue("99999");
  EXPECT_EQ(w->CITTA->Value(), "TREVISO");
  w->CAP->SetValue("00100");
  EXPECT_EQ(w->CITTA->Value(), "ROMA");
  EXPECT_EQ(w->PR->Value(), "RM");

  w->CODFISC->SetValue("01234567890");  // a company's: nothing to decode
  EXPECT_FALSE(w->findChild<TMEditDate*>("DATNASC")->Value().isValid());
  // In an Italian personal tax code, 80 A 01 is the year, the month letter and the day: 1 January
  // 1980. The day lacks the 40 added for women, hence SESSO 1, and F205 is the town code of Milan,
  // which gives town, province and post code.
  w->CODFISC->SetValue("BNCLGU80A01F205D");
  EXPECT_EQ(w->findChild<TMEditDate*>("DATNASC")->Value().date(), QDate(1980, 1, 1));
  EXPECT_EQ(w->findChild<TMComboBox*>("SESSO")->Value(), 1);
  EXPECT_EQ(w->findChild<TMEditStr*>("COMNASC")->Value(), "MILANO");
  EXPECT_EQ(w->findChild<TMEditStr*>("PRNASC")->Value(), "MI");
  EXPECT_EQ(w->findChild<TMEditStr*>("CAPNASC")->Value(), "20100");
  ASSERT_TRUE(w->DoConfirm()) << Errors().toStdString();
  // The decoded values reach the table too, the date as year-month-day text.
  EXPECT_EQ(Row("DATNASC"), "1980-01-01");
  EXPECT_EQ(Row("SESSO"), "1");
  EXPECT_EQ(Row("COMNASC"), "MILANO");
  EXPECT_EQ(Row("CAP"), "00100");
}

}  // namespace
}  // namespace crv::testing
