/*
 * Covers two kinds of text beside a quadro: help files of fixed-length records, paged and searched
 * on screen, and notes kept as plain text. The help tests check that the top line stays within the
 * file whatever topic or move is asked for, and that a search continues from its last find until
 * none is left. The notes test follows a text from its template through a save and back.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "taxforms/engine/help_pages.h"
#include "taxforms/support/quadro_fixture.h"

namespace crv {
namespace {

// Builds one 79-byte record: a blank first byte, then up to 78 bytes of text padded with blanks.
// As many bytes are replaced as are put in, so the length never changes; a record of another
// length would shift those after it.
QByteArray HelpRecord(const QString& text) {
  QByteArray record(79, ' ');
  record.replace(1, qMin<qsizetype>(text.size(), 78), text.toLatin1().left(78));
  return record;
}

// A help file of 20 lines "RIGA 1" ... "RIGA 20" shown 5 at a time.
class HelpPages : public ::testing::Test {
 protected:
  void SetUp() override {
    QByteArray bytes;
    for (int i = 1; i <= 20; ++i) bytes += HelpRecord(QStringLiteral("  riga %1  ").arg(i));
    path_ = dir_.filePath("QT.HPR");
    test::PutFileBytes(path_, bytes + "mezzo");  // a partial last record is ignored
  }
  QTemporaryDir dir_;
  QString path_;
  THelpPages pages_;
  test::ScriptedQuadroHost host_;
};

TEST_F(HelpPages, TopicsAndMovesStayWithinTheFile) {
  ASSERT_TRUE(pages_.Open(path_, 3, 5).Ok());
  // The file has 20 x 79 + 5 = 1585 bytes, which is 20 whole records.
  EXPECT_EQ(pages_.RecordCount(), 20);
  EXPECT_EQ(pages_.TopLine(), 2);
  EXPECT_EQ(pages_.LastTopLine(), 15);
  // The shown text leaves out the record's first byte and ends the line with a carriage return.
  EXPECT_TRUE(pages_.Redisplay().startsWith(HelpRecord("  riga 3  ").mid(1) + char(13)));
  ASSERT_TRUE(pages_.Open(path_, 19, 5).Ok());  // in the last screenful: the last screenful
  EXPECT_EQ(pages_.TopLine(), 15);
  pages_.PageDown();
  pages_.Redisplay();
  EXPECT_EQ(pages_.TopLine(), 15);
  pages_.Home();
  pages_.LineUp();
  pages_.Redisplay();
  EXPECT_EQ(pages_.TopLine(), 0);
  // With 50 lines on screen the last top line would be 20 - 50, below zero, so the top is held at
  // 0.
  ASSERT_TRUE(pages_.Open(path_, 0, 50).Ok());  // shorter than a screen
  pages_.End();
  pages_.Redisplay();
  EXPECT_EQ(pages_.TopLine(), 0);
}

TEST_F(HelpPages, SearchFindsTheNextLineAndThenSaysSo) {
  ASSERT_TRUE(pages_.Open(path_, 1, 5).Ok());
  // The records are written in lower case, so a match does not depend on case. The top line itself
  // is searched first, which finds riga 1 at 0.
  pages_.Search("RIGA 1", host_);
  EXPECT_EQ(pages_.TopLine(), 0);
  pages_.FindNext(host_);
  EXPECT_EQ(pages_.TopLine(), 9);  // riga 10
  pages_.FindNext(host_);
  EXPECT_EQ(pages_.TopLine(), 10);
  // After riga 11 there are eight more matches, riga 12 to riga 19, so the ninth call is the one
  // that finds nothing and reports it.
  for (int i = 0; i < 9; ++i) pages_.FindNext(host_);
  EXPECT_EQ(host_.errors, QStringList{"Testo: RIGA 1 non trovato"});
  pages_.FindNext(host_);  // nothing kept: nothing happens
  EXPECT_EQ(host_.errors.size(), 1);
  pages_.Search("", host_);
  EXPECT_EQ(host_.errors.last(), QStringLiteral("Testo:  non trovato"));
}

TEST_F(HelpPages, AFileThatDoesNotReadIsNamed) {
  // A folder with the file's name exists but cannot be read as a file, which makes the opening
  // fail.
  QDir(dir_.path()).mkdir("CARTELLA.HPR");
  EXPECT_EQ(pages_.Open(dir_.filePath("CARTELLA.HPR"), 1, 5).Message(),
            "File di help non leggibile: " + dir_.filePath("CARTELLA.HPR"));
}

TEST(NotesText, TheTemplateStartsAMissingFileAndSavesGoThroughARename) {
  QTemporaryDir dir;
  const QString notes = dir.filePath("QT.NTW"), model = dir.filePath("MODELLO.NTW");
  test::PutFileBytes(model, "Prima riga\r\nSeconda riga\r\n");
  bool modified = false;
  // Line ends are plain newlines in memory and CR LF on disk. Text taken from the template counts
  // as modified, since the notes file does not hold it yet; once saved and loaded from there, it
  // no longer does.
  EXPECT_EQ(LoadNotesText(notes, model, &modified), QStringLiteral("Prima riga\nSeconda riga\n"));
  EXPECT_TRUE(modified);
  ASSERT_TRUE(SaveNotesText(notes, "Prima riga\nSeconda riga\n").Ok());
  EXPECT_EQ(test::FileBytes(notes), QByteArray("Prima riga\r\nSeconda riga\r\n"));
  EXPECT_EQ(LoadNotesText(notes, model, &modified), QStringLiteral("Prima riga\nSeconda riga\n"));
  EXPECT_FALSE(modified);
  // A save that cannot be written keeps the old notes.
  const QString blocked = dir.filePath("NONE/QT.NTW");
  EXPECT_EQ(SaveNotesText(blocked, "x").Message(), "Impossibile salvare il file: " + blocked);
  EXPECT_EQ(test::FileBytes(notes), QByteArray("Prima riga\r\nSeconda riga\r\n"));
}

}  // namespace
}  // namespace crv
