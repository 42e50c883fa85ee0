// The VAT rows of a purchase typed one after the other with Tab, as a
// typist goes from cell to cell: Tab from a row's last cell goes on to the
// next row's first cell, as Enter and Down do, and leaves the rows once
// they make the document's total.
#include "purchase_window_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::PurchaseWindow;
using testing::Settle;

void TypeInCell(const QString& text) {
  for (QChar c : text) {
    QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    Settle();
  }
}

TEST_F(PurchaseWindow, TabFromARowsLastVatCellGoesOnToTheNextRow) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  for (const char* field : {"00001", "A", "2011", "FA", "", "00001", "", "10032011", "123", "", "08032011", "1770"})
    Enter(QString::fromLatin1(field));
  ASSERT_EQ(w.TOTFATT->Value(), Currency::FromUnits(1770)) << Errors().toStdString();
  TMDBGrid* grid = w.ListaIva;
  FocusOn(grid);
  TypeInCell("22");
  Press(QApplication::focusWidget(), Qt::Key_Tab);
  TypeInCell("1000");
  // Tab through the rest of the first row, never out of the grid.
  const int codeColumn = grid->ColumnOfField("CODIVA");
  for (int tabs = 0; tabs < 10 && !(w.RIGIVA_MEM.State() == dsInsert && grid->SelectedIndex() == codeColumn); ++tabs) {
    Press(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid)
        << "Tab left the VAT rows for " << QApplication::focusWidget()->objectName().toStdString();
  }
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(grid->SelectedIndex(), codeColumn);
  EXPECT_EQ(w.RIGIVA_MEM.State(), dsInsert);
  EXPECT_EQ(w.TOTIMP->Value(), Currency::FromUnits(1000));

  // The second row's code takes the rest; once the rows make the total,
  // Tab from its last cell leaves them for the payment.
  TypeInCell("22");
  Press(QApplication::focusWidget(), Qt::Key_Tab);
  for (int tabs = 0; tabs < 10 && (grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid);
       ++tabs)
    Press(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(QApplication::focusWidget(), w.PAGONLINE);
  EXPECT_EQ(w.RIGIVA_MEM.RecordCount(), 2);
  EXPECT_EQ(w.TOTIMP->Value() + w.TOTIVA->Value(), Currency::FromUnits(1770));
}

}  // namespace
}  // namespace crv
