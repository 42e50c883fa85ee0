// The counters window: an empty year says so and hides the list; F4
// corrects the current row and the list shows it again.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "assets/windows/asset_window_fixture.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "yearend/windows/register_counters_window.h"

namespace crv {
namespace {

using CountersWindow = testing::AssetWindowTest;

// Opens the counters window first on an empty PROGSEZ table and then on a single row. The
// correction goes through a replaced dialog step, and the result is checked twice: in the table,
// and in the window's own query, which must show the new number without being reopened.
TEST_F(CountersWindow, AnEmptyYearIsToldAndF4CorrectsTheRow) {
  Exec("DELETE FROM PROGSEZ");
  {
    TWinPROGSEZ w;
    ASSERT_TRUE(testing::OpenWindow(w));
    EXPECT_EQ(Errors(), "Tabella progressivi vuota");
    EXPECT_FALSE(w.Lista->isVisible());
  }
  boxes.errors.clear();
  Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG, STPNRPAG, STPDATREG, STPNRDOC, STPSERIE) "
       "VALUES ('00001', '2', 'A', '2011', 40, '2011-05-31', 12, '2011-04-30', 38, '')");
  TWinPROGSEZ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(Errors(), "");
  EXPECT_TRUE(w.Lista->isVisible());
  QString label;
  // Takes the place of showing the dialog: it fills it from the current row, edits two fields and
  // returns true as a confirmation would.
  w.EditRow = [&](TMemDataSet& list, const QString& year, TWinPROGSEZEDIT& dialog) {
    dialog.Fill(list, year, true);
    label = dialog.LAB_DOC1->text();
    dialog.NRPROT->SetValue("45");
    dialog.DATULTREG->SetValue(QDate());
    return true;
  };
  w.ListaPressF4();
  EXPECT_EQ(label, "Nr. doc.");
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ").toInt(), 45);
  // An empty date may be stored as null or as empty text; both read as 'vuota' here.
  EXPECT_EQ(Value("SELECT coalesce(nullif(DATULTREG, ''), 'vuota') FROM PROGSEZ").toString(), "vuota");
  EXPECT_EQ(w.Query.FieldByName("NRPROT")->AsInteger(), 45);
}

}  // namespace
}  // namespace crv
