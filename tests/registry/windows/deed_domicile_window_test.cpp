// The archive of domiciles for deeds under keys.
#include "registry/windows/deed_domicile_window.h"

#include <QTest>

#include "framework/medit_str.h"
#include "registry_window_fixture.h"

namespace crv::testing {
namespace {

// Seeds one domicile and three subjects that repeat its name and street, then drives the window
// through change, delete and insert and reads the tables back. A subject is tied to the domicile
// by ATTICOD but also carries its own copy of the text, so one change has to be written in two
// tables. The tests check that it arrives in both, and that neither keeps it when one of the
// writes fails. Each test builds its own window and passes it through Open first.
class DeedDomicileWindowTest : public RegistryWindowTest {
 protected:
  void SetUp() override {
    RegistryWindowTest::SetUp();
    Exec("INSERT INTO DOMATTI (COD, ATTICOGNOME, ATTIVIA) VALUES ('01', 'STUDIO ROSSI', 'VIA ROMA')");
    for (const char* subject : {"000001", "000002", "000003"})
      Exec("INSERT INTO ANAATTI (IKANA, ATTICOD, ATTICOGNOME, ATTIVIA) VALUES (?, '01', 'STUDIO ROSSI', 'VIA ROMA')",
           {subject});
  }
  bool Open(TWinDlgDomAtti& w) {
    w.PrepareForm();
    w.show();
    w.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&w);
    w.DoInitDisplay();
    return active;
  }
};

TEST_F(DeedDomicileWindowTest, AStreetChangeReachesTheThreeSubjectsAndAUsedDomicileStays) {
  TWinDlgDomAtti w(&Registry());
  ASSERT_TRUE(Open(w));
  EXPECT_EQ(w.COD->Value(), "01");
  ASSERT_TRUE(w.DoVar());
  auto* street = w.findChild<TMEditStr*>("ATTIVIA");
  street->SetValue("VIA VERDI");
  ASSERT_TRUE(w.DoConfirm()) << boxes.errors.join('|').toStdString();
  EXPECT_EQ(Value("SELECT ATTIVIA FROM DOMATTI").toString(), "VIA VERDI");
  EXPECT_EQ(Count("ANAATTI", "ATTIVIA = 'VIA VERDI'"), 3);

  EXPECT_FALSE(w.DoDel());
  EXPECT_TRUE(boxes.errors.contains("In anagrafica esistono schede collegate al codice corrente"));
  EXPECT_EQ(Count("DOMATTI"), 1);
  // Blanking ATTICOD unties all three subjects, so the same DoDel that was just refused now
  // empties the table.
  Exec("UPDATE ANAATTI SET ATTICOD = ''");
  boxes.errors.clear();
  w.DoDel();
  EXPECT_EQ(Count("DOMATTI"), 0) << boxes.errors.join('|').toStdString();
}

TEST_F(DeedDomicileWindowTest, AFailedCopyUndoesTheDomicilesSave) {
  // Only subject 000003 is refused, so the undo must also cover the rows the database accepted:
  // the domicile and all three copies have to read VIA ROMA again.
  Exec("CREATE TRIGGER refuse BEFORE UPDATE ON ANAATTI WHEN OLD.IKANA = '000003' "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TWinDlgDomAtti w(&Registry());
  ASSERT_TRUE(Open(w));
  ASSERT_TRUE(w.DoVar());
  w.findChild<TMEditStr*>("ATTIVIA")->SetValue("VIA VERDI");
  EXPECT_FALSE(w.DoConfirm());
  EXPECT_TRUE(boxes.errors.contains("Non è stato possibile aggiornare il domicilio notifica atti in anagrafica ditte: refused"))
      << boxes.errors.join("|").toStdString();
  EXPECT_EQ(Value("SELECT ATTIVIA FROM DOMATTI").toString(), "VIA ROMA");
  EXPECT_EQ(Count("ANAATTI", "ATTIVIA = 'VIA ROMA'"), 3);
  EXPECT_FALSE(Registry().InTransaction());
}

TEST_F(DeedDomicileWindowTest, ANewDomicileProposesTheNextCode) {
  TWinDlgDomAtti w(&Registry());
  ASSERT_TRUE(Open(w));
  ASSERT_TRUE(w.DoNew());
  // The seeded 01 is the highest code, so the proposal is 02, with its leading zero.
  EXPECT_EQ(w.COD->Value(), "02");
}

}  // namespace
}  // namespace crv::testing
