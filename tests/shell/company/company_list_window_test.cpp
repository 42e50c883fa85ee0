/*
 * Exercises the window TWinSelDitta2009, from which a company is chosen, on five DITTE rows in a
 * temporary installation's global database. LoadCompanies fills the window's DITTE data set
 * according to Group; OrderByColumn and LocateFrom then work on the loaded rows. Execute runs the
 * window until a key closes it and leaves the result in ChosenCode. The remaining checks cover the
 * window's size and the texts built for columns and search fields.
 */
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTest>

#include "data/ado_connection.h"
#include "data/mem_dataset.h"
#include "framework/db_grid.h"
#include "framework/lists/win_inpbox.h"
#include "shell/company/company_list_window.h"
#include "support/installation_fixture.h"

#include <gtest/gtest.h>

namespace crv::testing {
namespace {

class CompanyListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    ASSERT_TRUE(db.Open(inst.GlobalDatabase()));
    // Code, name, group, disabled mark and accounting type. The mark is stored as NULL when empty;
    // 0004 has a blank one, which must count as enabled, while the X of 0002 hides it.
    const char* rows[][5] = {
        {"0001", "ZETA SRL", "G1", "", "0"},    {"0002", "ALFA SNC", "G1", "X", "1"},
        {"0003", "BETA SPA", "G2", "", "2"},    {"0004", "GAMMA SAS", "G1", " ", "3"},
        {"0005", "DELTA SRL", "", "", "9"},
    };
    for (auto& r : rows)
      ASSERT_TRUE(db.Execute("INSERT INTO DITTE (COD, DES, GRUPPO, DISABLE, TIPOCONT, OKARCSTD, "
                             "STATMODE, FLAGTRASF) VALUES (?, ?, ?, ?, ?, 0, 0, 1)",
                             {r[0], r[1], r[2], QString(r[3]).isEmpty() ? QVariant() : QVariant(r[3]),
                              QString(r[4]).toInt()}));
  }
  // Walks the data set in its current order, so it shows sorting as well as filtering, and leaves
  // the cursor past the last row.
  QStringList Codes(TWinSelDitta2009& list) {
    QStringList out;
    for (list.DITTE.First(); !list.DITTE.Eof(); list.DITTE.Next())
      out << list.DITTE.FieldByName("COD")->AsString();
    return out;
  }
  test::InstallationFixture inst;
  TMAdoConnection db;
};

TEST_F(CompanyListTest, GroupAndDisabledFilterOrderedByName) {
  // G1 gives GAMMA before ZETA, without the disabled ALFA. An empty group means no group filter.
  // The last group contains a quote and SQL text: it is compared as a plain value and matches no
  // row.
  struct Case {
    QString group;
    QStringList codes;
  } cases[] = {
      {"G1", {"0004", "0001"}},
      {"", {"0003", "0005", "0004", "0001"}},
      {"G\" OR 1=1 --", {}},
  };
  for (const Case& c : cases) {
    TWinSelDitta2009 list(&db);
    list.Group = c.group;
    list.LoadCompanies();
    EXPECT_EQ(Codes(list), c.codes) << c.group.toStdString();
  }
}

// The list stands along the right edge as tall as its rows: a few rows
// leave the rest of the screen free, many fill its height.
TEST_F(CompanyListTest, TheListIsAsTallAsItsRows) {
  TWinSelDitta2009 few(&db);
  few.LoadCompanies();
  few.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&few));
  const QRect screen = few.screen()->availableGeometry();
  EXPECT_LT(few.height(), screen.height() / 2);
  // Four of the five rows are enabled, and all four must fit without scrolling.
  EXPECT_GE(few.Lista->viewport()->height(), 4 * few.Lista->verticalHeader()->defaultSectionSize());
  EXPECT_EQ(few.geometry().right(), screen.right() - 4);
  EXPECT_EQ(few.width(), 503);  // its buttons fit

  // Codes 0010 to 0199 stay clear of the five already there and add 190 rows, more than the screen
  // can show.
  for (int i = 10; i < 200; ++i)
    ASSERT_TRUE(db.Execute("INSERT INTO DITTE (COD, DES, GRUPPO, TIPOCONT, OKARCSTD, STATMODE, FLAGTRASF) "
                           "VALUES (?, ?, '', 0, 0, 0, 1)",
                           {QString("%1").arg(i, 4, 10, QChar('0')), QString("DITTA %1").arg(i)}));
  TWinSelDitta2009 many(&db);
  many.LoadCompanies();
  many.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&many));
  EXPECT_EQ(many.height(), screen.height() - 8);
}

TEST_F(CompanyListTest, SortFindAndChoose) {
  TWinSelDitta2009 list(&db);
  list.LoadCompanies();
  list.OrderByColumn(0);
  EXPECT_EQ(Codes(list), (QStringList{"0001", "0003", "0004", "0005"}));
  // The search text is the beginning of the name; a search that fails leaves the cursor on the row
  // found before, still 0004.
  EXPECT_TRUE(list.LocateFrom("DES", "GAM"));
  EXPECT_EQ(list.DITTE.FieldByName("COD")->AsString(), "0004");
  EXPECT_FALSE(list.LocateFrom("DES", "gam"));  // case counts
  EXPECT_EQ(list.DITTE.FieldByName("COD")->AsString(), "0004");

  // Execute does not return until the window closes, so the keys are queued beforehand and arrive
  // once its event loop runs.
  QTimer::singleShot(0, &list, [&list] {
    ASSERT_TRUE(list.LocateFrom("DES", "BETA"));
    QTest::keyClick(list.Lista, Qt::Key_Return);
  });
  ASSERT_TRUE(list.Execute());
  EXPECT_EQ(list.ChosenCode, "0003");
  // Closing empties the data set, so a caller must take the result from ChosenCode and not from
  // the current row.
  EXPECT_EQ(list.DITTE.RecordCount(), 0);
}

TEST_F(CompanyListTest, EscapeChoosesNothing) {
  TWinSelDitta2009 list(&db);
  QTimer::singleShot(0, &list, [&list] { QTest::keyClick(list.Lista, Qt::Key_Escape); });
  EXPECT_FALSE(list.Execute());
  EXPECT_TRUE(list.ChosenCode.isEmpty());
}

TEST_F(CompanyListTest, ColumnTextsAndSearchFields) {
  EXPECT_EQ(AccountingTypeText("0"), "Ordinaria");
  EXPECT_EQ(AccountingTypeText("3"), "Sempl. profess.");
  EXPECT_EQ(AccountingTypeText("9"), "");
  EXPECT_EQ(AccountingTypeText(""), "");
  // -1 and 0 are the stored yes and no; a value outside them gives an empty text.
  EXPECT_EQ(StandardArchiveText("-1"), "Si");
  EXPECT_EQ(StandardArchiveText("0"), "No");
  EXPECT_EQ(StandardArchiveText("1"), "");

  TWinSelDitta2009 list(&db);
  list.LoadCompanies();
  // The description reads label, kind of input, then length. Text fields use A, the coded TIPOCONT
  // uses %, amounts use # with length and decimals, and dates use D.
  EXPECT_EQ(FindFieldInputList(*list.DITTE.FieldByName("COD")), "Codice,A,4");
  EXPECT_EQ(FindFieldInputList(*list.DITTE.FieldByName("DES")), "Ditta,A,50");
  EXPECT_TRUE(FindFieldInputList(*list.DITTE.FieldByName("TIPOCONT")).startsWith("Contabilità,%,"));
  TMemDataSet amounts;
  amounts.SetFieldsDefinitionItems({QString("IMPORTO;%1;0;0").arg(int(ftCurrency)),
                                    QString("DATA;%1;0;0").arg(int(ftDate))});
  amounts.Open();
  EXPECT_TRUE(FindFieldInputList(*amounts.FieldByName("IMPORTO")).endsWith(",#,10,2"));
  EXPECT_EQ(FindFieldInputList(*amounts.FieldByName("DATA")).section(',', 1, 1), "D");
}

}  // namespace
}  // namespace crv::testing
