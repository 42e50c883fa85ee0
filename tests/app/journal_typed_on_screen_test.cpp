// Journal entries typed one after the other in the same "Prima nota"
// window, on a real X server, as a fast typist types them: each entry in
// one go from Ins to F12, the lines' cells left with Enter, and Enter
// after the last amount through its note (the grid opens an empty line
// below it, which the save leaves out). Between two entries the typist
// leaves the entry the window begins after a save with Esc and starts the
// next one with Ins: each is reached by the same keys and stored exactly
// as typed.
#include "app/journal_screen.h"
#include "app/screen_session.h"

namespace crv::testing {
namespace {

class JournalTypedOnScreen : public JournalOnScreen {
 protected:
  // The keys of the lines from the first account, ending in the last
  // amount, and what MOVCON keeps of them in order.
  static QString Lines(const std::vector<Line>& lines, QString* expected) {
    QString keys;
    for (const Line& l : lines) {
      if (!keys.isEmpty()) keys += QStringLiteral(" Return Return ");
      keys += l.debit ? QStringLiteral("'%1' Return '%2' Return").arg(QLatin1String(l.account), QLatin1String(l.debit))
                      : QStringLiteral("'%1' Return Return '%2'").arg(QLatin1String(l.account), QLatin1String(l.credit));
      *expected += StoredLine(l) + QLatin1Char(' ');
    }
    return keys;
  }
  void ExpectStored(const QString& description, const QDate& date, const QString& expectedLines) {
    JournalOnScreen::ExpectStored(description, date, QStringLiteral("01"), expectedLines);
  }
};

TEST_F(JournalTypedOnScreen, EntriesTypedOneAfterTheOtherAreStoredAsTyped) {
  ASSERT_NO_FATAL_FAILURE(OpenJournal());
  QString expected;
  const QString lines =
      Lines({{"060101", "100", nullptr}, {"060201", "200", nullptr}, {"200102", nullptr, "300"}}, &expected);
  for (int entry = 1; entry <= 3; ++entry) {
    SCOPED_TRACE(entry);
    const QString description = QStringLiteral("DISEGUITO%1").arg(entry);
    const QDate date = last_.addDays(-entry);
    // The first entry of the window starts with Ins; each next one begins
    // after the save, and the typist leaves it to start his own.
    const QString start = entry == 1 ? QStringLiteral("Insert") : QStringLiteral("Escape Insert");
    ASSERT_TRUE(Type(QStringLiteral("%1 '%2' Tab '01' Tab '%3' Tab Tab Tab Tab %4 Return Return F12")
                         .arg(start, date.toString(QStringLiteral("ddMMyyyy")), description, lines),
                     0));
    // The next entry is typed as soon as the books hold this one: the
    // window takes its keys once the save is over.
    ASSERT_NO_FATAL_FAILURE(ExpectStored(description, date, expected));
  }
}

// The typist chooses "Prima nota" from the menu and types the entry at
// once, while the program, busy, has not yet read the choice: the keys
// typed while the menu held the keyboard are read once the menu has closed
// and the window opened, and the entry is stored as typed.
TEST_F(JournalTypedOnScreen, AnEntryTypedStraightAfterTheMenuChoiceIsStoredAsTyped) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  last_ = LastRegistration();
  ASSERT_TRUE(last_.isValid());
  const int shown = ShownWindows().size();
  ASSERT_TRUE(Type("alt+c", 0));
  ASSERT_TRUE(WaitFor([&] { return ShownWindows().size() > shown; })) << "il menu non si apre";
  QString expected;
  const QString lines = Lines({{"060101", "100", nullptr}, {"200102", nullptr, "100"}}, &expected);
  const QDate date = last_.addDays(-1);
  ASSERT_TRUE(TypeWhileBusy(QStringLiteral("5 Insert '%1' Tab '01' Tab 'DALMENU' Tab Tab Tab Tab %2 Return Return F12")
                                .arg(Day(date), lines),
                            0));
  ASSERT_NO_FATAL_FAILURE(ExpectStored(QStringLiteral("DALMENU"), date, expected));
}

// A line's account refused by its cell's check (the customers' or the
// suppliers' summary account), the cell left by Down, by Up or by a click
// on the line's debit, and the next line typed straight after, before the
// box shows: the box waits for the typist, and the keys typed for the
// cells after the refused one land nowhere (neither in the box nor in the
// cell). The typist answers, types the right account and the rest: the
// entry is stored as typed.
TEST_F(JournalTypedOnScreen, KeysTypedAheadOfAnAccountRefusedOnLeavingTheCellLandNowhere) {
  ASSERT_NO_FATAL_FAILURE(OpenJournal());
  const QString summary =
      CompanyValue(QStringLiteral("SELECT KEYCONTO FROM DESCONTI WHERE TIPOCONTO IN (1, 2) ORDER BY KEYCONTO"));
  ASSERT_EQ(summary.size(), 8);
  struct Leave {
    const char* name;
    const char* keys;  // empty: a click on the line's debit
  };
  const Leave leaves[] = {{"Up", "Up"}, {"Down", "Down"}, {"click", ""}};
  // What the typist goes on with, for the line after the refused one.
  const QStringList typedAhead{"key", "0", "6", "0", "2", "0", "1", "Return", "5", "0"};
  int entry = 0;
  for (const Leave& leave : leaves) {
    SCOPED_TRACE(leave.name);
    ++entry;
    const QString description = QStringLiteral("RIFIUTO%1").arg(entry);
    const QDate date = last_.addDays(-entry);
    const QString start = entry == 1 ? QStringLiteral("Insert") : QStringLiteral("Escape Insert");
    // The first line, then the summary account on the second.
    ASSERT_TRUE(Type(QStringLiteral("%1 '%2' Tab '01' Tab '%3' Tab Tab Tab Tab '060101' Return '100' Return Return "
                                    "Return '%4'")
                         .arg(start, date.toString(QStringLiteral("ddMMyyyy")), description, summary),
                     0));
    if (*leave.keys) {
      ASSERT_TRUE(Xdo(QStringList{"key", QLatin1String(leave.keys)} + typedAhead.mid(1)).ok);
    } else {
      // The second line's debit, right of its account on the screen (the
      // main window fills it), clicked straight after the account: the
      // click waits in the queue behind the keys, as they do.
      ASSERT_TRUE(Xdo(QStringList{"mousemove", "320", "296", "click", "1"} + typedAhead).ok);
    }
    ASSERT_NO_FATAL_FAILURE(AnswerBox("nessun rifiuto del conto"));
    ASSERT_TRUE(Type("'200102' Return Return '100' F12", 0));
    ASSERT_NO_FATAL_FAILURE(ExpectStored(description, date, "06-01-01:100.0:0.0 20-01-02:0.0:100.0 "));
  }
}

// A letter typed in a line's account opens the search of the accounts on
// leaving the cell; Esc there gives the cell back with no box over it, and
// the typist types the account: the entry is stored as typed.
TEST_F(JournalTypedOnScreen, EscInTheAccountSearchGivesTheCellBack) {
  ASSERT_NO_FATAL_FAILURE(OpenJournal());
  const QDate date = last_.addDays(-1);
  ASSERT_TRUE(Type(QStringLiteral("Insert '%1' Tab '01' Tab 'RICERCA' Tab Tab Tab Tab 'x' Return")
                       .arg(date.toString(QStringLiteral("ddMMyyyy"))),
                   0));
  const QString search = WaitForActiveOtherThan({main_});
  ASSERT_TRUE(WindowName(search).startsWith(QStringLiteral("Ricerca sottoconti"))) << WindowName(search).toStdString();
  ASSERT_TRUE(Type("Escape", 0));
  // The search closes, and no box comes over the line for a while.
  ASSERT_TRUE(WaitForActive(main_)) << WindowName(ActiveWindow()).toStdString();
  ASSERT_FALSE(OtherActiveWithin({main_}, 1500)) << "sopra la riga: " << WindowName(ActiveWindow()).toStdString();
  ASSERT_TRUE(Type("'060101' Return '100' Return Return Return '200102' Return Return '100' F12", 0));
  ASSERT_NO_FATAL_FAILURE(ExpectStored(QStringLiteral("RICERCA"), date, "06-01-01:100.0:0.0 20-01-02:0.0:100.0 "));
}

}  // namespace
}  // namespace crv
