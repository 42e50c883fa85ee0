/*
 * Runs the whole agenda window against a real installation, with the clock held at kNow so that
 * the week, the day and the pixel positions are known. Open builds and shows the window; tests
 * send mouse and key events or call its commands, let the event queue settle, then compare the
 * planners' items with the rows in the database. Dialog actions and answers to questions have to
 * be queued before the event that needs them, because that event returns only once the dialog or
 * question is closed. The fixture's boxes record the messages shown.
 */
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include "agenda_fixture.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/appexec_launcher.h"
#include "shell/agenda/agenda_window.h"
#include "shell/agenda/planner_month_view.h"
#include "shell/agenda/planner_view.h"

using namespace crv;
using namespace crv::testing;

namespace {

// Several rounds, because repainting or reloading can post new events while earlier ones are being
// handled.
void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Wednesday 16 December 2026, 09:50: the week shown starts on Monday 14.
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 50));

class AgendaWindowTest : public AgendaFixture {
 protected:
  void SetUp() override {
    AgendaFixture::SetUp();
    clock_ = std::make_unique<ScopedClock>(kNow);
  }
  void TearDown() override {
    // The window goes first, while the clock and the data module it works with still exist; the
    // base fixture closes the databases last.
    window_.reset();
    clock_.reset();
    AgendaFixture::TearDown();
  }
  TWinAgenda& Open() {
    window_ = std::make_unique<TWinAgenda>();
    window_->resize(1100, 700);
    // The form is prepared before it is shown, and the display is filled only once the window is
    // active. Key events sent by the tests also need the active window. Tests that want rows in
    // the first display insert them before calling Open.
    window_->PrepareForm();
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    window_->DoInitDisplay();
    Settle();
    return *window_;
  }
  QStringList VisibleTabs() const {
    QStringList tabs;
    // Tabs without an agenda are hidden, not removed, so an index into the tab bar can differ from
    // the position in this list.
    for (int i = 0; i < window_->SelectAgenda->count(); ++i)
      if (window_->SelectAgenda->isTabVisible(i)) tabs << window_->SelectAgenda->tabText(i);
    return tabs;
  }
  static QStringList Subjects(const QList<PlannerItem>& items) {
    QStringList s;
    for (const PlannerItem& i : items) s << i.subject;
    return s;
  }
  // Selects an item of the week planner with a click on it.
  void ClickWeekItem(qint64 key) {
    const QList<QRectF> rects = window_->AgendaSet->ItemRects(key);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_FALSE(rects.isEmpty());
    QTest::mouseClick(window_->AgendaSet, Qt::LeftButton, {}, rects.first().center().toPoint());
  }

  std::unique_ptr<ScopedClock> clock_;
  std::unique_ptr<TWinAgenda> window_;
};

TEST_F(AgendaWindowTest, AnOperatorWithoutRelatedAgendasSeesThreeTabs) {
  data_->DBGlobal.Execute("UPDATE \"USER\" SET USERNAME = 'Amministratore' WHERE COD = 'SYS'");
  TWinAgenda& w = Open();
  EXPECT_EQ(w.windowTitle(), "Agenda");
  EXPECT_EQ(VisibleTabs(),
            QStringList({"Agenda personale di Amministratore", "Agenda condivisa", "Scadenzario"}));
  EXPECT_EQ(w.AgendaCode, "SYS");
  EXPECT_EQ(w.AgendaTitle, "Agenda personale di Amministratore");
  EXPECT_EQ(w.PageControl->tabText(0), "Settimanale");
  EXPECT_EQ(w.PageControl->tabText(1), "Mensile");
}

TEST_F(AgendaWindowTest, RelatedOperatorsGetTheirTabsAndAgendas) {
  AddUser("BIA", "Bianchi Anna");
  AddUser("VER", "Verdi Luca");
  // The second related agenda is left empty on purpose. Its tab, number 4, is hidden but keeps its
  // place, so Verdi is the fifth visible tab and yet has index 5.
  SetAux("SYS", {"BIA", "", "VER"});
  AddRow("VER", "2026-12-15 10:00:00", "2026-12-15 11:00:00", "di Verdi");
  AddRow("SYS", "2026-12-15 10:00:00", "2026-12-15 11:00:00", "mio");
  TWinAgenda& w = Open();
  EXPECT_EQ(VisibleTabs().mid(3), QStringList({"Agenda di Bianchi Anna", "Agenda di Verdi Luca"}));
  // Both rows cover the same hour, so only the agenda code can keep them apart.
  EXPECT_EQ(Subjects(w.AgendaSet->Items()), QStringList({"mio"}));
  w.SelectAgenda->setCurrentIndex(5);
  EXPECT_EQ(w.AgendaCode, "VER");
  EXPECT_EQ(w.AgendaTitle, "Agenda di Verdi Luca");
  EXPECT_EQ(Subjects(w.AgendaSet->Items()), QStringList({"di Verdi"}));
}

TEST_F(AgendaWindowTest, AppointmentsAreAddedEditedMovedAndDeletedAndShowInEveryView) {
  // One appointment goes through the whole test, and each step starts from the state the previous
  // one left. The shared agenda is selected first, so the new row must get code 0000 and not the
  // operator's own.
  TWinAgenda& w = Open();
  w.SelectAgenda->setCurrentIndex(1);
  ASSERT_EQ(w.AgendaCode, "0000");

  // New, from the Ins key.
  WhenItemDialogShows([](TWinAgendaItem* d) {
    d->EDIT_SUBJECT->setText("Assemblea soci");
    QTest::keyClick(d, Qt::Key_F2);
  });
  QTest::keyClick(w.AgendaSet, Qt::Key_Insert);
  Settle();
  ASSERT_EQ(RowCount(), 1);
  const qint64 key = Agenda().SelectValue("SELECT KEYFIELD FROM AGENDA").toLongLong();
  EXPECT_EQ(Row(key, "AGENDA")[0].toString(), "0000");
  EXPECT_EQ(Subjects(w.AgendaSet->Items()), QStringList({"Assemblea soci"}));
  EXPECT_EQ(Subjects(w.AgendaGio->Items()), QStringList({"Assemblea soci"}));
  EXPECT_EQ(Subjects(w.AgendaMese->Items()), QStringList({"Assemblea soci"}));
  ASSERT_EQ(w.AgendaSet->ItemRects(key).size(), 1);
  const QRectF shown = w.AgendaSet->ItemRects(key).first();
  // Wednesday is the third column; from 09:50 (a short item keeps one line).
  const qreal column = (w.AgendaSet->width() - TPlannerView::kSideBarWidth) / 7.0;
  EXPECT_NEAR(shown.center().x(), TPlannerView::kSideBarWidth + 2.5 * column, column / 2);
  EXPECT_NEAR(shown.top(), w.AgendaSet->YOfTime(QTime(9, 50)), 2);
  EXPECT_GE(shown.bottom(), w.AgendaSet->YOfTime(QTime(10, 5)) - 2);
  w.PageControl->setCurrentWidget(w.PageMonth);
  Settle();
  EXPECT_FALSE(w.AgendaMese->ItemRects(key).isEmpty());
  w.PageControl->setCurrentWidget(w.PageWeek);
  Settle();

  // Edit, by a double click on the item of the week.
  WhenItemDialogShows([](TWinAgendaItem* d) {
    d->EDIT_SUBJECT->setText("Assemblea soci (rinviata)");
    d->EDIT_DATA->setDate(QDate(2026, 12, 18));
    d->EDIT_STARTTIME->setTime(QTime(15, 0));
    d->EDIT_ENDTIME->setTime(QTime(17, 0));
    d->BOK->click();
  });
  // The rectangle measured before the visit to the month page is still good here, since the
  // appointment has not moved and the window has kept its size.
  QTest::mouseDClick(w.AgendaSet, Qt::LeftButton, {}, shown.center().toPoint());
  Settle();
  EXPECT_EQ(Subjects(w.AgendaSet->Items()), QStringList({"Assemblea soci (rinviata)"}));
  EXPECT_TRUE(w.AgendaGio->Items().isEmpty());  // no longer today
  const QRectF moved = w.AgendaSet->ItemRects(key).first();
  EXPECT_NEAR(moved.top(), w.AgendaSet->YOfTime(QTime(15, 0)), 2);
  EXPECT_NEAR(moved.bottom(), w.AgendaSet->YOfTime(QTime(17, 0)), 2);
  // Friday is the fifth column, so its middle lies four and a half columns from the side bar.
  EXPECT_NEAR(moved.center().x(), TPlannerView::kSideBarWidth + 4.5 * column, column / 2);

  // Move by dragging it one day back and one hour earlier.
  ClickWeekItem(key);
  const QPoint from = moved.center().toPoint();
  // One column is one day and one HourHeight is one hour, so Friday 15:00 becomes Thursday 14:00.
  // The end moves along from 17:00 to 16:00, which keeps the two hours.
  const QPoint to = from + QPoint(-qRound(column), -qRound(w.AgendaSet->HourHeight()));
  QTest::mousePress(w.AgendaSet, Qt::LeftButton, {}, from);
  // A short move comes before the long one, so the planner sees the drag begin near the item and
  // not only at its destination.
  QTest::mouseMove(w.AgendaSet, from + QPoint(0, -10));
  QTest::mouseMove(w.AgendaSet, to);
  QTest::mouseRelease(w.AgendaSet, Qt::LeftButton, {}, to);
  Settle();
  const QVariantList row = Row(key, "STARTTIME, ENDTIME, SUBJECT");
  EXPECT_EQ(DateTimeFromSql(row[0]), QDateTime(QDate(2026, 12, 17), QTime(14, 0)));
  EXPECT_EQ(DateTimeFromSql(row[1]), QDateTime(QDate(2026, 12, 17), QTime(16, 0)));
  EXPECT_EQ(row[2].toString(), "Assemblea soci (rinviata)");

  // Delete, with the question.
  ClickWeekItem(key);
  // The answer must be in place before the key is sent, because the question is asked while the
  // key is being handled.
  boxes_.answers = {true};
  QTest::keyClick(w.AgendaSet, Qt::Key_Delete);
  Settle();
  EXPECT_EQ(boxes_.questions, QStringList({"Cancella l'appuntamento/scadenza selezionato?"}));
  EXPECT_EQ(RowCount(), 0);
  EXPECT_TRUE(w.AgendaSet->Items().isEmpty());
  EXPECT_TRUE(w.AgendaMese->Items().isEmpty());
}

TEST_F(AgendaWindowTest, ChangeAndDeleteNeedASelectedItem) {
  const qint64 key = AddRow("SYS", "2026-12-14 09:00:00", "2026-12-14 10:00:00", "lunedi");
  TWinAgenda& w = Open();
  // The row exists but nothing is selected, so both commands stop with their own message and no
  // question is asked.
  EXPECT_FALSE(w.DoVar());
  EXPECT_FALSE(w.DoDel());
  EXPECT_EQ(boxes_.errors, QStringList({"Selezionare prima l'appuntamento/scadenza da variare",
                                        "Selezionare prima l'appuntamento/scadenza da eliminare"}));
  // A "No" keeps the row; the month page uses the month's selection.
  ClickWeekItem(key);
  // The item stays selected in the week planner, yet deleting from the month page fails again: the
  // command looks at the selection of the page in front.
  w.PageControl->setCurrentWidget(w.PageMonth);
  boxes_.errors.clear();
  EXPECT_FALSE(w.DoDel());
  EXPECT_EQ(boxes_.errors.size(), 1);
  w.AgendaMese->SelectKey(key);
  boxes_.answers = {false};
  EXPECT_FALSE(w.DoDel());
  EXPECT_EQ(RowCount(), 1);
}

TEST_F(AgendaWindowTest, TheDeadlinesTabRefusesNewChangeAndDelete) {
  ASSERT_TRUE(QFile::exists(DeadlinesDatabasePath));
  TMAdoConnection deadlines;
  ASSERT_TRUE(deadlines.Open(DeadlinesDatabasePath));
  // Deadlines live in a database of their own, so the row is added through a second connection and
  // not through the fixture's. It runs until 23:59 and has no times worth showing, hence the
  // subject as caption.
  const qint64 key = AddRow(deadlines, "SCAD", "2026-12-16", "2026-12-16 23:59:00", "Versamento IVA", 11);
  TWinAgenda& w = Open();
  w.SelectAgenda->setCurrentIndex(2);
  EXPECT_EQ(w.AgendaCode, "SCAD");
  EXPECT_EQ(w.ConnectedPath, DeadlinesDatabasePath);
  ASSERT_EQ(w.AgendaSet->Items().size(), 1);
  EXPECT_EQ(w.AgendaSet->Items()[0].caption, "Versamento IVA");
  EXPECT_TRUE(w.AgendaSet->Items()[0].filled);
  EXPECT_FALSE(w.PANEL_RIGHT->isVisible());
  EXPECT_FALSE(w.AgendaSet->Look().sideBar);
  // With an item selected, a refusal cannot be put down to a missing selection.
  ClickWeekItem(key);
  bool shown = false;
  WhenItemDialogShows([](TWinAgendaItem* d) { d->reject(); }, &shown);
  // The commands for new, change and delete all return false in silence: no dialog, no error and
  // no question, and the row remains.
  for (int command : {1, 2, 3}) EXPECT_FALSE(w.RunWindowCommand(command)) << command;
  Settle();
  EXPECT_FALSE(shown);
  EXPECT_TRUE(boxes_.errors.isEmpty());
  EXPECT_TRUE(boxes_.questions.isEmpty());
  EXPECT_EQ(deadlines.SelectValue("SELECT COUNT(*) FROM AGENDA").toInt(), 1);
  // Back on the own agenda the appointments database is in use again.
  w.SelectAgenda->setCurrentIndex(0);
  EXPECT_EQ(w.ConnectedPath, AgendaDatabasePath);
  EXPECT_TRUE(w.PANEL_RIGHT->isVisible());
}

TEST_F(AgendaWindowTest, TheDayPlannerOpensAndDeletesItsItems) {
  const qint64 today = AddRow("SYS", "2026-12-16 11:00:00", "2026-12-16 12:00:00", "oggi");
  AddRow("SYS", "2026-12-17 11:00:00", "2026-12-17 12:00:00", "domani");
  TWinAgenda& w = Open();
  // The day planner shows the day of the held clock, so tomorrow's row appears only in the week.
  EXPECT_EQ(Subjects(w.AgendaGio->Items()), QStringList({"oggi"}));
  WhenItemDialogShows([](TWinAgendaItem* d) {
    d->EDIT_SUBJECT->setText("oggi, cambiato");
    d->BOK->click();
  });
  const QRectF r = w.AgendaGio->ItemRects(today).first();
  QTest::mouseDClick(w.AgendaGio, Qt::LeftButton, {}, r.center().toPoint());
  Settle();
  EXPECT_EQ(Row(today, "SUBJECT")[0].toString(), "oggi, cambiato");
  // The same item is selected in the week and then in the day planner. Deleting it from the day
  // must also clear the week's selection, or later commands there would use the key of a row that
  // is gone.
  ClickWeekItem(today);
  QTest::mouseClick(w.AgendaGio, Qt::LeftButton, {}, r.center().toPoint());
  boxes_.answers = {true};
  QTest::keyClick(w.AgendaGio, Qt::Key_Delete);
  Settle();
  EXPECT_TRUE(Row(today, "SUBJECT").isEmpty());
  EXPECT_EQ(Subjects(w.AgendaSet->Items()), QStringList({"domani"}));
  EXPECT_EQ(w.AgendaSet->SelectedKey(), 0);
}

TEST_F(AgendaWindowTest, ThePopupMenuWritesColourShapeAndPictureAtOnce) {
  const qint64 key = AddRow("SYS", "2026-12-15 09:00:00", "2026-12-15 10:00:00", "telefonata", 8);
  TWinAgenda& w = Open();
  // The chooser is a static member shared by every window, so it is saved and put back at the end.
  // The replacement answers at once, where a colour dialog would wait for a user.
  const auto savedChooser = TWinAgenda::ChooseColour;
  TWinAgenda::ChooseColour = [](const QColor&) { return QColor("#FF8000"); };
  // The menu acts on the key given here, not on a planner's selection; nothing is selected in this
  // test.
  w.SetMenuKey(key);
  auto trigger = [&](const QString& text) {
    for (QAction* a : w.AgendaPopupMenuItem->actions())
      if (a->text() == text) return a->trigger();
    ADD_FAILURE() << "no menu item " << text.toStdString();
  };
  trigger("&Telefonare a ..");
  trigger("&Esagono");
  trigger("&Colore");
  const QVariantList row = Row(key, "IMAGE, SHAPE, COLOR, AGENDA");
  EXPECT_EQ(row[0].toInt(), 12);
  EXPECT_EQ(row[1].toInt(), 3);
  // Red moves to the low byte and blue to the high one: FF, 80, 00 is stored as 00, 80, FF.
  EXPECT_EQ(row[2].toInt(), 0x0080FF);
  EXPECT_EQ(row[3].toString(), "SYS");
  ASSERT_EQ(w.AgendaSet->Items().size(), 1);
  EXPECT_EQ(w.AgendaSet->Items()[0].image, 12);
  EXPECT_EQ(w.AgendaSet->Items()[0].color, QColor("#FF8000"));
  TWinAgenda::ChooseColour = savedChooser;
}

TEST_F(AgendaWindowTest, PrintWritesTheWeekToALandscapePdf) {
  AddRow("SYS", "2026-12-15 09:00:00", "2026-12-15 10:30:00", "Cliente Rossi", 12);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("AGENDASET.pdf");
  const auto savedFile = TWinAgenda::PrintFile;
  // Like the chooser, the output path is a static hook, pointed at a temporary folder so that the
  // test can tell whether a file was written.
  TWinAgenda::PrintFile = [pdf] { return pdf; };
  RecordingLauncher launcher;
  TWinAgenda& w = Open();
  boxes_.answers = {false};
  QTest::keyClick(w.AgendaSet, Qt::Key_F5);  // F5 prints, as the toolbar says
  EXPECT_EQ(boxes_.questions, QStringList{"Stampa agenda corrente?"});
  boxes_.questions.clear();
  boxes_.answers = {false};
  EXPECT_FALSE(w.DoPrint());
  // Two refusals so far, one by key and one by call, and neither may leave a file.
  EXPECT_FALSE(QFile::exists(pdf));
  boxes_.answers = {true};
  EXPECT_TRUE(w.DoPrint());
  // The list was cleared after the F5 question, so these two come from the two direct calls.
  EXPECT_EQ(boxes_.questions, QStringList({"Stampa agenda corrente?", "Stampa agenda corrente?"}));
  QPdfDocument doc;
  ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
  ASSERT_EQ(doc.pageCount(), 1);
  // Wider than high means landscape. The text must hold the agenda title, the subject and the
  // Italian heading of Tuesday the 15th, which shows that the week itself was drawn.
  EXPECT_GT(doc.pagePointSize(0).width(), doc.pagePointSize(0).height());
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Title).toString(), "AGENDASET");
  const QString text = doc.getAllText(0).text();
  EXPECT_TRUE(text.contains("Agenda personale di SYS")) << text.toStdString();
  EXPECT_TRUE(text.contains("Cliente Rossi")) << text.toStdString();
  EXPECT_TRUE(text.contains("Mar 15 dic 2026")) << text.toStdString();
  // Only the confirmed print handed its file to the launcher; the refused ones opened nothing.
  ASSERT_EQ(launcher.opened.size(), 1);
  TWinAgenda::PrintFile = savedFile;
}

}  // namespace
