// The dashboard: the version line, the recently used companies and the
// user menu built at start.
#include <QAction>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include "common/clock.h"
#include "common/folders.h"
#include "main_form_fixture.h"

namespace crv::testing {
namespace {

// Opened without the Text flag, so the line ends are written exactly as given. A failed ASSERT
// leaves this helper alone and not the calling test, and the file is flushed and closed when f
// goes out of scope.
void WriteFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

TEST_F(MainFormTest, VersionIsTheFirstNonBlankLineOfTheVersionFile) {
  const QString inf = QDir(ProgramFolder).filePath("Vers2011.inf");
  // A version file left in the program folder would hide the default, which is shown when there is
  // none.
  QFile::remove(inf);
  Open();
  EXPECT_EQ(form->LAB_VERS->text(), "Vers. 1.0");
  // The first window goes before the file is written, so the second one has to read the version
  // afresh.
  form.reset();
  // The empty line and the one of spaces are skipped, the third loses its surrounding blanks and
  // gives 3.2.1, and 4.0 after it is ignored.
  WriteFile(inf, "\r\n   \r\n 3.2.1 \r\n4.0\r\n");
  Open();
  EXPECT_EQ(form->LAB_VERS->text(), "Vers. 3.2.1");
  QFile::remove(inf);
}

TEST_F(MainFormTest, DatePanelAndAgendaTitleFollowTheProgramClock) {
  // Holds the program's date at 4 March, so that the 5th chosen below counts as tomorrow on
  // whatever day the test runs.
  const ScopedClock clock(QDate(2011, 3, 4));
  Open();
  form->RefreshStatusPanels();
  EXPECT_TRUE(form->PANEL_DATA->text().endsWith("04 mar 2011")) << form->PANEL_DATA->text().toStdString();
  form->CalendarioAppuntamenti->setSelectedDate(QDate(2011, 3, 5));
  form->RefreshAgenda();
  EXPECT_TRUE(form->AGENDA_TITOLO->text().startsWith(" » Impegni di domani "))
      << form->AGENDA_TITOLO->text().toStdString();
}

TEST_F(MainFormTest, RecentCompaniesShowAtMostFifteenRows) {
  QList<RecentCompany> recent;
  // Codes are padded to four digits, from 0000 to 0019, and five of the twenty companies must be
  // left out.
  for (int i = 0; i < 20; ++i)
    recent << RecentCompany{QString("%1").arg(i, 4, 10, QChar('0')), QString("DITTA %1").arg(i),
                            QDateTime(QDate(2011, 5, 1), QTime(9, i))};
  MainServices().RecentCompanies = [recent] { return recent; };
  Open();
  QTreeWidget* list = form->ListaUltimeDitte;
  // 15 companies and the splitter after the first.
  ASSERT_EQ(list->topLevelItemCount(), 16);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "0000");
  EXPECT_TRUE(list->topLevelItem(0)->font(0).bold());
  EXPECT_EQ(list->topLevelItem(1)->text(1), "");
  // The splitter takes row 1, so from row 2 on a row holds the company one lower: row 15 is
  // company 14, the fifteenth and last.
  EXPECT_EQ(list->topLevelItem(15)->text(1), "0014");

  // The first row and the splitter change nothing; a later row asks first.
  QStringList opened;
  MainServices().OpenCompany = [&](const QString& code, const QString&) {
    opened << code;
    // Answering false reports that the company was not opened; the test needs just the code that
    // was asked for.
    return false;
  };
  emit list->itemActivated(list->topLevelItem(0), 0);
  emit list->itemActivated(list->topLevelItem(1), 0);
  EXPECT_TRUE(boxes.questions.isEmpty());
  // One answer for each activation of row 2, which is company 1: no must leave the service
  // uncalled, yes must pass it the code 0001, although the question shows the name.
  boxes.answers = {false, true};
  emit list->itemActivated(list->topLevelItem(2), 0);
  EXPECT_EQ(boxes.questions, QStringList{"Cambia ditta corrente in\rDITTA 1"});
  EXPECT_TRUE(opened.isEmpty());
  emit list->itemActivated(list->topLevelItem(2), 0);
  EXPECT_EQ(opened, QStringList{"0001"});
}

// On a 1024 x 768 screen the whole dashboard shows, its list headings
// included.
TEST_F(MainFormTest, TheMainWindowFitsA1024By768Screen) {
  Open();
  EXPECT_LE(form->minimumSizeHint().width(), 1024);
  EXPECT_LE(form->minimumSizeHint().height(), 768 - 60);  // a title bar and a task bar
  // The height is the 768 of the screen less the 60 set aside above.
  form->resize(1024, 708);
  Settle();
  QHeaderView* recent = form->ListaUltimeDitte->header();
  const QString heading = form->ListaUltimeDitte->headerItem()->text(0);
  EXPECT_TRUE(heading.endsWith(": ultime ditte selezionate")) << heading.toStdString();
  // A section wider than its heading's text shows the heading without cutting it short.
  EXPECT_GT(recent->sectionSize(0), recent->fontMetrics().horizontalAdvance(heading));
  QHeaderView* appointments = form->ListaAppuntamenti->header();
  EXPECT_GT(appointments->sectionSize(1), appointments->fontMetrics().horizontalAdvance("Oggetto") * 3);
}

TEST_F(MainFormTest, TheDayAppointmentsAreReadAgainWhenAWindowCloses) {
  Open();
  ASSERT_TRUE(dc->DBAGENDA.Connected());
  form->RunProcedure(202);
  ASSERT_NE(Current(), nullptr);
  // Written meanwhile, as the agenda window does.
  const QString start = QDateTime(QDate::currentDate(), QTime(23, 50)).toString("yyyy-MM-dd HH:mm:ss");
  // Dated today, the day a calendar selects until another is picked. The row goes straight into
  // the table, so the list cannot know of it until it reads again.
  ASSERT_TRUE(dc->DBAGENDA.Execute("INSERT INTO AGENDA (AGENDA, STARTTIME, ENDTIME, SUBJECT) VALUES (?,?,?,?)",
                                   {QString("TST"), start, start, QString("Telefonare a Rossi")}));
  // Closes the window in front. The test never refreshes the agenda itself, so the new subject can
  // reach the list through this close alone.
  form->RunWindowCommand(16);
  Settle();
  ASSERT_EQ(form->CurrentWindow(), nullptr);
  QStringList subjects;
  for (int i = 0; i < form->ListaAppuntamenti->topLevelItemCount(); ++i)
    subjects << form->ListaAppuntamenti->topLevelItem(i)->text(1);
  EXPECT_TRUE(subjects.contains("Telefonare a Rossi")) << subjects.join("|").toStdString();
}

TEST_F(MainFormTest, UserMenuIsBuiltFromOnlineTxt) {
  const QString txt = QDir(ProgramFolder).filePath("online.txt");
  // The text before the semicolon becomes the caption. The second line has no address and must
  // still give an item, in the order of the file.
  WriteFile(txt, "Assistenza;http://www.example.it/a?u=%USERNAME%\r\nSolo voce\r\n");
  Open();
  QStringList captions;
  for (QAction* a : form->mnuUPDATE->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Assistenza", "Solo voce"}));
  EXPECT_TRUE(form->UserMenuLoaded());
  QFile::remove(txt);
}

}  // namespace
}  // namespace crv::testing
