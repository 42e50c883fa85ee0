// Find, query and list of a register window on a real installation: the
// groups register of the global database with the standard list GRUPPI.LST,
// driven by keys (F6, F3, Alt+F3, the page keys, Esc).
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/lists/list_context.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/list_rows_model.h"
#include "framework/lists/list_services.h"
#include "framework/lists/modal_helper.h"
#include "framework/lists/win_formsel.h"
#include "framework/lists/win_inpbox.h"
#include "framework/lists/win_runquery.h"
#include "framework/medit_str.h"
#include "framework/window_tabelle.h"
#include "support/installation_fixture.h"
#include "window_test_window.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;

// Runs a register window over the GRUPPI table of a real database through its modal list, docked
// list, field query and find box. The fixture adds four rows and sets up the list services;
// GroupsTestList provides a code and a description bound to that table. A modal list or box blocks
// the key press that opens it, so its handler is armed with WhenModal beforehand and copies out
// what the test checks later. Picking a row hands its key back to the window, which moves to that
// record; a docked list stays open and the card follows its current row.
class GroupsTestList : public TWinTabelle {
 public:
  GroupsTestList(TMAdoConnection* connection, const QString& classView) {
    // The connection is only borrowed. Each window is local to its test, so it is gone before the
    // fixture that holds the connection.
    Master->SetConnection(connection);
    Master->SetTableName("GRUPPI");
    Master->SetIndexName("PrimaryKey");
    auto* box = new QVBoxLayout(LayoutArea());
    COD = new TMEditStr(LayoutArea(), Config);
    COD->setObjectName("COD");
    COD->SetLenVis(3);
    DES = new TMEditStr(LayoutArea(), Config);
    DES->setObjectName("DES");
    DES->SetLenVis(30);
    box->addWidget(COD);
    box->addWidget(DES);
    box->addStretch(1);
    Config->PrimaryField = COD;
    Config->PrimaryDes = DES;
    Config->FocusNEW = COD;
    Config->FocusVAR = DES;
    // An empty name leaves the list key off, and F3 then opens the find box instead of docking a
    // list.
    Config->ClassView = classView;
    Config->SyncKey = "PrimaryKey";
    resize(760, 460);
  }
  bool Open() {
    PrepareForm();
    show();
    activateWindow();
    // The result is kept, not acted upon, so the display is initialised in either case. The tests
    // assert on it because their key presses and focus changes need an active window.
    const bool active = QTest::qWaitForWindowActive(this);
    DoInitDisplay();
    return active;
  }
  TMEditStr* COD;
  TMEditStr* DES;
};

class WindowFindList : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in here makes the framework skip the test body, so no test runs against a
    // database that did not open.
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    ASSERT_TRUE(db.Open(inst.GlobalDatabase()));
    // Codes ascend in the order given, and the paging tests count on ADM, CON, LAV, ZZZ. Two
    // descriptions contain an apostrophe, which the placeholders carry without quoting.
    for (const auto& [cod, des] : QList<QPair<QString, QString>>{
             {"ADM", "Amministrazione"}, {"CON", "Contabilita'"}, {"LAV", "L'avvocatura"}, {"ZZZ", "Ultimo"}})
      ASSERT_TRUE(db.Execute("INSERT INTO GRUPPI (COD, DES, FLAGTRASF, STATMODE, STATOP) VALUES (?, ?, 1, 0, '...')",
                             {cod, des}));
    savedOperator = OperatorCode;
    OperatorCode = "AAA";
    // The lists keep their own copy of the operator code. Both must say AAA, the operator whose
    // folder WriteOperatorList fills.
    CurrentListCompanyValues().operatorCode = "AAA";
    InstallListServices();
    SetListConnectionOverride(&db);
  }
  void TearDown() override {
    // The services must let go of the connection here, since it is destroyed with the fixture
    // right after.
    SetListConnectionOverride(nullptr);
    CurrentListCompanyValues().operatorCode.clear();
    OperatorCode = savedOperator;
    LookupKey.clear();
  }
  // Call it before the list is opened. A failed assertion leaves only this helper, not the calling
  // test. The text reaches the disk when the file object goes out of scope.
  void WriteOperatorList(const QByteArray& text) {
    const QString folder = QDir(ProgramFolder).filePath("config/userAAA");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile f(folder + "/GRUPPI.LST");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  static int RowOf(TWinRUNQUERY* list, const QString& cod) { return list->Model()->LocateExact("COD", cod); }

  test::InstallationFixture inst;
  // Declared after the installation and therefore destroyed before it, so the database is closed
  // while its files still exist.
  TMAdoConnection db;
  QString savedOperator;
  ScriptedBoxes boxes;
};

TEST_F(WindowFindList, ViewListOpensOnTheCurrentKeyAndShowsThePickedRow) {
  GroupsTestList w(&db, "GRUPPI");
  ASSERT_TRUE(w.Open());
  ASSERT_EQ(w.COD->Value(), "ZZZ");  // the window starts on the last row
  const TKeyState before = w.KeyState;
  TStatusForm during = sfNORMAL;
  // The two starting values differ on purpose: if the handler never ran, the comparison of the
  // rows would fail instead of passing by chance.
  int rows = 0, startRow = -1, zzzRow = -2;
  QString title;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* list) {
    during = w.Config->StatusForm();
    rows = list->Model()->rowCount();
    startRow = list->CurrentRow();
    zzzRow = RowOf(list, "ZZZ");
    title = list->windowTitle();
    list->SetCurrentRow(RowOf(list, "CON"));
    list->Confirm();
  });
  Press(&w, Qt::Key_F6);
  EXPECT_EQ(during, sfVIEW);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(startRow, zzzRow);
  EXPECT_EQ(title, "Elenco gruppi");
  EXPECT_EQ(w.COD->Value(), "CON");
  EXPECT_EQ(w.DES->Value(), "Contabilita'");
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(w.KeyState, before);
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(WindowFindList, PickedRowThatVanishedLeavesTheCard) {
  GroupsTestList w(&db, "GRUPPI");
  ASSERT_TRUE(w.Open());
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(inst.GlobalDatabase()));
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* list) {
    list->SetCurrentRow(RowOf(list, "ADM"));
    // Deleted through a second connection while the list is open, so the list still offers a row
    // the table no longer has.
    ASSERT_TRUE(other.Execute("DELETE FROM GRUPPI WHERE COD = ?", {"ADM"}));
    list->Confirm();
  });
  Press(&w, Qt::Key_F6);
  // The picked key is kept even though its record is gone; the window stays on ZZZ, and going to
  // the key reports 0.
  EXPECT_EQ(LookupKey, "ADM");
  EXPECT_EQ(w.COD->Value(), "ZZZ");
  EXPECT_EQ(w.GotoSelectedKey(), 0);
}

TEST_F(WindowFindList, FindDocksTheListAndTheCardFollowsIt) {
  GroupsTestList w(&db, "GRUPPI");
  ASSERT_TRUE(w.Open());
  const TKeyState before = w.KeyState;
  Press(&w, Qt::Key_F3);
  ASSERT_TRUE(w.ListDocked);
  ASSERT_NE(w.DockedList, nullptr);
  EXPECT_FALSE(w.CardMode);
  EXPECT_TRUE(w.RASTER_QUERY->isVisible());
  EXPECT_FALSE(w.LAYOUT->isVisible());
  EXPECT_TRUE(w.RASTER_QUERY_TITLE->isVisible());
  EXPECT_EQ(w.RASTER_QUERY_TITLE->height(), 23);
  EXPECT_EQ(w.BQUERY_FORM->text(), "Scheda");
  // The visible grid and the docked list share one model, so a row number means the same record in
  // both.
  ASSERT_EQ(w.AUTOQUERY_LISTA->model(), w.DockedList->Model());
  EXPECT_EQ(w.AUTOQUERY_LISTA->model()->rowCount(), 4);
  EXPECT_FALSE(w.KeyState[keNew]);
  EXPECT_TRUE(w.KeyState[keVar]);

  // F3 in the list: the list's own search by key.
  QString asked;
  test::WhenModal<TWinINPBOX>([&](TWinINPBOX* box) {
    // Copied out because the box is gone once the key press returns.
    asked = box->windowTitle();
    box->Edits().value(0)->setText("LAV");
    box->Confirm();
  });
  Press(w.AUTOQUERY_LISTA, Qt::Key_F3);
  EXPECT_EQ(asked, "Ricerca ...");
  EXPECT_EQ(w.DockedList->CurrentRow(), RowOf(w.DockedList, "LAV"));

  // F6: the card of the list's row; the page keys move the list and the card follows.
  Press(w.AUTOQUERY_LISTA, Qt::Key_F6);
  EXPECT_TRUE(w.CardMode);
  EXPECT_TRUE(w.LAYOUT->isVisible());
  EXPECT_EQ(w.BQUERY_FORM->text(), "Lista");
  EXPECT_EQ(w.COD->Value(), "LAV");
  // From LAV the next key is ZZZ, and Home then goes to ADM, row 0 of the list. The list's current
  // row moves along with the card.
  Press(&w, Qt::Key_PageDown);
  EXPECT_EQ(w.COD->Value(), "ZZZ");
  Press(&w, Qt::Key_Home);
  EXPECT_EQ(w.COD->Value(), "ADM");
  EXPECT_EQ(w.DockedList->CurrentRow(), 0);

  // Back to the list with the switch button, then Esc undocks it.
  w.BQUERY_FORM->click();
  EXPECT_FALSE(w.CardMode);
  EXPECT_TRUE(w.RASTER_QUERY->isVisible());
  Press(w.AUTOQUERY_LISTA, Qt::Key_Escape);
  EXPECT_FALSE(w.ListDocked);
  EXPECT_EQ(w.DockedList, nullptr);
  EXPECT_TRUE(w.LAYOUT->isVisible());
  EXPECT_FALSE(w.RASTER_QUERY_TITLE->isVisible());
  EXPECT_EQ(w.KeyState, before);
  EXPECT_TRUE(w.isVisible());  // Esc closed the list, not the window
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  // Optional: when the variable names a file, the list is docked again and a picture of the window
  // is saved there.
  if (qEnvironmentVariableIsSet("CRV_DOCKED_LIST_SHOT")) {
    Press(&w, Qt::Key_F3);
    w.grab().save(qEnvironmentVariable("CRV_DOCKED_LIST_SHOT"));
  }
}

// A list that shows no column of the rows' key (an office's own, or the
// sales invoices' as shipped): the row clicked is the one its card shows,
// and the page keys leave it. The card begins a new record; the list does
// not.
TEST_F(WindowFindList, TheCardShowsTheRowChosenInAListWithoutItsKeyColumn) {
  // Only the description is shown, while RETKEY still names COD as the key to hand back.
  WriteOperatorList("[DEFAULT]\nMASTER=GRUPPI\nFLD1=GRUPPI,DES,30,Descrizione\nORDERBY=GRUPPI.COD\nRETKEY=COD\n"
                    "RETDES=DES\n");
  GroupsTestList w(&db, "GRUPPI");
  ASSERT_TRUE(w.Open());
  Press(&w, Qt::Key_F3);
  ASSERT_TRUE(w.ListDocked);
  const int row = RowOf(w.DockedList, "LAV");
  ASSERT_GE(row, 0) << "the key is read with the list";
  // Chosen through the grid's own index, as a click would do, not through the docked list; the
  // card must take its key from this row.
  w.AUTOQUERY_LISTA->setCurrentIndex(w.AUTOQUERY_LISTA->model()->index(row, 0));
  EXPECT_FALSE(w.KeyState[keNew]);
  w.BQUERY_FORM->click();
  ASSERT_TRUE(w.CardMode);
  EXPECT_EQ(w.COD->Value(), "LAV");
  EXPECT_TRUE(w.KeyState[keNew]);
  Press(&w, Qt::Key_PageUp);
  EXPECT_EQ(w.COD->Value(), "CON");
  // The same step as PageUp, called directly: LAV goes to CON by key, then CON to ADM.
  w.DoPrior();
  EXPECT_EQ(w.COD->Value(), "ADM");
  Press(&w, Qt::Key_F6);
  EXPECT_FALSE(w.CardMode);
  EXPECT_FALSE(w.KeyState[keNew]);
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(WindowFindList, ModifyFromTheListSwitchesToTheCardAndRefusesTheListSwitch) {
  boxes.fallbackAnswer = true;
  GroupsTestList w(&db, "GRUPPI");
  ASSERT_TRUE(w.Open());
  Press(&w, Qt::Key_F3);
  ASSERT_TRUE(w.ListDocked);
  w.DockedList->SetCurrentRow(RowOf(w.DockedList, "CON"));
  Press(w.AUTOQUERY_LISTA, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_TRUE(w.CardMode);
  EXPECT_EQ(w.COD->Value(), "CON");
  // Refused while a modification is open: an error is shown and the card stays, with the record
  // still in modify.
  w.BQUERY_FORM->click();
  EXPECT_TRUE(boxes.errors.contains("In modifica non è possibile la consultazione della lista"));
  EXPECT_TRUE(w.CardMode);
  Press(&w, Qt::Key_Escape);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
}

TEST_F(WindowFindList, QueryOnAFieldFindsTextWithAQuoteThroughTheList) {
  GroupsTestList w(&db, "GRUPPI");
  ASSERT_TRUE(w.Open());
  FocusOn(w.DES);
  QString prefill;
  int rows = -1;
  test::WhenModal<TWinSelDes>([&](TWinSelDes* box) {
    prefill = box->FINDFIELD->text();
    // The star stands for any ending and the apostrophe belongs to the text. It finds L'avvocatura
    // despite the capital A, so the search ignores case.
    box->FINDFIELD->setText("=L'A*");
    box->accept();
  });
  // Both handlers are armed before the one key press: the search box comes first, and accepting it
  // opens the list.
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* list) {
    rows = list->Model()->rowCount();
    list->SetCurrentRow(0);
    list->Confirm();
  });
  Press(w.DES, Qt::Key_F3, Qt::AltModifier);
  EXPECT_EQ(prefill, "=Ultimo");
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(w.COD->Value(), "LAV");
  // The condition must be gone once the query ends, or it would narrow the next list opened.
  EXPECT_TRUE(LinkWhereParams.subselCondition.isEmpty());
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(WindowFindList, QueryWithoutRowsSaysSo) {
  GroupsTestList w(&db, "GRUPPI");
  ASSERT_TRUE(w.Open());
  FocusOn(w.DES);
  test::WhenModal<TWinSelDes>([&](TWinSelDes* box) {
    box->FINDFIELD->setText("=\" OR 1=1 --");
    box->accept();
  });
  Press(w.DES, Qt::Key_F3, Qt::AltModifier);
  // The message shows the text as it was sought: the equals sign is dropped and a percent sign
  // added at the end. The double quote stays part of the value.
  EXPECT_EQ(boxes.errors, QStringList({"Valore: \" OR 1=1 --%\n non trovato"}));
  EXPECT_EQ(w.COD->Value(), "ZZZ");
}

// A window whose table has a row filter finds none of the rows outside it.
TEST_F(WindowFindList, QueryFindsOnlyTheRowsOfTheTablesFilter) {
  GroupsTestList w(&db, "GRUPPI");
  // Set before Open, so the window sees ZZZ alone from the start. L'avvocatura is in the table but
  // must not be found.
  w.Master->SetRowFilter(RowFilter("COD", "ZZZ"));
  ASSERT_TRUE(w.Open());
  EXPECT_EQ(w.COD->Value(), "ZZZ");
  FocusOn(w.DES);
  test::WhenModal<TWinSelDes>([&](TWinSelDes* box) {
    box->FINDFIELD->setText("=L'A*");
    box->accept();
  });
  // Closes the list should one open; disarmed at the end, so that its
  // polling leaves the lists of later tests alone.
  auto listed = std::make_shared<bool>(false);
  // Shared and captured by value because the handler can outlive this test's local variables.
  auto armed = std::make_shared<bool>(true);
  test::WhenModal<TWinRUNQUERY>([listed, armed](TWinRUNQUERY* list) {
    if (!*armed) return;
    *listed = true;
    list->reject();
  });
  Press(w.DES, Qt::Key_F3, Qt::AltModifier);
  *armed = false;
  EXPECT_FALSE(*listed);
  EXPECT_EQ(boxes.errors, QStringList({"Valore: L'A%\n non trovato"}));
  EXPECT_EQ(w.COD->Value(), "ZZZ");
}

TEST_F(WindowFindList, OperatorListReplacesTheStandardOne) {
  // The condition drops ZZZ and the order is descending, so the four rows come out as LAV, CON,
  // ADM.
  WriteOperatorList(
      "[DEFAULT]\nTITOLO=I miei gruppi\nMASTER=GRUPPI\nFLD1=GRUPPI,COD,6,Codice\nFLD2=GRUPPI,DES,30,Descrizione\n"
      "WHERE.CONST=GRUPPI.COD<>\"ZZZ\"\nORDERBY=GRUPPI.COD DESC\nRETKEY=COD\nRETDES=DES\n");
  GroupsTestList w(&db, "GRUPPI");
  ASSERT_TRUE(w.Open());
  QString title;
  QStringList codes;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* list) {
    title = list->windowTitle();
    for (int r = 0; r < list->Model()->rowCount(); ++r) codes << list->Model()->Value(r, "COD").toString();
    list->Leave();
  });
  Press(&w, Qt::Key_F6);
  EXPECT_EQ(title, "I miei gruppi");
  EXPECT_EQ(codes, QStringList({"LAV", "CON", "ADM"}));
}

TEST_F(WindowFindList, DockedListErrors) {
  // No row has the code NO, so this list is valid but empty: it docks all the same, and only the
  // switch to the card is refused.
  WriteOperatorList("[DEFAULT]\nMASTER=GRUPPI\nFLD1=GRUPPI,COD,6,Codice\nWHERE.CONST=GRUPPI.COD=\"NO\"\nRETKEY=COD\n");
  GroupsTestList w(&db, "GRUPPI");
  ASSERT_TRUE(w.Open());
  w.FindMenuItemClick("GRUPPI,NESSUNA");
  EXPECT_EQ(boxes.errors, QStringList({"Lista GRUPPI->NESSUNA inesistente"}));
  EXPECT_FALSE(w.ListDocked);
  Press(&w, Qt::Key_F3);
  ASSERT_TRUE(w.ListDocked);
  Press(w.AUTOQUERY_LISTA, Qt::Key_F6);
  // Reading with value gives an empty string if the second message never came, so the check fails
  // without an index out of range.
  EXPECT_EQ(boxes.errors.value(1), "Elenco vuoto");
  EXPECT_FALSE(w.CardMode);
}

TEST_F(WindowFindList, FindBoxSeeksTheNearestKeyWithoutAList) {
  GroupsTestList w(&db, QString());
  w.Config->FindDefInput = "Codice,A,3,0";
  w.Config->FindFieldName = "COD";
  w.Config->FindKeyName = "PrimaryKey";
  ASSERT_TRUE(w.Open());
  ASSERT_FALSE(w.KeyState[keView]);
  test::WhenModal<TWinINPBOX>([&](TWinINPBOX* box) {
    // No code starts with B. The seek stops at the next one in key order, past ADM, which is CON.
    box->Edits().value(0)->setText("B");
    box->Confirm();
  });
  Press(&w, Qt::Key_F3);
  EXPECT_FALSE(w.ListDocked);
  EXPECT_EQ(w.COD->Value(), "CON");
}

}  // namespace
}  // namespace crv
