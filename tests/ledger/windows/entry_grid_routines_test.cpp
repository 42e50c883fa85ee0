// The account check and the totals of a journal-line grid.
#include <gtest/gtest.h>

#include "books/account_keys.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "data/mem_dataset.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_num.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/windows/entry_grid_routines.h"
#include "support/installation_fixture.h"

namespace crv::test {
namespace {

// Checks the routines behind a journal-line grid without opening a window: a memory dataset holds
// the lines, and the accounts come from a real company database. ValidateEntryLineAccount works on
// the current line, completing or refusing the account typed there, and ShowEntryLineTotals sums
// the whole set into two fields. SetUp opens the company before building the context on its
// connection, and defines the line fields before the grid is bound to them.
class EntryGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    const QString path = inst.AddCompany("0001", "ROSSI SRL");
    dc.DataControlCreate();
    ASSERT_TRUE(dc.DBDitta.Open(path));
    ASSERT_TRUE(dc.DBDitta.Execute(
        "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('01-05-01', 'CASSA CONTANTI', 0), "
        "('20-01-01', 'CLIENTI ITALIA', 1), ('40-01-01', 'FORNITORI ITALIA', 2), ('C-00012', 'ROSSI SRL', 4)"));
    TRecParacon paracon;
    ASSERT_TRUE(ReadParacon(dc.DBDitta, "01", &paracon));
    company = std::make_unique<CompanyContext>(dc.DBDitta, "0001", paracon, CompanyDecimals(), Session());
    DefineEntryLineSet(lines);
    grid.SetDataSet(&lines);
  }
  void TearDown() override {
    // The flags are global, so a check switched off by one test would stay off for the next.
    EntryGridFlags = TEntryGridFlags();
    dc.DataControlDestroy();
  }
  // A new line with the typed account, as the grid leaves it.
  void Type(const QString& account, double debit = 0, double credit = 0) {
    // The line is left unposted, and a zero amount is not written at all.
    lines.Append();
    lines.FieldByName("KEYCONTO")->SetAsString(account);
    if (debit) lines.FieldByName("DARE")->SetAsFloat(debit);
    if (credit) lines.FieldByName("AVERE")->SetAsFloat(credit);
  }

  ScriptedBoxes boxes;
  InstallationFixture inst;
  TDataControl dc;
  std::unique_ptr<CompanyContext> company;
  // Declared before the grid and therefore destroyed after it, so the dataset outlives the grid
  // that shows it.
  TMemDataSet lines;
  TMDBGrid grid;
};

TEST_F(EntryGridTest, SummaryAccountsAreRefused) {
  for (const char* summary : {"20-01-01", "40-01-01"}) {
    boxes.errors.clear();
    Type(summary);
    // Starting from another column makes the return to KEYCONTO visible.
    grid.SetSelectedIndex(grid.ColumnOfField("DARE"));
    ValidateEntryLineAccount(*company, grid, true, nullptr);
    ASSERT_EQ(boxes.errors.size(), 1) << summary;
    EXPECT_EQ(boxes.errors[0], "Non è possibile utilizzare un conto riepilogativo clienti o riepilogativo fornitori");
    EXPECT_EQ(lines.FieldByName("KEYCONTO")->AsString(), "");
    EXPECT_EQ(grid.SelectedIndex(), grid.ColumnOfField("KEYCONTO"));
    lines.Cancel();
  }
}

// The imbalance goes to the side that cancels it: 150 becomes 150 in AVERE, and -30 becomes 30 in
// DARE. An account typed as 010501 is stored as 01-05-01.
TEST_F(EntryGridTest, AcceptedAccountTakesTheImbalance) {
  struct Case {
    const char* typed;
    const char* account;
    double imbalance, debit, credit;  // the line's amounts before
    double expectedDebit, expectedCredit;
  } cases[] = {
      {"010501", "01-05-01", 150, 0, 0, 0, 150},
      {"C-00012", "C-00012", -30, 0, 0, 30, 0},
      {"01-05-01", "01-05-01", 70, 5, 0, 5, 0},  // a line with an amount keeps it
  };
  TMEditNum imbalance;
  for (const Case& c : cases) {
    Type(c.typed, c.debit, c.credit);
    imbalance.SetValue(Currency::FromDouble(c.imbalance));
    ValidateEntryLineAccount(*company, grid, true, &imbalance);
    EXPECT_TRUE(boxes.errors.isEmpty());
    EXPECT_EQ(lines.FieldByName("KEYCONTO")->AsString(), c.account);
    EXPECT_EQ(lines.FieldByName("DESCONTO")->AsString(), c.account[0] == 'C' ? "ROSSI SRL" : "CASSA CONTANTI");
    EXPECT_EQ(lines.FieldByName("DARE")->AsFloat(), c.expectedDebit) << c.typed;
    EXPECT_EQ(lines.FieldByName("AVERE")->AsFloat(), c.expectedCredit) << c.typed;
    EXPECT_EQ(LastAccountCode, c.account);
    lines.Post();
  }
  // Without a change only the description is refreshed.
  lines.Edit();
  // ALTRO serves as a marker: a refresh overwrites it with the account's own description, and a
  // routine that does nothing leaves it.
  WriteShownReadOnly(*lines.FieldByName("DESCONTO"), "ALTRO");
  ValidateEntryLineAccount(*company, grid, false, &imbalance);
  EXPECT_EQ(lines.FieldByName("DESCONTO")->AsString(), "CASSA CONTANTI");
  // Switched off: nothing at all.
  EntryGridFlags.EntryCheckOff = true;
  WriteShownReadOnly(*lines.FieldByName("DESCONTO"), "ALTRO");
  ValidateEntryLineAccount(*company, grid, false, &imbalance);
  EXPECT_EQ(lines.FieldByName("DESCONTO")->AsString(), "ALTRO");
}

TEST_F(EntryGridTest, TotalsUnderTheGrid) {
  TMEditNum debit, credit;
  // Half a cent is rounded up in the total, so 100.005 shows as 100.01.
  Type("01-05-01", 100.005);
  lines.Post();
  Type("C-00012", 0, 40.5);
  lines.Post();
  Type("C-00012", 0, 59.5);  // being appended
  // The last line is not posted yet but counts: 40.5 and 59.5 make 100. It was being inserted and
  // comes back in edit state with its amount intact.
  ShowEntryLineTotals(*company, lines, &debit, &credit);
  EXPECT_EQ(debit.Value(), Currency::FromDouble(100.01));
  EXPECT_EQ(credit.Value(), Currency::FromDouble(100));
  EXPECT_EQ(lines.State(), dsEdit);
  EXPECT_EQ(lines.FieldByName("AVERE")->AsFloat(), 59.5);
  EntryGridFlags.EntryTotalsOff = true;
  // Cleared first, so a total computed despite the flag would reappear as 100.01.
  debit.SetValue(Currency());
  ShowEntryLineTotals(*company, lines, &debit, &credit);
  EXPECT_TRUE(debit.Value().IsZero());
}

}  // namespace
}  // namespace crv::test
