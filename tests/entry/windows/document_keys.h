#pragma once
// Keys the document windows' tests type.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "framework/grids/mdb_grid.h"

namespace crv::testing {

// Types into the focused control (replacing what it holds) and moves on
// with Enter.
inline void EnterInFocused(const QString& text) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
  if (!text.isEmpty()) Type(w, text);
  Press(QApplication::focusWidget(), Qt::Key_Return);
}

// A VAT row of the code typed into the VAT grid, which completes it.
inline void TypeVatCode(TMDBGrid* grid, const QString& code) {
  FocusOn(grid);
  for (QChar c : code) {
    QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    Settle();
  }
  Press(QApplication::focusWidget(), Qt::Key_Return);
  Settle();
}

// F2 on a document: a new one saved starts the next at once, and Esc
// leaves that one (the window then browses the document just saved).
inline void SaveDocument(TBaseform& w) {
  Press(&w, Qt::Key_F2);
  if (w.Config->StatusForm() == sfNEW && w.LastNewDone) Press(&w, Qt::Key_Escape);
}

}  // namespace crv::testing
