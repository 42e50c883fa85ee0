/*
 * Drives the appointment dialog as a user would and checks what it shows, returns and stores.
 * Execute blocks in a modal loop, so each test first queues an action with WhenItemDialogShows,
 * then calls Execute, and only afterwards looks at the values the action captured and at the
 * AGENDA table. Key 0 makes a new appointment and any other key loads that row. Where the outcome
 * depends on the present time, a ScopedClock fixes it before the dialog is created.
 */
#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include "agenda_fixture.h"
#include "common/clock.h"
#include "common/dates.h"
#include "data/ado_table.h"
#include "shell/agenda/agenda_pictures.h"

using namespace crv;
using namespace crv::testing;

namespace {

// Handling one event can post further ones, so a single pass might leave work pending; several
// rounds let it run out.
void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class AgendaItemDialogTest : public AgendaFixture {};

TEST_F(AgendaItemDialogTest, NewAppointmentEndsAQuarterOfAnHourLaterAndKeepsItsAgenda) {
  // The odd 37 seconds show that the start is cut to the minute: it is stored as 09:50:00, and the
  // end fifteen minutes later as 10:05:00.
  ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 50, 37)));
  QString caption, title, start, end;
  WhenItemDialogShows([&](TWinAgendaItem* d) {
    caption = d->windowTitle();
    title = d->LAB_TITOLO->text();
    start = d->EDIT_STARTTIME->text();
    end = d->EDIT_ENDTIME->text();
    QTest::keyClicks(d->EDIT_SUBJECT, "Riunione di studio");
    // F2 saves just as the OK button does, even while an edit field has the focus.
    QTest::keyClick(d->EDIT_SUBJECT, Qt::Key_F2);
  });
  TWinAgendaItem dialog;
  ASSERT_TRUE(dialog.Execute("0000", "Agenda condivisa", nullptr, 0));
  EXPECT_EQ(caption, " Nuovo appuntamento");
  EXPECT_EQ(title, " Agenda condivisa");
  EXPECT_EQ(start, "09:50");
  EXPECT_EQ(end, "10:05");
  QList<QVariantList> rows;
  ASSERT_TRUE(Agenda().Select("SELECT AGENDA, STARTTIME, ENDTIME, SUBJECT, IMAGE, SHAPE FROM AGENDA",
                              {}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), "0000");
  EXPECT_EQ(DateTimeFromSql(rows[0][1]), QDateTime(QDate(2026, 12, 16), QTime(9, 50)));
  EXPECT_EQ(DateTimeFromSql(rows[0][2]), QDateTime(QDate(2026, 12, 16), QTime(10, 5)));
  EXPECT_EQ(rows[0][3].toString(), "Riunione di studio");
  EXPECT_EQ(rows[0][4].toInt(), 8);  // first picture, "Appuntamento 1"
  EXPECT_EQ(rows[0][5].toInt(), 1);  // "Rettangolo"
}

TEST_F(AgendaItemDialogTest, EveryPictureAndShapeReadsBackAsStored) {
  const QList<AgendaPicture>& pictures = AgendaPictures();
  for (int position = 0; position < pictures.size(); ++position) {
    // Cycling through 0, 1 and 2 over nine pictures uses each shape three times. The box index
    // counts from zero and the column from one, so index 2 is stored as 3.
    const int shape = position % 3;
    WhenItemDialogShows([&](TWinAgendaItem* d) {
      d->EDIT_SUBJECT->setText(pictures[position].label);
      d->EDIT_IMAGE->setCurrentIndex(position);
      d->EDIT_SHAPE->setCurrentIndex(shape);
      d->SetSwatchColor(QColor("#336699"));
      d->BOK->click();
    });
    TWinAgendaItem created;
    ASSERT_TRUE(created.Execute("SYS", "Agenda", nullptr, 0));
    // Rows of earlier rounds stay in the table, so the highest key is the one just created.
    const qint64 key = Agenda().SelectValue("SELECT MAX(KEYFIELD) FROM AGENDA").toLongLong();
    const QVariantList stored = Row(key, "IMAGE, SHAPE, COLOR");
    EXPECT_EQ(stored[0].toInt(), pictures[position].image) << pictures[position].label.toStdString();
    EXPECT_EQ(stored[1].toInt(), shape + 1);
    EXPECT_EQ(stored[2].toInt(), 0x996633);  // blue-green-red

    int shownImage = -1, shownShape = -1;
    QString shownColour, caption;
    WhenItemDialogShows([&](TWinAgendaItem* d) {
      caption = d->windowTitle();
      shownImage = d->EDIT_IMAGE->currentIndex();
      shownShape = d->EDIT_SHAPE->currentIndex();
      shownColour = d->SwatchColor().name();
      d->BCANCEL->click();
    });
    TWinAgendaItem reopened;
    // The action closes with Cancel, so Execute returns false even though the row loaded; the
    // captured values tell whether it was shown properly.
    EXPECT_FALSE(reopened.Execute("SYS", "Agenda", nullptr, key));
    EXPECT_EQ(caption, " Varia appuntamento");
    EXPECT_EQ(shownImage, position);
    EXPECT_EQ(shownShape, shape);
    EXPECT_EQ(shownColour, "#336699");
  }
}

TEST_F(AgendaItemDialogTest, ChangeLoadsTheRowAndWritesItBack) {
  const qint64 key = AddRow("SYS", "2026-12-17 15:00:00", "2026-12-17 16:30:00", "Cliente Rossi", 12);
  // AddRow does not fill NOTES, so the text is set separately. Its line break must survive both
  // loading and saving.
  Agenda().Execute("UPDATE AGENDA SET NOTES = ? WHERE KEYFIELD = ?", {"riga 1\nriga 2", key});
  QDate shownDate;
  QString shownStart, shownEnd, shownNotes;
  WhenItemDialogShows([&](TWinAgendaItem* d) {
    shownDate = d->EDIT_DATA->date();
    shownStart = d->EDIT_STARTTIME->text();
    shownEnd = d->EDIT_ENDTIME->text();
    shownNotes = d->EDIT_NOTES->toPlainText();
    EXPECT_EQ(d->EDIT_IMAGE->currentText(), "Telefonare a ..");
    d->EDIT_DATA->setDate(QDate(2026, 12, 18));
    d->EDIT_STARTTIME->setTime(QTime(11, 0));
    d->EDIT_ENDTIME->setTime(QTime(12, 15));
    QTest::keyClick(d, Qt::Key_F2);
  });
  TWinAgendaItem dialog;
  ASSERT_TRUE(dialog.Execute("SYS", "Agenda", nullptr, key));
  EXPECT_EQ(shownDate, QDate(2026, 12, 17));
  EXPECT_EQ(shownStart, "15:00");
  EXPECT_EQ(shownEnd, "16:30");
  EXPECT_EQ(shownNotes, "riga 1\nriga 2");
  const QVariantList row = Row(key, "STARTTIME, ENDTIME, SUBJECT, IMAGE, NOTES");
  EXPECT_EQ(DateTimeFromSql(row[0]), QDateTime(QDate(2026, 12, 18), QTime(11, 0)));
  EXPECT_EQ(DateTimeFromSql(row[1]), QDateTime(QDate(2026, 12, 18), QTime(12, 15)));
  EXPECT_EQ(row[2].toString(), "Cliente Rossi");
  EXPECT_EQ(row[3].toInt(), 12);
  EXPECT_EQ(row[4].toString(), "riga 1\nriga 2");
  // Still one row: the change went into the existing record and did not add a second one.
  EXPECT_EQ(RowCount(), 1);
}

TEST_F(AgendaItemDialogTest, ChangingARowDeletedMeanwhileMakesItAgainInTheCurrentAgenda) {
  // The row belongs to BIA while the dialog is opened for SYS, so the agenda found afterwards
  // tells whether the new row took the old owner or the current agenda. Date and time were loaded
  // before the deletion and must be kept.
  const qint64 key = AddRow("BIA", "2026-12-17 15:00:00", "2026-12-17 16:00:00", "Banca");
  TMAdoTable table(&Agenda());
  table.SetTableName("AGENDA");
  table.SetIndexName("PrimaryKey");
  table.Open();
  WhenItemDialogShows([&](TWinAgendaItem* d) {
    // Another workstation deletes the row while the dialog is open.
    Agenda().Execute("DELETE FROM AGENDA WHERE KEYFIELD = ?", {key});
    d->EDIT_SUBJECT->setText("Banca (spostato)");
    d->BOK->click();
  });
  TWinAgendaItem dialog;
  ASSERT_TRUE(dialog.Execute("SYS", "Agenda personale di SYS", &table, key));
  QList<QVariantList> rows;
  ASSERT_TRUE(Agenda().Select("SELECT AGENDA, SUBJECT, STARTTIME FROM AGENDA", {}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), "SYS");
  EXPECT_EQ(rows[0][1].toString(), "Banca (spostato)");
  EXPECT_EQ(DateTimeFromSql(rows[0][2]), QDateTime(QDate(2026, 12, 17), QTime(15, 0)));
}

TEST_F(AgendaItemDialogTest, LeavingWithEscSavesNothing) {
  WhenItemDialogShows([&](TWinAgendaItem* d) {
    d->EDIT_SUBJECT->setText("non salvare");
    QTest::keyClick(d->EDIT_SUBJECT, Qt::Key_Escape);
  });
  TWinAgendaItem dialog;
  EXPECT_FALSE(dialog.Execute("SYS", "Agenda", nullptr, 0));
  EXPECT_EQ(RowCount(), 0);
}

TEST_F(AgendaItemDialogTest, AnEndBeforeTheStartIsOnTheNextDay) {
  // The dialog has a single date for both times. Fifteen minutes after 23:50 is 00:05, which is
  // earlier than the start, so the end must be stored on the following day, here also in the next
  // month and year.
  ScopedClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 50)));
  WhenItemDialogShows([](TWinAgendaItem* d) { d->BOK->click(); });
  TWinAgendaItem dialog;
  ASSERT_TRUE(dialog.Execute("SYS", "Agenda", nullptr, 0));
  const qint64 key = Agenda().SelectValue("SELECT MAX(KEYFIELD) FROM AGENDA").toLongLong();
  const QVariantList row = Row(key, "STARTTIME, ENDTIME");
  EXPECT_EQ(DateTimeFromSql(row[0]), QDateTime(QDate(2026, 12, 31), QTime(23, 50)));
  EXPECT_EQ(DateTimeFromSql(row[1]), QDateTime(QDate(2027, 1, 1), QTime(0, 5)));
}

TEST_F(AgendaItemDialogTest, WithoutTheAgendaDatabaseNothingIsShown) {
  AgendaDatabaseOpen = false;
  bool shown = false;
  WhenItemDialogShows([](TWinAgendaItem* d) { d->reject(); }, &shown);
  TWinAgendaItem dialog;
  EXPECT_FALSE(dialog.Execute("SYS", "Agenda", nullptr, 0));
  // No modal loop ran, so the queued timer is still waiting. It has to fire here and find no
  // dialog before the flag means anything.
  Settle();
  EXPECT_FALSE(shown);
  AgendaDatabaseOpen = true;
}

TEST_F(AgendaItemDialogTest, AFailedSaveReportsFalseWithoutAMessage) {
  Agenda().Execute("DROP TABLE AGENDA");
  // The table is rebuilt with the columns the dialog needs plus a check that rejects the subject
  // 'x', so the insert fails in the database itself and not for a missing column.
  Agenda().Execute("CREATE TABLE AGENDA (KEYFIELD INTEGER PRIMARY KEY AUTOINCREMENT, AGENDA TEXT, "
                   "STARTTIME TEXT, ENDTIME TEXT, SUBJECT TEXT CHECK (SUBJECT <> 'x'), NOTES TEXT, "
                   "RESOURCE INTEGER, COLOR INTEGER, IMAGE INTEGER, SHAPE INTEGER)");
  WhenItemDialogShows([](TWinAgendaItem* d) {
    d->EDIT_SUBJECT->setText("x");
    d->BOK->click();
  });
  TWinAgendaItem dialog;
  EXPECT_FALSE(dialog.Execute("SYS", "Agenda", nullptr, 0));
  EXPECT_EQ(RowCount(), 0);
  // The caller learns of the failure from the return value alone; no error box may have been
  // raised.
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("|").toStdString();
}

}  // namespace
