// The reclassification list of the chart of accounts in its modes: what it
// shows, what an edited row writes back and what the operator picks.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTimer>

#include "analysis/windows/chart_reclassification_list.h"
#include "data/field.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::Settle;

// The fixture holds two ledgers with one sub-account in each, so the list has exactly one border
// between ledgers. The tests queue a zero-delay timer before calling Execute: its lambda runs once
// the window's own event loop is turning, acts as the operator and closes the window, and the
// expectations then read the locals it filled.
class ReclassificationList : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('05', 'CREDITI', 1), ('30', 'COSTI', 2)");
    Exec("INSERT INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('05-01', '05', '01', 'CLIENTI'), "
         "('30-01', '30', '01', 'ACQUISTI')");
    // The two rows differ on purpose: 05-01-02 carries a class and the EU item 1.C.II.1, while
    // 30-01-01 has an empty class and the item XX. The second is the row the "not reclassified"
    // filter should keep and the row whose class is edited.
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CLASSE, RICADARE) VALUES "
         "('05-01-02', '05', '01', '02', 'Fatture da emettere', '0000', '1.C.II.1'), "
         "('30-01-01', '30', '01', '01', 'Acquisti merci', '', 'XX')");
    Exec("INSERT INTO SALDI (KEYCONTO, DAREFISC, AVEREFISC, DAREINI, AVEREINI) VALUES "
         "('05-01-02', 100, 0, 0, 0), ('30-01-01', 0, 300, 0, 0)");
  }
  QString Field(TWinDlgRicaSot& w, const char* name) { return w.Dettagli.FieldByName(name)->AsString(); }
};

TEST_F(ReclassificationList, AnEditedRowIsWrittenBackAndTheChosenSubAccountReturned) {
  TWinDlgRicaSot w;
  w.LocateCode = "30-01-01";
  QString located, caption;
  int rows = 0;
  QTimer::singleShot(0, [&] {
    Settle();
    caption = w.windowTitle();
    rows = w.Dettagli.RecordCount();
    // The cursor is read before anything is edited, so it shows that LocateCode alone placed the
    // list on 30-01-01 rather than on its first row.
    located = Field(w, "COD");
    w.Dettagli.Edit();
    w.Dettagli.FieldByName("CLASSE")->SetAsString("0300");
    // Post is what sends the edited class to the database; the query at the end of the test finds
    // 0300 in SOTTOC, with VAROP set to SYS by the same write.
    w.Dettagli.Post();
    if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty())
      w.grab().save(QDir(dir).filePath("chart_reclassification_list.png"));
    w.BOK->click();
  });
  w.Execute("E");
  EXPECT_EQ(caption, "Riclass. economica piano dei conti");
  EXPECT_EQ(rows, 3) << "two sub-accounts and the separator between their ledgers";
  EXPECT_EQ(located, "30-01-01");
  EXPECT_TRUE(w.Changed);
  EXPECT_TRUE(w.Chosen);
  EXPECT_EQ(w.ChosenCode, "30-01-01");
  EXPECT_EQ(Value("SELECT CLASSE || '/' || VAROP FROM SOTTOC WHERE COD = '30-01-01'").toString(), "0300/SYS");
}

TEST_F(ReclassificationList, TheSeparatorChoosesNothing) {
  TWinDlgRicaSot w;
  QTimer::singleShot(0, [&] {
    Settle();
    w.Dettagli.First();
    // With the rows ordered 05-01-02, separator, 30-01-01, one step from the first row lands on
    // the separator.
    w.Dettagli.Next();  // the separator before ledger 30
    w.BOK->click();
  });
  w.Execute("U");
  EXPECT_FALSE(w.Chosen);
  EXPECT_EQ(w.ChosenCode, "");
  EXPECT_FALSE(w.Changed);
}

TEST_F(ReclassificationList, FiltersAndCommandsFollowTheMode) {
  struct Case {
    const char* mode;
    bool filters, copy, balanceFilter, amounts;
  } cases[] = {
      {"U", true, true, true, true},
      {"B", false, false, true, true},
      {"X", false, false, false, false},
  };
  for (const Case& c : cases) {
    TWinDlgRicaSot w;
    bool filters = false, copy = false, balanceFilter = false, amounts = false;
    int rows = 0;
    QTimer::singleShot(0, [&] {
      Settle();
      filters = w.OKRICA->isEnabled() && w.OKSOLORICA->isEnabled();
      copy = w.BCOPY->isEnabled();
      balanceFilter = w.OKSALDO->Value();
      amounts = w.Dettagli.FieldByName("SALDOFISC")->Visible;
      if (QString(c.mode) == "U") {
        // The row count has to be taken between the two ticks, because ticking OKSOLORICA unticks
        // OKRICA, which the last line of this block verifies.
        w.OKRICA->SetValue(true);  // "Non riclass.": the unknown item XX counts as not reclassified
        rows = w.Dettagli.RecordCount();
        w.OKSOLORICA->SetValue(true);
        filters = filters && !w.OKRICA->Value();
      }
      w.BCANCEL->click();
    });
    w.Execute(c.mode);
    EXPECT_EQ(filters, c.filters) << c.mode;
    EXPECT_EQ(copy, c.copy) << c.mode;
    EXPECT_EQ(balanceFilter, c.balanceFilter) << c.mode;
    EXPECT_EQ(amounts, c.amounts) << c.mode;
    // Of the two sub-accounts 05-01-02 has a known item and drops out, which leaves 30-01-01 and
    // no separator: one row.
    if (QString(c.mode) == "U") EXPECT_EQ(rows, 1);
  }
}

}  // namespace
}  // namespace crv
