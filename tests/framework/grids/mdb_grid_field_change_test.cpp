// The grid's field-change handler sees the typed value among the rows, so
// that totals taken over the rows there count the line being typed.
#include <gtest/gtest.h>

#include "grid_form_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::GridFormTest;

class FieldChangeTotals : public GridFormTest {
 protected:
  void Customize() override {
    // Like the document windows: the handler fills the tax of the row and
    // totals every row through the dataset's own rows.
    grid->onFieldChange = [this](TField* f) {
      if (f->FieldName() != "IMPONIBILE") return;
      const bool events = grid->DisableEvent;
      grid->DisableEvent = true;
      rows.FieldByName("IMPOSTA")->SetAsFloat(f->AsFloat() / 10);
      grid->DisableEvent = events;
      double taxable = 0, tax = 0;
      TRecordBuffer row;
      for (int n = 1; n <= rows.RecordCount(); ++n) {
        if (!rows.ReadRecord(n, row)) break;
        taxable += row[rows.FieldByName("IMPONIBILE")->Index()].toDouble();
        tax += row[rows.FieldByName("IMPOSTA")->Index()].toDouble();
      }
      seen << QStringLiteral("%1/%2").arg(taxable).arg(tax);
    };
    grid->onRigPost = [this](QObject*, bool&) { ++rowPosts; };
  }
  QStringList seen;
  int rowPosts = 0;  // posts that went through the grid's row checks
};

TEST_F(FieldChangeTotals, TheHandlerCountsTheLineBeingTyped) {
  struct Case {
    const char* where;
    bool oneRowBefore;  // a saved row of 100
    bool newRow;        // typed in a new row, else over the saved one
    const char* seen;
  };
  const Case cases[] = {{"first row of an empty grid", false, true, "50/5"},
                        {"new row after a saved one", true, true, "150/15"},
                        {"the saved row changed", true, false, "50/5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    SetMode(sfNEW);
    {
      const bool events = grid->DisableEvent;
      grid->DisableEvent = true;
      rows.EmptyTable();
      grid->DisableEvent = events;
    }
    if (c.oneRowBefore) AddRow("A1", 100, "22", 10);
    seen.clear();
    FocusOn(grid);
    if (c.oneRowBefore && c.newRow) Key(Qt::Key_Insert);
    Cell("B2");
    Cell("50");
    EXPECT_EQ(seen.join(' ').toStdString(), c.seen);
    EXPECT_EQ(rows.FieldByName("IMPONIBILE")->AsFloat(), 50);
    EXPECT_EQ(rows.RecordCount(), c.oneRowBefore && c.newRow ? 2 : 1);
    FocusOn(note);
  }
}

// A row stored for the handler is checked all the same when it is left.
TEST_F(FieldChangeTotals, ANewRowStillPassesTheRowChecksWhenLeft) {
  FocusOn(grid);
  Cell("B2");
  Cell("50");
  ASSERT_EQ(seen.join(' ').toStdString(), "50/5");
  EXPECT_EQ(rowPosts, 0);
  FocusOn(note);
  EXPECT_EQ(rowPosts, 1);
  EXPECT_EQ(rows.State(), dsBrowse);
  EXPECT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.FieldByName("IMPOSTA")->AsFloat(), 5);
}

}  // namespace
}  // namespace crv
