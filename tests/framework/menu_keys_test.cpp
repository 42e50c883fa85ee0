/*
 * Checks that a key typed in a popup menu triggers the entry whose caption leads with it and
 * closes the menu, while a key without a usable entry leaves it open.
 */
#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/menu_keys.h"

using namespace crv;

TEST(MenuKeys, TheNumberOrLetterOfAnEntryRunsIt) {
  struct Case {
    char key;
    QString ran;
  } cases[] = {{'2', "2.  Due"},
               {'a', "A.  Agenda"},  // letters in either case
               {'X', "X.  Uscita"},
               {'3', ""},            // disabled
               {'4', ""},            // hidden
               {'7', ""},            // no such entry
               {'Z', "&Z  Riesegui"}};  // its own mnemonic
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    QMenu menu;
    // Called on the still empty menu, so entries added, disabled or hidden later must count too.
    ChooseNumberedEntriesByKey(&menu);
    QString ran;
    for (const char* caption : {"1.  Uno", "2.  Due", "3.  Tre", "4.  Quattro", "A.  Agenda", "X.  Uscita",
                                "&Z  Riesegui"}) {
      QAction* a = menu.addAction(QString::fromLatin1(caption));
      QObject::connect(a, &QAction::triggered, [&ran, a] { ran = a->text(); });
    }
    // Indexes start at 0: 2 is "3.  Tre", 3 is "4.  Quattro".
    menu.actions()[2]->setEnabled(false);
    menu.actions()[3]->setVisible(false);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, c.key);
    EXPECT_EQ(ran, c.ran);
    // Empty means nothing ran: '3' must leave the menu up, '2' must close it.
    EXPECT_EQ(menu.isVisible(), c.ran.isEmpty());
  }
}
