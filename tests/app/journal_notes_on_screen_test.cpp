// "Prima nota" on a real X server, its lines' notes confirmed with F12 from
// the note being typed, at 0 and at 30 ms a key: after a causal refused for
// its length the window takes every later entry as before; a note longer
// than its column is refused whole, its cell kept for shortening; and Tab
// from the header, in the order of its fields, reaches the first line's
// account.
#include "app/journal_screen.h"
#include "app/screen_session.h"

namespace crv::testing {
namespace {

constexpr int kDelaysMs[] = {0, 30};

// Eight characters typed in "Causale" (four at most) and Tab: the box says
// so; answered, the operator is back in the field, clears it and goes on to
// the lines, each with its note, the last one still being typed when F12
// saves. That entry and the next two of the window are stored with every
// note as typed.
TEST_F(JournalOnScreen, NotesAfterARefusedCausalAreKeptThroughF12InThatEntryAndTheNextTwo) {
  ASSERT_NO_FATAL_FAILURE(OpenJournal());
  QString expected;
  const QString lines =
      LinesWithNotes({{"060101", "100", nullptr, "NOTA A"}, {"200102", nullptr, "100", "NOTA B"}}, &expected);
  int day = 0;
  for (const int delayMs : kDelaysMs) {
    SCOPED_TRACE(delayMs);
    const QString start = day == 0 ? QStringLiteral("Insert") : QStringLiteral("Escape Insert");
    const QString refused = QStringLiteral("CAUSALE%1").arg(delayMs);
    QDate date = last_.addDays(-(++day));
    // No operation type: from the description the cost centre, the two
    // choices and the causal.
    ASSERT_TRUE(Type(QStringLiteral("%1 '%2' Tab Tab '%3' Tab Tab Tab Tab 'ABCDEFGH' Tab").arg(start, Day(date), refused),
                     delayMs));
    ASSERT_NO_FATAL_FAILURE(AnswerBox("nessun rifiuto della causale"));
    ASSERT_TRUE(Type(QStringLiteral("BackSpace Tab %1 F12").arg(lines), delayMs));
    ASSERT_NO_FATAL_FAILURE(ExpectStored(refused, date, QString(), expected, true));
    for (int next = 1; next <= 2; ++next) {
      SCOPED_TRACE(next);
      const QString description = QStringLiteral("DOPO%1N%2").arg(delayMs).arg(next);
      date = last_.addDays(-(++day));
      ASSERT_TRUE(Type(QStringLiteral("Escape Insert '%1' Tab Tab '%2' Tab Tab Tab Tab Tab %3 F12")
                           .arg(Day(date), description, lines),
                       delayMs));
      ASSERT_NO_FATAL_FAILURE(ExpectStored(description, date, QString(), expected, true));
    }
  }
}

// A note of 40 characters (the column takes 20) confirmed with F12 from its
// cell: the box names the note, nothing is stored, and the cell still holds
// all of it, which the operator shortens to its first 20 characters and
// saves with F12: the note is stored whole as shortened, never empty.
TEST_F(JournalOnScreen, ANoteTooLongIsRefusedWholeAndItsCellKeptForShortening) {
  ASSERT_NO_FATAL_FAILURE(OpenJournal());
  const QString note = QStringLiteral("NOTA LUNGA DI QUARANTA CARATTERI 1234567");
  ASSERT_EQ(note.size(), 40);
  QString stored;
  const QString lines = LinesWithNotes({{"060101", "100", nullptr, "NOTA A"}, {"200102", nullptr, "100", nullptr}},
                                       &stored);
  int day = 0;
  for (const int delayMs : kDelaysMs) {
    SCOPED_TRACE(delayMs);
    const QString description = QStringLiteral("LUNGA%1").arg(delayMs);
    const QDate date = last_.addDays(-(++day));
    const QString start = day == 1 ? QStringLiteral("Insert") : QStringLiteral("Escape Insert");
    ASSERT_TRUE(Type(QStringLiteral("%1 '%2' Tab '01' Tab '%3' Tab Tab Tab Tab %4 %5 F12")
                         .arg(start, Day(date), description, lines, Typed(note)),
                     delayMs));
    ASSERT_FALSE(WaitForActiveOtherThan({main_}).isEmpty()) << "nessun rifiuto della nota";
    EXPECT_FALSE(Stored(description)) << "registrata con la nota rifiutata";
    ASSERT_NO_FATAL_FAILURE(AnswerBox("nessun rifiuto della nota"));
    // The cell keeps the 40 characters, all selected: End, then 20 of them
    // taken back.
    ASSERT_TRUE(Type(QStringLiteral("End") + QStringLiteral(" BackSpace").repeated(20) + QStringLiteral(" F12"), delayMs));
    ASSERT_NO_FATAL_FAILURE(ExpectStored(description, date, QStringLiteral("01"),
                                         QStringLiteral("06-01-01:100.0:0.0:NOTA A 20-01-02:0.0:100.0:%1 ")
                                             .arg(note.left(20)),
                                         true));
  }
}

// Tab from the date through the header, in the order of its fields, with
// and without an operation type (which passes the causal over): the keys
// typed after the last Tab are the first line's account, and the entry is
// stored as typed.
TEST_F(JournalOnScreen, TabFromTheHeaderReachesTheFirstLinesAccount) {
  ASSERT_NO_FATAL_FAILURE(OpenJournal());
  struct Route {
    const char* type;
    const char* fromDescription;  // the cost centre, the two choices, the causal
  };
  const Route routes[] = {{"", "Tab Tab Tab Tab Tab"}, {"01", "Tab Tab Tab Tab"}};
  QString expected;
  const QString lines = LinesWithNotes({{"060101", "100", nullptr}, {"200102", nullptr, "100"}}, &expected);
  int day = 0;
  for (const int delayMs : kDelaysMs) {
    for (const Route& route : routes) {
      SCOPED_TRACE(QStringLiteral("%1 ms, tipo '%2'").arg(delayMs).arg(QLatin1String(route.type)).toStdString());
      const QString description = QStringLiteral("PERCORSO%1T%2").arg(delayMs).arg(QLatin1String(route.type));
      const QDate date = last_.addDays(-(++day));
      const QString start = day == 1 ? QStringLiteral("Insert") : QStringLiteral("Escape Insert");
      const QString type = *route.type ? QStringLiteral("'%1'").arg(QLatin1String(route.type)) : QString();
      ASSERT_TRUE(Type(QStringLiteral("%1 '%2' Tab %3 Tab '%4' %5 %6 F12")
                           .arg(start, Day(date), type, description, QLatin1String(route.fromDescription), lines),
                       delayMs));
      ASSERT_NO_FATAL_FAILURE(ExpectStored(description, date, QLatin1String(route.type), expected, true));
    }
  }
}

}  // namespace
}  // namespace crv::testing
