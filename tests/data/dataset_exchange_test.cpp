/*
 * Checks the CSV export and import of an in-memory dataset, and the copying of records between two
 * datasets. The fixture keeps one open dataset and a path in a temporary directory; a test either
 * fills the dataset and exports it, or writes a file by hand and imports that. The last argument
 * of the import is its mode: 0 replaces the records, 1 adds after them, 2 puts the new ones ahead
 * of the current record.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/dataset_exchange.h"
#include "data/mem_dataset.h"
#include "platform/codepage.h"

using namespace crv;

namespace {

class Exchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("righe.csv");
    ds.SetFieldsDefinitionItems({"NOME;1;30;0", "QTA;3;0;0", "NR;14;0;0", "NOTE;16;0;0"});
    ds.Open();
  }
  // NR is not set here because the dataset numbers it itself: the first record gets 1, the second
  // 2. Without a note, NOTE stays unset.
  void Add(const QString& nome, const QVariant& qta, const QString& note = QString()) {
    ds.Append();
    ds.FieldByName("NOME")->SetAsString(nome);
    ds.FieldByName("QTA")->SetValue(qta);
    if (!note.isEmpty()) ds.FieldByName("NOTE")->SetAsString(note);
    ds.Post();
  }
  QString FileText() {
    QString t;
    ReadTextFile(path, t);
    return t;
  }
  QTemporaryDir dir;
  QString path;
  TMemDataSet ds;
};

}  // namespace

TEST_F(Exchange, ExportWritesQuotedNamesAndTexts) {
  Add("Rossi", 3);
  Add("Bianchi", QVariant());
  ASSERT_TRUE(ExportDataSetToCsv(ds, path));
  // Texts are quoted and numbers are not, while a null leaves nothing between its separators:
  // Bianchi, without a quantity, gives ;; before the 2.
  EXPECT_EQ(FileText(), "\"NOME\";\"QTA\";\"NR\";\"NOTE\"\r\n"
                        "\"Rossi\";3;1;\r\n"
                        "\"Bianchi\";;2;\r\n");
}

TEST_F(Exchange, SeparatorsQuotesAndLineBreaksSurviveARoundTrip) {
  Add("a;b \"c\"", 1, "riga 1\r\nriga; 2");
  ASSERT_TRUE(ExportDataSetToCsv(ds, path));
  TMemDataSet back;
  back.SetFieldsDefinitionItems({"NOME;1;30;0", "QTA;3;0;0", "NR;14;0;0", "NOTE;16;0;0"});
  // The fields are defined but the dataset is not open yet; the imported record must still be
  // there after Open.
  ASSERT_TRUE(ImportCsvToDataSet(back, path, 0));
  back.Open();
  ASSERT_EQ(back.RecordCount(), 1);
  EXPECT_EQ(back.FieldByName("NOME")->AsString(), "a;b \"c\"");
  EXPECT_EQ(back.FieldByName("NOTE")->AsString(), "riga 1\r\nriga; 2");
}

TEST_F(Exchange, ImportReadsUnescapedFilesAndIgnoresUnknownAndAutoIncColumns) {
  // The quote inside O"Neil is not doubled, yet must be read as part of the name. The Verdi line
  // ends after one field, so its QTA stays null.
  WriteTextFile(path, "\"NOME\";\"NR\";\"ALTRO\";\"QTA\"\r\n"
                      "\"O\"Neil\";99;x;5\r\n"
                      "\"Verdi\"\r\n");
  Add("old", 1);
  ASSERT_TRUE(ImportCsvToDataSet(ds, path, 1));
  ASSERT_EQ(ds.RecordCount(), 3);
  ds.SetRecNo(2);
  EXPECT_EQ(ds.FieldByName("NOME")->AsString(), "O\"Neil");
  EXPECT_EQ(ds.FieldByName("QTA")->AsInteger(), 5);
  EXPECT_EQ(ds.FieldByName("NR")->AsInteger(), 2);  // numbered here, not read
  ds.Next();
  EXPECT_EQ(ds.FieldByName("NOME")->AsString(), "Verdi");
  EXPECT_TRUE(ds.FieldByName("QTA")->IsNull());
}

TEST_F(Exchange, ImportModes) {
  WriteTextFile(path, "\"NOME\"\r\n\"X\"\r\n\"Y\"\r\n");
  auto names = [&] {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("NOME")->AsString();
    return out;
  };
  Add("A", 1);
  Add("B", 1);
  ds.First();
  ASSERT_TRUE(ImportCsvToDataSet(ds, path, 2));
  EXPECT_EQ(names(), QStringList({"X", "Y", "A", "B"}));
  ASSERT_TRUE(ImportCsvToDataSet(ds, path, 1));
  EXPECT_EQ(names(), QStringList({"X", "Y", "A", "B", "X", "Y"}));
  ASSERT_TRUE(ImportCsvToDataSet(ds, path, 0));
  EXPECT_EQ(names(), QStringList({"X", "Y"}));
  EXPECT_FALSE(ImportCsvToDataSet(ds, dir.filePath("manca.csv"), 0));
}

TEST_F(Exchange, ImportStopsAtABadValueKeepingWhatWasPosted) {
  // A is posted, zz is no number for QTA, and C is never reached, which leaves one record.
  WriteTextFile(path, "\"NOME\";\"QTA\"\r\n\"A\";1\r\n\"B\";zz\r\n\"C\";3\r\n");
  EXPECT_FALSE(ImportCsvToDataSet(ds, path, 0));
  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.State(), dsBrowse);
}

TEST(CopyRecords, ByFieldName) {
  TMemDataSet a, b;
  // COD is first in one dataset and second in the other, so a copy by position would put it in Y.
  a.SetFieldsDefinitionItems({"COD;1;5;0", "X;3;0;0"});
  b.SetFieldsDefinitionItems({"Y;3;0;0", "COD;1;5;0"});
  a.Open();
  b.Open();
  for (QString c : {"A", "B"}) {
    a.Append();
    a.FieldByName("COD")->SetAsString(c);
    a.Post();
  }
  ASSERT_TRUE(CopyAllRecords(a, b));
  EXPECT_EQ(b.RecordCount(), 2);
  b.Last();
  EXPECT_EQ(b.FieldByName("COD")->AsString(), "B");
  TMemDataSet c;
  c.SetFieldsDefinitionItems({"Z;3;0;0"});
  c.Open();
  c.Append();
  // No field of a is called Z: the copy still succeeds and leaves Z null.
  EXPECT_TRUE(CopyRecordFields(a, c));
  EXPECT_TRUE(c.FieldByName("Z")->IsNull());
  c.Cancel();
  EXPECT_FALSE(CopyRecordFields(a, b));  // b is not being edited
}
