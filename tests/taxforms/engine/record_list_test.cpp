/*
 * Checks how record lists are encoded to bytes and decoded, chosen from a list file, and filled
 * with rows from a quadro's data file. The fixture writes a small quadro to a temporary folder and
 * List() builds a valid list over it, which the tests bend one field at a time. A reader gets its
 * list from SetList or ChooseList. After that, either FillList copies the present records into a
 * table, or OpenFiles, ReadRow and ColumnValue give single cells. Several tests patch bytes of the
 * data file directly, so the offsets here must match the record layout.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/mem_dataset.h"
#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/mbf.h"
#include "taxforms/engine/record_list.h"
#include "taxforms/support/quadro_fixture.h"

namespace crv {
namespace {

// A list over the tiny quadro's data file QT.DAT (48-byte records) in the
// company data folder "D".
class RecordList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Record 2 is left out on purpose: it makes a gap that filling must skip, and row 3 must still
    // mean record 3.
    test::WriteQuadro(test::TinyQuadroText() +
                          "\n[RECORD 1]\nNOME=UNO\nIMPORTO=1.5\nNUMERO=2\nDATA=31122010\n"
                          "\n[RECORD 3]\nNOME=TRE\nIMPORTO=2\nNUMERO=3\n",
                      dir_.filePath("BIN"), dir_.filePath("DATI"));
    folders_.dati = dir_.filePath("DATI");
    folders_.program = dir_.filePath("BIN");
  }
  // Positions are byte offsets in the 48-byte record, whose byte 0 comes before the name: name at
  // 1, 8-byte amount at 11, 2-byte number at 19, date at 21. Each column starts as a copy of the
  // name's, so a field not set again keeps that value. The number is shown through items of the
  // value text: characters 1 to 5 are "Si|No", so 2 gives "No".
  THRecList List() {
    THRecList l;
    l.valid = true;
    l.title = "Elenco";
    l.columnTitles = {"Nome", "Importo", "Numero"};
    l.files = {{"QT.@", 'D', 48}};
    l.valueListText = "Si|No";
    THRecField nome;
    nome.kind = 'N';
    nome.position = 1;
    nome.length = 10;
    nome.width = 10;
    THRecField importo = nome;
    importo.position = 11;
    importo.type = '#';
    importo.decimals = '2';
    importo.width = 12;
    THRecField numero = nome;
    numero.position = 19;
    numero.type = '%';
    numero.width = 5;
    numero.listFirst = 1;
    numero.listLast = 5;
    l.columns = {nome, importo, numero};
    return l;
  }
  // Needs a reader whose list is set and whose files are open. Rows are record numbers and columns
  // count from 1.
  QString Cell(TRecordListReader& reader, int row, int column) {
    QString text;
    char type = 0;
    reader.ReadRow(row);
    EXPECT_TRUE(reader.ColumnValue(column, &text, &type));
    return text;
  }

  QTemporaryDir dir_;
  TRecordListReader::Folders folders_;
  test::ScriptedQuadroHost host_;
};

// The fixed offsets pin the layout on disk, which a round trip alone would not catch if encoder
// and decoder changed together. Column entries are 16 bytes apart from 387 with the position 2
// bytes in, so the amount's 11 is at 405. The 0xB3 at 135 closes the title "Nome", which starts at
// 131.
TEST_F(RecordList, ListsFileRecordsRoundTrip) {
  const THRecList list = List();
  const QByteArray bytes = EncodeRecordList(list);
  ASSERT_EQ(bytes.size(), 2048);
  EXPECT_EQ(bytes.at(0), '*');
  EXPECT_EQ(ReadWord(bytes, 129), 3);
  EXPECT_EQ(bytes.mid(131, 4), QByteArray("Nome"));
  EXPECT_EQ(uint8_t(bytes.at(135)), 0xB3);
  EXPECT_EQ(bytes.at(387), 'N');
  EXPECT_EQ(ReadWord(bytes, 387 + 16 + 2), 11);
  EXPECT_EQ(bytes.mid(1379, 4), QByteArray("QT.@"));
  EXPECT_EQ(bytes.at(1379 + 22), 'D');
  EXPECT_EQ(bytes.mid(1812, 5), QByteArray("Si|No"));
  const THRecList back = DecodeRecordList(bytes);
  EXPECT_EQ(back.title, QStringLiteral("Elenco"));
  EXPECT_EQ(back.columnTitles.mid(0, 3), (QStringList{"Nome", "Importo", "Numero"}));
  // Decoding turns the "@" extension into the data file's own, so the name read back differs from
  // the one encoded.
  EXPECT_EQ(back.files.at(0).name, QStringLiteral("QT.DAT"));
  EXPECT_EQ(back.columns.at(2).listLast, 5);
}

TEST_F(RecordList, ChoosingAListByNumber) {
  THRecList invalid = List();
  invalid.valid = false;
  const QString path = dir_.filePath("BIN/QT.HRC");
  // Lists lie one after another in 2048-byte blocks and are numbered from 1 by their place,
  // invalid ones included.
  test::PutFileBytes(path, EncodeRecordList(invalid) + EncodeRecordList(invalid) + EncodeRecordList(List()));
  TRecordListReader reader(folders_, 2, 3);
  EXPECT_TRUE(reader.ChooseList(path, 0, host_).Ok());  // the only valid one, without asking
  EXPECT_TRUE(host_.lastListLines.isEmpty());
  // The file has three blocks and the third is valid, yet 3 is out of range: the limit is not the
  // number of blocks.
  EXPECT_EQ(reader.ChooseList(path, 3, host_).Message(), "Numero lista 3 fuori range in: " + path);
  test::PutFileBytes(path, EncodeRecordList(List()) + EncodeRecordList(invalid) + EncodeRecordList(List()));
  EXPECT_EQ(reader.ChooseList(path, 2, host_).Message(), "Lista 2 non valida: " + path);
  // Two valid lists remain, so number 0 now has to ask; the scripted host answers with its first
  // choice.
  host_.choices = {1};
  EXPECT_TRUE(reader.ChooseList(path, 0, host_).Ok());
  EXPECT_EQ(host_.lastListTitle, QStringLiteral("Selezionare la lista"));
  test::PutFileBytes(path, EncodeRecordList(invalid));
  EXPECT_EQ(reader.ChooseList(path, 0, host_).Message(), "Non ci sono liste definite in: " + path);
  EXPECT_EQ(reader.ChooseList(dir_.filePath("BIN/NO.HRC"), 0, host_).Message(),
            "Non esiste il file: " + dir_.filePath("BIN/NO.HRC"));
}

TEST_F(RecordList, AListOutsideItsTablesIsRefused) {
  const QString path = dir_.filePath("BIN/QT.HRC");
  // Compares the exact message, so a refusal for another reason counts as not refused.
  const auto refused = [&](THRecList list) {
    test::PutFileBytes(path, EncodeRecordList(list));
    TRecordListReader reader(folders_, 2, 3);
    return reader.ChooseList(path, 1, host_).Message() == "Lista 1 non valida: " + path;
  };
  THRecList l = List();
  l.columns[1].file = 2;  // no second file
  EXPECT_TRUE(refused(l));
  l = List();
  l.columns[1].position = 44;  // an amount past the 48-byte record
  EXPECT_TRUE(refused(l));
  l = List();
  // The value text starts at byte 1812 of 2048, leaving room for 236 characters, so item 240 would
  // lie outside the list.
  l.columns[2].listLast = 240;
  EXPECT_TRUE(refused(l));
  l = List();
  QByteArray bytes = EncodeRecordList(l);
  // Overwrites the column count after encoding, so that it no longer agrees with the three columns
  // stored.
  WriteWord(bytes, 129, 51);
  test::PutFileBytes(path, bytes);
  TRecordListReader reader(folders_, 2, 3);
  EXPECT_EQ(reader.ChooseList(path, 1, host_).Message(), "Lista 1 non valida: " + path);
  // The unchanged list passes, which shows that the refusals above come from the changes made.
  EXPECT_FALSE(refused(List()));
}

TEST_F(RecordList, FillingListsThePresentRecords) {
  TRecordListReader reader(folders_, 2, 3);
  reader.SetList(List());
  TMemDataSet table;
  ASSERT_TRUE(reader.FillList(table));
  ASSERT_EQ(table.RecordCount(), 2);
  table.First();
  EXPECT_EQ(table.FieldByName("FLD1")->AsString(), QStringLiteral("UNO"));
  EXPECT_EQ(table.FieldByName("FLD2")->AsString(), QStringLiteral("1,50"));
  EXPECT_EQ(table.FieldByName("FLD3")->AsString(), QStringLiteral("No"));  // 2 in "Si|No"
  // AUTOIDREC holds the record number in the data file, not the row's place in the table: the
  // second row has 3.
  EXPECT_EQ(table.FieldByName("AUTOIDREC")->AsInteger(), 1);
  table.Next();
  EXPECT_EQ(table.FieldByName("FLD3")->AsString(), QString());  // 3: no such item
  EXPECT_EQ(table.FieldByName("AUTOIDREC")->AsInteger(), 3);
}

TEST_F(RecordList, ComputedColumns) {
  THRecList l = List();
  THRecField c;
  c.kind = 'K';
  c.position = 11;
  c.type = '#';
  c.file2 = 1;
  c.position2 = 0;  // operand 2: the record number
  c.width = 10;
  c.decimals = '2';
  // Record 3 has amount 2 and operand 3: '%' gives 2 * 3 / 100 = 0.06, 'A' adds that to 2, 'B'
  // subtracts it, and '^' takes the rate back out, 2 / 1.03 = 1.94. '&' joins texts, "1,5" and
  // "1". Results drop trailing zeros, unlike the plain amount column's "1,50".
  const struct {
    char op;
    int row;
    const char* text;
  } cases[] = {{'+', 1, "2,5"},      {'+', 3, "5"},       {'*', 3, "6"},   {'-', 1, "0,5"},
               {'/', 3, "0,67"},     {'%', 3, "0,06"},    {'A', 3, "2,06"}, {'B', 3, "1,94"},
               {'^', 3, "1,94"},     {'&', 1, "1,51"}};
  for (const auto& k : cases) {
    c.op = k.op;
    l.columns = {c};
    TRecordListReader reader(folders_, 2, 3);
    reader.SetList(l);
    reader.OpenFiles();
    EXPECT_EQ(Cell(reader, k.row, 1), QString::fromUtf8(k.text)) << k.op;
  }
  // A divisor of 0 and a -100 % rate give 0, never an infinite number.
  c.position2 = 19;
  c.type = '%';
  // Both operands now come from the same word, so '/' meets 0 / 0 and '^' divides by 1 - 100 / 100
  // = 0.
  c.position = 19;
  for (char op : {'C', 'D', '^', '/'}) {
    c.op = op;
    THRecList zero = l;
    zero.columns = {c};
    TRecordListReader reader(folders_, 2, 3);
    reader.SetList(zero);
    reader.OpenFiles();
    // The word changes after the files are opened, so the expected 0 depends on the row being read
    // afterwards, in Cell.
    QByteArray data = test::FileBytes(dir_.filePath("DATI/QT.DAT"));
    WriteWord(data, 19, op == '/' ? 0 : -100);
    test::PutFileBytes(dir_.filePath("DATI/QT.DAT"), data);
    EXPECT_EQ(Cell(reader, 1, 1), QStringLiteral("0")) << op;
  }
}

// A linked file's record named by an amount of the main record: any
// amount that names no record links to none.
TEST_F(RecordList, ALinkByAnAmountThatNamesNoRecordReadsNone) {
  THRecList l = List();
  // The second file is the same data file, so record 1 can link to record 3 and show its name.
  l.files.append({"QT.@", 'D', 48});
  THRecLink link;
  link.kind = 'N';
  link.value.position = 11;  // IMPORTO
  link.value.type = '#';
  l.links = {link};
  THRecField name = l.columns.at(0);
  name.file = 2;
  l.columns = {name};
  const struct {
    double amount;
    // The fraction is cut, not rounded: 3.7 reaches record 3, where rounding would look for a
    // record 4. The amounts of 1e30 are far beyond any int, so they must be caught before
    // conversion to a record number.
    const char* text;
  } cases[] = {{3, "TRE"}, {3.7, "TRE"}, {1e30, ""}, {-1e30, ""}, {-5, ""}, {0, ""}};
  for (const auto& c : cases) {
    QByteArray data = test::FileBytes(dir_.filePath("DATI/QT.DAT"));
    const TMbfDouble amount = DoubleToMbf(c.amount);
    // Offset 11 of the file is the amount of record 1, since the records start at byte 0.
    data.replace(11, 8, QByteArray(reinterpret_cast<const char*>(amount.data()), 8));
    test::PutFileBytes(dir_.filePath("DATI/QT.DAT"), data);
    TRecordListReader reader(folders_, 2, 3);
    reader.SetList(l);
    reader.OpenFiles();
    EXPECT_EQ(Cell(reader, 1, 1), QString::fromUtf8(c.text)) << c.amount;
  }
}

TEST_F(RecordList, DatesOfOperandOneAndTwo) {
  THRecList l = List();
  THRecField c;
  c.kind = 'K';
  c.position = 21;
  c.length = 8;
  c.type = 'D';
  c.file2 = 1;
  c.position2 = 21;
  c.length2 = 8;
  c.op = '&';
  c.width = 20;
  l.columns = {c};
  TRecordListReader reader(folders_, 2, 3);
  reader.SetList(l);
  reader.OpenFiles();
  // Both operands are the same date, but the first is written with a four-digit year and the
  // second with two digits; '&' joins them without a space.
  EXPECT_EQ(Cell(reader, 1, 1), QStringLiteral("31/12/201031/12/10"));
}

TEST_F(RecordList, TheF24QuadroListsItsFormsByKeyDueDateAndBalance) {
  test::WriteQuadro(test::F24SourceText() +
                        "\n[RECORD 1]\nIDKEY=F24201100001\nSCAD.DATA=16032011\nS6SALDO=1630.4\n"
                        "\n[RECORD 2]\nIDKEY=F24201100002\nSCAD.DATA=16052011\nS6SALDO=1840\n",
                    dir_.filePath("F24BIN"), dir_.filePath("F24DATI"));
  folders_.dati = dir_.filePath("F24DATI");
  TRecordListReader reader(folders_, 2, 3);
  const QString path = dir_.filePath("F24BIN/F24.HRC");
  // No SetList follows: choosing the list also loads it into the reader, ready for FillList.
  ASSERT_TRUE(reader.ChooseList(path, 0, host_).Ok());
  EXPECT_EQ(reader.List().title, QStringLiteral("Elenco deleghe F24"));
  TMemDataSet table;
  ASSERT_TRUE(reader.FillList(table));
  ASSERT_EQ(table.RecordCount(), 2);
  table.Last();
  EXPECT_EQ(table.FieldByName("FLD1")->AsString(), QStringLiteral("F24201100002"));
  EXPECT_EQ(table.FieldByName("FLD2")->AsString(), QStringLiteral("16/05/2011"));
  EXPECT_EQ(table.FieldByName("FLD3")->AsString(), QStringLiteral("1.840,00"));
}

}  // namespace
}  // namespace crv
