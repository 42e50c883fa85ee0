// A read-only dataset over rows kept elsewhere: rows are read only when
// shown, searched or walked; the dataset refuses edits; a change of the
// source's values shows without reading the list again.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "data/db_errors.h"
#include "data/field.h"
#include "data/paged_dataset.h"
#include "data/table_tools.h"

namespace crv {
namespace {

class PagedDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.FieldDefs().Add("NR", ftInteger);
    ds.FieldDefs().Add("DES", ftString, 20);
    ds.FieldDefs().Add("IMPORTO", ftFloat);
    ds.Open();
  }
  // Gives the dataset count rows whose values come from the callback on demand. The callback's row
  // counts from zero while NR and the usual text count from one: row 2 yields 3, "riga 3" and 4.5,
  // unless marks holds another text for key 2.
  void Show(int count) {
    ds.SetRows(count, [this](int row, TRecordBuffer& values) {
      read << row;
      ds.Put(values, "NR", row + 1);
      ds.Put(values, "DES", marks.value(row, QStringLiteral("riga %1").arg(row + 1)));
      ds.Put(values, "IMPORTO", (row + 1) * 1.5);
    });
  }
  TPagedDataSet ds;
  // Rows the callback was asked for; being a set, it counts a row read several times once.
  QSet<int> read;
  QHash<int, QString> marks;
};

TEST_F(PagedDataSetTest, ReadsOnlyTheRowsAskedFor) {
  Show(1000000);
  EXPECT_EQ(ds.RecordCount(), 1000000);
  EXPECT_EQ(ds.FieldByName("NR")->AsInteger(), 1);
  ds.Last();
  EXPECT_EQ(ds.FieldByName("NR")->AsInteger(), 1000000);
  EXPECT_DOUBLE_EQ(ds.FieldByName("IMPORTO")->AsFloat(), 1500000.0);
  TRecordBuffer row;
  // ReadRecord numbers records from one, as RecNo does, and fills the buffer in field order, so
  // row[1] is DES.
  ASSERT_TRUE(ds.ReadRecord(500000, row));
  EXPECT_EQ(row[1].toString(), "riga 500000");
  // Three places of the list were visited; the bound leaves room for some neighbouring reads but
  // fails if the dataset loads the list.
  EXPECT_LT(read.size(), 10);
}

TEST_F(PagedDataSetTest, WalksLocatesAndStaysEmptyWithoutRows) {
  Show(50);
  int walked = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) ++walked;
  EXPECT_EQ(walked, 50);
  ASSERT_TRUE(ds.Locate("DES", "riga 37"));
  EXPECT_EQ(ds.RecNo(), 37);
  // One past the last of the 50 rows, so the search has to go through them and give up.
  EXPECT_FALSE(ds.Locate("DES", "riga 51"));
  ds.ClearRows();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof());
}

TEST_F(PagedDataSetTest, RefusesEditsAndShowsTheSourcesChanges) {
  Show(5);
  ds.SetRecNo(3);
  // The block passes whichever of the three calls throws, so the test does not fix the moment of
  // refusal.
  EXPECT_THROW(
      {
        ds.Edit();
        ds.FieldByName("DES")->SetAsString("altro");
        ds.Post();
      },
      EDatabaseError);
  // A refusal after Edit may leave the dataset in an editing state; it must be browsing again
  // before the source's change is checked.
  if (ds.State() != dsBrowse) ds.Cancel();
  // Key 2 is the callback's zero-based row for record 3, the current one. RowsChanged must drop
  // the value already read and keep the position.
  marks.insert(2, "spuntata");
  ds.RowsChanged();
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_EQ(ds.FieldByName("DES")->AsString(), "spuntata");
}

TEST_F(PagedDataSetTest, AnExportWalksEveryRowOnceInOrder) {
  // Long enough for the file to be written in several pieces.
  constexpr int kRows = 5000;
  Show(kRows);
  QTemporaryDir dir;
  const QString csv = dir.filePath("lista.csv");
  ASSERT_TRUE(WriteGridFile(ds, csv, 1));
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file ends its lines with CR LF; skipping empty parts drops the piece after the last line
  // end, leaving the heading and 5000 rows.
  const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), kRows + 1);
  EXPECT_EQ(lines[0], "NR;DES;IMPORTO");
  // Both %1 take the same number, so row 1234 must read "1235;riga 1235;". Rows from the start,
  // middle and end show that nothing shifts between pieces.
  for (int row : {0, 1234, kRows - 1})
    EXPECT_TRUE(lines[row + 1].startsWith(QStringLiteral("%1;riga %1;").arg(row + 1))) << lines[row + 1].toStdString();
  EXPECT_EQ(read.size(), kRows);
  EXPECT_EQ(ds.RecNo(), 1);
}

}  // namespace
}  // namespace crv
