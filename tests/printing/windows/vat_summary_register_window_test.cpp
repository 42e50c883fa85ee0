#include <gtest/gtest.h>

#include "framework/db_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "printing/engine/print_options.h"
#include "printing/windows/vat_summary_register_window.h"
#include "report_window_fixture.h"

namespace crv {
namespace {

class SummaryRegisterWindowTest : public test::ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    savedOptions = PrintOptions();
    TMAdoConnection& db = data->DBDitta;
    ASSERT_TRUE(db.Execute("INSERT INTO CODIVA (COD, DES, DESIVA) VALUES ('20', 'ALIQUOTA 20', 'IVA 20%')"));
    ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE) VALUES "
                           "(1, '1', '00001', 'A', '2011', '03')"));
    ASSERT_TRUE(db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, CODIVA, IMP, IVA, DET, "
                           "SEGNOOPE) VALUES (1, 1, '00001', '1', '2011', '03', '20', 100, 20, 100, 1)"));
  }
  void TearDown() override {
    PrintOptions() = savedOptions;
    ReportWindowTest::TearDown();
  }
  TPrintOptions savedOptions;
};

TEST_F(SummaryRegisterWindowTest, ADefinitiveMonthContinuesThePagesAndProposesTheNext) {
  TWinSTPRIEP window;
  Open(window);
  EXPECT_EQ(window.MESEREG->Value(), 1);  // nothing printed yet: January
  window.TIPOSTAMPA->SetValue(2);
  window.MESEREG->SetValue(3);
  window.ULTPAG->SetValue("12");
  ASSERT_TRUE(window.BuildLines());
  EXPECT_GT(window.TabRiep.RecordCount(), 5);
  // Options cancelled: nothing stored.
  window.OptionsRunner = [] { return false; };
  EXPECT_FALSE(window.PrintLines(false));
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM PROGSEZ WHERE TIPOREG = 'R'").toInt(), 0);
  ASSERT_TRUE(window.PrintLines(false, dir.filePath("riepilogo.pdf")));
  const QStringList pages = test::PdfPageTexts(dir.filePath("riepilogo.pdf"));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(test::PdfHas(pages[0], "Registro Riepilogativo Iva"));
  EXPECT_TRUE(test::PdfHas(pages[0], "Periodo: Marzo 2011"));
  EXPECT_TRUE(test::PdfHas(pages[0], "13"));
  EXPECT_EQ(window.ULTPAG->Value(), "13");
  EXPECT_EQ(window.DATULTSTP->Date(), QDate(2011, 3, 31));
  EXPECT_EQ(window.MESEREG->Value(), 4);
  // A reprint stores nothing more.
  ASSERT_TRUE(window.PrintLines(true, dir.filePath("ristampa.pdf")));
  EXPECT_EQ(window.ULTPAG->Value(), "13");
}

}  // namespace
}  // namespace crv
