#include <gtest/gtest.h>

#include "data/mem_dataset.h"
#include "data/record_snapshot.h"
#include "framework/form_fixture.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lookups/grid_link_lookup.h"
#include "lookup_fixture.h"

namespace crv {
namespace {

using test::AnswerList;
using test::ListSeen;

// A detail grid whose VAT-code column is linked to the company's VAT codes.
class GridLinkLookupTest : public test::LookupFixture {
 protected:
  void SetUp() override {
    LookupFixture::SetUp();
    rows.SetFieldsDefinitionItems({"CODIVA;1;4;0", "DESIVA;1;30;0", "ALIQ;1;10;0"});
    rows.Open();
    grid = form.Add<TMDBGrid>("RIGHE");
    grid->SetDataSet(&rows);
    link = &grid->LinkCol1;
    link->ColName = "CODIVA";
    link->Table = "CODIVA";
    link->FieldKey = "COD";
    link->FieldDes = "DES,DESIVA";
    link->LibName = "CODIVA";
    link->ObjName = "DEFAULT";
    link->SyncCol1 = "DESIVA";
    link->SyncCol2 = "ALIQ";
    link->AutoMDataLink = true;
    link->CreateMDataLink();
    grid->DisableEvent = true;  // the cells are written by the test alone
    rows.Append();
    rows.FieldByName("DESIVA")->SetAsString("stale");
    rows.Post();
  }
  QString Text(const char* field) const { return rows.FieldByName(field)->AsString(); }

  TMemDataSet rows;
  testing::TestForm form;
  TMDBGrid* grid = nullptr;
  TMGridLink* link = nullptr;
};

TEST_F(GridLinkLookupTest, AReadOnlyDescriptionColumnIsStillFilledByItsLink) {
  // The operator cannot type the description, but the link must write it.
  rows.FieldByName("DESIVA")->ReadOnly = true;
  EXPECT_TRUE(LookupGridLinkCode(grid, link, "10"));
  EXPECT_EQ(Text("DESIVA"), "IVA 10%");
  EXPECT_TRUE(rows.FieldByName("DESIVA")->ReadOnly);
}

TEST_F(GridLinkLookupTest, FoundCodeFillsTheRowAndTheSnapshot) {
  EXPECT_TRUE(LookupGridLinkCode(grid, link, "10"));
  EXPECT_EQ(Text("DESIVA"), "IVA 10%");
  EXPECT_EQ(Text("ALIQ"), "10%");
  EXPECT_EQ(link->GetMDataLink()->FieldAsString("DESIVA"), "10%");

  // While the grid tests the cell a missing code leaves the row alone;
  // otherwise the row and the snapshot are cleared.
  grid->ColTesting = true;
  EXPECT_FALSE(LookupGridLinkCode(grid, link, "99"));
  EXPECT_EQ(Text("DESIVA"), "IVA 10%");
  grid->ColTesting = false;
  EXPECT_FALSE(LookupGridLinkCode(grid, link, "9'9"));
  EXPECT_EQ(Text("DESIVA"), "");
  EXPECT_EQ(Text("ALIQ"), "");
  EXPECT_EQ(link->GetMDataLink()->Count(), 0);

  EXPECT_TRUE(LookupGridLinkCode(grid, link, "4"));
  EXPECT_FALSE(LookupGridLinkCode(grid, link, ""));  // an empty code only clears
  EXPECT_EQ(Text("DESIVA"), "");
}

TEST_F(GridLinkLookupTest, ListFollowsTheLinkCondition) {
  link->WhereSubsel = "CODIVA.DES LIKE %1";
  link->WhereP1 = "IVA 2%";
  ListSeen list;
  AnswerList(&list, "22");
  QString code = "1";
  EXPECT_TRUE(SelectGridLinkCode(grid, link, code));
  EXPECT_EQ(list.keys, QStringList{"22"});
  EXPECT_EQ(code, "22");
}

}  // namespace
}  // namespace crv
