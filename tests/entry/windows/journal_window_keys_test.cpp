// The journal window as a fast typist meets it: a line left at the bottom
// of the grid when the entry is saved, an account refused as Up leaves it.
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "entry/windows/journal_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_str.h"
#include "ledger/engine/section_progressives.h"

namespace crv {
namespace {

using testing::Press;
using testing::Settle;

class JournalWindowKeys : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('03-01-01', 'BANCA', 0, ''), ('60-01-02', 'CANCELLERIA', 0, ''), ('40-01-01', 'FORNITORI ITALIA', 2, '')");
  }
  static QWidget* Focused() { return QApplication::focusWidget(); }
  // Keys to the control that has the keyboard, as a keyboard sends them.
  static void Keys(const QString& text) {
    for (QChar c : text) {
      QTest::keyClick(Focused(), c.toLatin1());
      Settle();
    }
  }
  static void Key(Qt::Key key) { Press(Focused(), key); }
  static bool InLines(TWinDocGio& w) { return Focused() == w.ListaMovcon || w.ListaMovcon->isAncestorOf(Focused()); }
  // Tab from the date to the lines grid, the operation type and the
  // description typed on the way.
  void TabToTheLines(TWinDocGio& w) {
    for (int n = 0; n < 15 && !InLines(w); ++n) {
      if (Focused() == w.DESMOV) Keys("Spese");
      if (Focused() == w.TIPOOPE) Keys("01");
      Key(Qt::Key_Tab);
    }
    ASSERT_TRUE(InLines(w));
  }
  // Two balanced lines typed in the grid, the cells left with Enter; the
  // keyboard is then on the second line's credit.
  void TwoLines(TWinDocGio& w) {
    Keys("60-01-02");
    Key(Qt::Key_Return);
    Keys("150");
    for (int n = 0; n < 6 && w.MOVCON_MEM.State() != dsInsert; ++n) Key(Qt::Key_Return);
    Keys("03-01-01");
    Key(Qt::Key_Return);
  }
};

// F12 with a new line at the bottom of the grid, which the grid opened
// when the typist went past the last line: left untouched, it is dropped
// and the entry saved; with an amount typed in it (F12 straight after the
// amount, still in its cell) and no account, the save is refused naming
// the account, and nothing is stored.
TEST_F(JournalWindowKeys, TheSaveTakesTheNewLineAtTheBottomAsTyped) {
  struct Case {
    const char* name;
    const char* typedOnTheNewLine;  // then F12
    const char* error;
    int lines;  // stored
  };
  const Case cases[] = {
      {"empty line", "", "", 2},
      {"amount without account", "\r5", "Campo obbligatorio ...\rConto", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM MOVCON");
    Exec("DELETE FROM GIOCON");
    boxes.errors.clear();
    TWinDocGio w;
    ASSERT_TRUE(testing::OpenWindow(w));
    Press(&w, Qt::Key_Insert);
    ASSERT_NO_FATAL_FAILURE(TabToTheLines(w));
    TwoLines(w);
    // Past the second line's last cell: the grid opens a new line.
    for (int n = 0; n < 6 && w.MOVCON_MEM.State() != dsInsert; ++n) Key(Qt::Key_Return);
    ASSERT_EQ(w.MOVCON_MEM.State(), dsInsert);
    for (QChar ch : QString::fromLatin1(c.typedOnTheNewLine)) {
      if (ch == QLatin1Char('\r')) Key(Qt::Key_Return);
      else Keys(QString(ch));
    }
    Key(Qt::Key_F12);
    EXPECT_EQ(Errors().toStdString(), c.error);
    EXPECT_EQ(Count("MOVCON"), c.lines);
    // The refused line is given up before the entry is left.
    if (w.MOVCON_MEM.State() == dsInsert) w.MOVCON_MEM.Cancel();
    boxes.fallbackAnswer = true;
    Press(&w, Qt::Key_Escape);
  }
}

// A line's account refused as Up leaves its cell: the keyboard stays on
// that account, on its own line, and what is typed next is that line's
// account, not the line above's.
TEST_F(JournalWindowKeys, AnAccountRefusedByUpKeepsItsCell) {
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_NO_FATAL_FAILURE(TabToTheLines(w));
  Keys("60-01-02");
  Key(Qt::Key_Return);
  Keys("150");
  for (int n = 0; n < 6 && w.MOVCON_MEM.State() != dsInsert; ++n) Key(Qt::Key_Return);
  ASSERT_EQ(w.MOVCON_MEM.State(), dsInsert);
  Keys("40-01-01");
  Key(Qt::Key_Up);
  EXPECT_EQ(Errors().toStdString(), "Non è possibile indicare un conto riepilogativo clienti o fornitori");
  Keys("03-01-01");
  Key(Qt::Key_Return);
  QStringList accounts;
  if (w.MOVCON_MEM.State() == dsInsert || w.MOVCON_MEM.State() == dsEdit) w.MOVCON_MEM.Post();
  for (w.MOVCON_MEM.First(); !w.MOVCON_MEM.Eof(); w.MOVCON_MEM.Next())
    accounts << w.MOVCON_MEM.FieldByName("KEYCONTO")->AsString();
  EXPECT_EQ(accounts.join(" ").toStdString(), "60-01-02 03-01-01");
  boxes.fallbackAnswer = true;
  Press(&w, Qt::Key_Escape);
}

// Tab from the date walks the header in its order to the lines' first
// account; a cost centre and a production unit are stops only in a
// company that keeps them, and an operation type passes the causal over.
// What is typed on arrival in the lines is the first line's account; Enter
// from its note goes to its unit only where the company keeps units.
TEST_F(JournalWindowKeys, TabWalksTheHeaderToTheFirstAccountAsTheCompanyKeepsItsFields) {
  struct Case {
    const char* name;
    int centres, units;  // PARACON's OKANA, OKUNIPRO
    const char* type;
    const char* route;
    const char* afterNote;  // the column Enter leaves the note for
  };
  const Case cases[] = {
      {"neither kept", 0, 0, "", "DATREG TIPOOPE DESMOV OKINI OKPROVV CODCAU ListaMovcon", "KEYCONTO"},
      {"both kept", -1, -1, "", "DATREG TIPOOPE DESMOV CODCENTRO UNIPRO OKINI OKPROVV CODCAU ListaMovcon", "UNIPRO"},
      {"centres, a type", -1, 0, "01", "DATREG TIPOOPE DESMOV CODCENTRO OKINI OKPROVV ListaMovcon", "KEYCONTO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(QStringLiteral("UPDATE PARACON SET OKANA = %1, OKUNIPRO = %2").arg(c.centres).arg(c.units));
    TWinDocGio w;
    ASSERT_TRUE(testing::OpenWindow(w));
    Press(&w, Qt::Key_Insert);
    QStringList route;
    for (int n = 0; n < 15 && !InLines(w); ++n) {
      route << Focused()->objectName();
      if (Focused() == w.DESMOV) Keys("Spese");
      if (Focused() == w.TIPOOPE) Keys(QString::fromLatin1(c.type));
      Key(Qt::Key_Tab);
    }
    if (InLines(w)) route << w.ListaMovcon->objectName();
    EXPECT_EQ(route.join(' ').toStdString(), c.route);
    Keys("60-01-02");
    Key(Qt::Key_Return);
    Keys("150");
    Key(Qt::Key_Return);  // to the credit
    Key(Qt::Key_Return);  // to the note
    Keys("Carta");
    Key(Qt::Key_Return);
    const QString column = w.ListaMovcon->Model()->ColumnField(w.ListaMovcon->SelectedIndex())->FieldName();
    EXPECT_EQ(column.toStdString(), c.afterNote);
    QStringList lines;
    for (int row = 0; row < w.ListaMovcon->Model()->rowCount(); ++row)
      lines << w.ListaMovcon->CellText(row, 0) + ":" + w.ListaMovcon->CellText(row, 4);
    EXPECT_EQ(lines.first().toStdString(), "60-01-02:Carta");
    EXPECT_EQ(Errors().toStdString(), "");
    boxes.fallbackAnswer = true;
    Press(&w, Qt::Key_Escape);
  }
}

}  // namespace
}  // namespace crv
