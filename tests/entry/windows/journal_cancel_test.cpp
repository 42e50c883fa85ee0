// A journal entry given up while a line is still being typed.
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "document_keys.h"
#include "entry/windows/journal_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_str.h"
#include "ledger/engine/section_progressives.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Type;

class JournalGivenUp : public testing::LedgerWindowTest {
 protected:
  void Enter(const QString& text) { testing::EnterInFocused(text); }
};

// A line with its amount and no account yet; Esc and yes: the line goes
// with the entry, unposted and unchecked, and nothing is written.
TEST_F(JournalGivenUp, DropsTheLineBeingTypedAndWritesNothing) {
  ASSERT_TRUE(EnsurePostingIndexes(Db()));
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  Enter("12042011");
  Enter("");
  Enter("");
  FocusOn(w.DESMOV);
  Enter("Spese di cancelleria");
  FocusOn(w.ListaMovcon);
  Press(w.ListaMovcon, Qt::Key_Insert);
  ASSERT_EQ(w.MOVCON_MEM.State(), dsInsert) << Errors().toStdString();
  w.ListaMovcon->SetSelectedIndex(w.ListaMovcon->ColumnOfField("DARE"));
  testing::Settle();
  Type(QApplication::focusWidget(), "150");
  Press(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(w.MOVCON_MEM.State(), dsInsert) << Errors().toStdString();
  ASSERT_TRUE(w.MOVCON_MEM.FieldByName("KEYCONTO")->IsNull());
  ASSERT_EQ(Errors(), "");

  Press(QApplication::focusWidget(), Qt::Key_Escape);

  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(w.MOVCON_MEM.State(), dsBrowse);
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 0);
  EXPECT_EQ(Count("GIOCON"), 0);
  EXPECT_EQ(Count("MOVCON"), 0);
}

}  // namespace
}  // namespace crv
