#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "framework/form_scroll_area.h"

using namespace crv;

namespace {

// A card wider than its window: a field, then a grid much wider than the
// view, as a purchase's VAT rows on a small screen.
struct WideCard {
  FormScrollArea area;
  QWidget* card = new QWidget;
  QLineEdit* field = new QLineEdit(card);
  QTableWidget* grid;

  explicit WideCard(int rows) : grid(new QTableWidget(rows, 10, card)) {
    card->setFixedSize(1000, 400);
    field->setGeometry(10, 10, 80, 20);
    grid->setGeometry(10, 100, 900, 200);
    for (int c = 0; c < 10; ++c) grid->setColumnWidth(c, 85);
    area.setWidget(card);
    area.resize(300, 250);
    area.show();
    area.activateWindow();
  }

  // What the view shows, in the card's coordinates.
  QRect Seen() const {
    return {area.horizontalScrollBar()->value(), area.verticalScrollBar()->value(), area.viewport()->width(),
            area.viewport()->height()};
  }
};

}  // namespace

// Tab from the field into the grid: the typist sees where the keys go (the
// first column of a grid still without rows, else the current cell).
TEST(FormScrollArea, TabIntoAWideGridShowsWhereTheKeysGo) {
  struct Case {
    int rows;
    int column;
  };
  for (const Case c : {Case{0, 0}, Case{3, 0}, Case{3, 8}}) {
    SCOPED_TRACE(::testing::Message() << c.rows << " rows, column " << c.column);
    WideCard card(c.rows);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card.area));
    if (c.rows) card.grid->setCurrentCell(0, c.column);
    card.field->setFocus();
    QTest::keyClick(card.field, Qt::Key_Tab);
    ASSERT_TRUE(card.grid->hasFocus());
    const int columnLeft = card.grid->viewport()->mapTo(card.card, QPoint(card.grid->columnViewportPosition(c.column), 0)).x();
    const QRect column(columnLeft, card.grid->y(), card.grid->columnWidth(c.column), 20);
    EXPECT_LE(card.Seen().left(), column.left());
    EXPECT_GE(card.Seen().right(), column.center().x());
  }
}
