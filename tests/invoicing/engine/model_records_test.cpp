/*
 * Checks the byte layout of the records in the model files, and the small rules that turn page
 * measures into pixels and sections. Expected records are built by hand at fixed offsets and
 * compared with what the encoders write; the decoders then read the same bytes back. Keeping the
 * fixtures apart from the encoder matters, since an encoder and decoder sharing a wrong offset
 * would still agree with each other. Damaged records are made by changing single bytes of a sound
 * one.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include "invoicing/engine/model_records.h"

using namespace crv;

namespace {

// Byte fixtures written from the offset tables of the model files, member by
// member, without the encoder.
void Put(QByteArray& b, int offset, const QByteArray& bytes) { b.replace(offset, bytes.size(), bytes); }
// Writes four bytes, lowest first, whatever the byte order of the machine. The cast to unsigned
// keeps the shifts well defined for negative values: -3 becomes fd ff ff ff.
void PutInt(QByteArray& b, int offset, qint32 v) {
  const quint32 u = quint32(v);
  const char bytes[4] = {char(u & 0xff), char((u >> 8) & 0xff), char((u >> 16) & 0xff), char((u >> 24) & 0xff)};
  Put(b, offset, QByteArray(bytes, 4));
}
// A stored text is one length byte followed by its characters, so T1 takes three bytes, 02 54 31.
QByteArray Counted(const QByteArray& text) { return char(text.size()) + text; }

// Must be kept in step with SampleFieldBytes, which spells out the same values at their offsets.
ModelFieldRecord SampleField() {
  ModelFieldRecord r;
  r.RecFlag = "*";
  r.TipoRec = "L";
  r.Sez = "P";
  r.Nro = 7;
  r.Lettere = true;
  r.NroLabel = 3;
  r.Tabella = "T1";
  r.NomeCampo = "TOTFATT";
  r.Lunghezza = 12;
  r.Righe = 1;
  r.Decimali = 2;
  r.Separatori = true;
  r.Campo = "Campo7";
  r.Contenuto = QString::fromUtf8("Città è");  // Windows-1252 letters
  r.SfondoTesto = false;
  r.FillZeroDx = "1";
  r.ShowZero = true;
  r.Sfondo = false;
  r.Euro = true;
  r.TipoBarcode = 2;
  r.Valuta = "$";
  r.LastPage = true;
  r.SegueFlag = false;
  r.FontTipo = "Arial";
  r.FontColor = 0x0000FF;
  r.FontSfondo = 0xFFFFFF;
  r.FontDim = 10;
  r.FontItalic = true;
  r.FontGrassetto = true;
  r.Trasparent = true;
  r.Width = 120;
  r.Height = 17;
  r.Left = 500;
  r.Top = -3;
  r.Allineamento = 2;
  r.AutoSize = true;
  r.DrawTop = true;
  r.DrawRight = true;
  r.FrameWidth = 2;
  r.NomeImg = "";
  return r;
}

QByteArray SampleFieldBytes() {
  // Starting from zeros means that false Booleans, reserved integers and the gaps between members
  // are all expected to be zero in the encoder's output.
  QByteArray b(416, '\0');
  Put(b, 0, Counted("*"));
  Put(b, 2, Counted("L"));
  Put(b, 4, Counted("P"));
  PutInt(b, 8, 7);
  b[12] = 1;
  PutInt(b, 16, 3);
  // Tabella is padded with blanks to 25 characters, 2 of text and 23 blanks, and its length byte
  // says 25. Campo, Contenuto and FontTipo carry their real length instead, with zeros after the
  // text.
  Put(b, 20, Counted("T1" + QByteArray(23, ' ')));
  Put(b, 46, Counted("TOTFATT" + QByteArray(18, ' ')));
  PutInt(b, 72, 12);
  PutInt(b, 76, 1);
  PutInt(b, 80, 2);
  b[84] = 1;
  Put(b, 85, Counted("Campo7"));
  // One byte for each letter, accented ones included, so the length is 7 where UTF-8 would need 9.
  Put(b, 101, Counted("Citt\xe0 \xe8"));
  Put(b, 191, Counted("1"));
  b[193] = 1;
  b[195] = 1;
  PutInt(b, 196, 2);
  Put(b, 200, Counted("$"));
  b[202] = 1;
  Put(b, 208, Counted("Arial"));
  PutInt(b, 232, 0x0000FF);
  PutInt(b, 236, 0xFFFFFF);
  PutInt(b, 240, 10);
  b[244] = 1;
  b[245] = 1;
  b[247] = 1;
  PutInt(b, 248, 120);
  PutInt(b, 252, 17);
  PutInt(b, 260, 500);
  PutInt(b, 264, -3);
  // Allineamento takes a single byte, unlike the integers around it; the next Boolean follows at
  // 269.
  b[268] = 2;
  b[269] = 1;
  b[271] = 1;
  b[273] = 1;
  PutInt(b, 276, 2);
  // An empty picture name is still stored as 127 blanks. With its length byte it runs from 288 to
  // the end of the record at 416.
  Put(b, 288, Counted(QByteArray(127, ' ')));
  return b;
}

}  // namespace

TEST(ModelRecords, FieldRecordIsWrittenAtItsOffsetsAndReadBack) {
  const QByteArray bytes = EncodeModelField(SampleField());
  ASSERT_EQ(bytes.size(), kModelFieldSize);
  // Compared as hexadecimal text so that a failure prints readable bytes.
  EXPECT_EQ(bytes.toHex(), SampleFieldBytes().toHex());

  ModelFieldRecord back;
  ASSERT_TRUE(DecodeModelField(bytes, &back, "x").Ok());
  ModelFieldRecord expected = SampleField();
  // The padded members come back as stored: blanks to their capacity.
  expected.Tabella = "T1" + QString(23, ' ');
  expected.NomeCampo = "TOTFATT" + QString(18, ' ');
  expected.NomeImg = QString(127, ' ');
  EXPECT_EQ(back, expected);
}

TEST(ModelRecords, ReadersTakeAnyNonZeroByteAsTrueAndKeepReservedIntegers) {
  QByteArray bytes = SampleFieldBytes();
  bytes[12] = char(0xff);
  // 204 and 256 are the offsets of the two reserved integers, which must survive a read and a
  // write unchanged.
  PutInt(bytes, 204, 77);
  PutInt(bytes, 256, -9);
  ModelFieldRecord r;
  ASSERT_TRUE(DecodeModelField(bytes, &r, "x").Ok());
  EXPECT_TRUE(r.Lettere);
  EXPECT_EQ(r.Reserved204, 77);
  EXPECT_EQ(r.Reserved256, -9);
  // Written again, only the Boolean is normalised.
  QByteArray again = EncodeModelField(r);
  EXPECT_EQ(again[12], 1);
  // Putting the one normalised byte back lets the whole record be compared, which shows that
  // nothing else changed.
  again[12] = char(0xff);
  EXPECT_EQ(again, bytes);
}

TEST(ModelRecords, LongTextsAreCutToTheirCapacity) {
  ModelFieldRecord r;
  r.Campo = QString(20, 'X');
  r.Contenuto = QString(100, 'y');
  const QByteArray bytes = EncodeModelField(r);
  // The length bytes are read as unsigned and must state the cut length, 15 of 20 characters and
  // 87 of 100, not the original one.
  EXPECT_EQ(quint8(bytes[85]), 15);
  EXPECT_EQ(quint8(bytes[101]), 87);
  // Contenuto's characters fill 102 to 188, so 189 is the first byte a missing cut would
  // overwrite.
  EXPECT_EQ(bytes[189], '\0');  // the padding after Contenuto stays zero
}

// A damaged record is refused saying which text is longer than the file
// holds, and the field name is read from it wherever Campo itself is sound.
TEST(ModelRecords, DamagedRecordsAreRefusedNamingTheirText) {
  struct Case {
    int offset;
    int length;
    const char* reason;
    const char* name;
  } cases[] = {{20, 26, "Tabella di 26 caratteri fuori dai limiti 0-25", "Campo7"},
               {85, 16, "Campo di 16 caratteri fuori dai limiti 0-15", ""},
               {101, 88, "Contenuto di 88 caratteri fuori dai limiti 0-87", "Campo7"},
               {208, 21, "FontTipo di 21 caratteri fuori dai limiti 0-20", "Campo7"},
               {288, 128, "NomeImg di 128 caratteri fuori dai limiti 0-127", "Campo7"},
               {0, 2, "RecFlag di 2 caratteri fuori dai limiti 0-1", "Campo7"}};
  for (const Case& c : cases) {
    QByteArray bytes = SampleFieldBytes();
    // Only the length byte is changed, to one more than the text's capacity. The bytes after it
    // stay sound, which is why the name can still be read unless Campo is the damaged text. The
    // value 128 also needs the byte to be taken as unsigned.
    bytes[c.offset] = char(c.length);
    ModelFieldRecord r;
    const Outcome read = DecodeModelField(bytes, &r, "danneggiato");
    EXPECT_FALSE(read.Ok()) << c.offset;
    EXPECT_EQ(read.Message(), QStringLiteral("danneggiato: ") + c.reason);
    EXPECT_EQ(FieldNameOf(bytes), c.name) << c.offset;
  }
  ModelFieldRecord r;
  EXPECT_EQ(DecodeModelField(SampleFieldBytes().left(415), &r, "x").Message(), "x: 415 byte invece di 416");
}

// A held record numbered for its new place changes in Nro and Campo only;
// one already so numbered keeps every byte.
TEST(ModelRecords, RenumberingTouchesOnlyTheNumberAndTheName) {
  QByteArray bytes = SampleFieldBytes();
  // The sample's Contenuto has 7 characters, so character 20 lies beyond its length. Decoding and
  // encoding the record again would lose it, so this byte shows that the original bytes are
  // patched.
  bytes[101 + 20] = 'x';  // past Contenuto's length: not significant, kept
  EXPECT_EQ(RenumberedFieldBytes(bytes, 7), bytes);
  const QByteArray moved = RenumberedFieldBytes(bytes, 12);
  ModelFieldRecord r;
  ASSERT_TRUE(DecodeModelField(moved, &r, "x").Ok());
  EXPECT_EQ(r.Nro, 12);
  EXPECT_EQ(r.Campo, "Campo12");
  // The two ranges left out are Nro, bytes 8 to 11, and Campo with its length byte and padding,
  // bytes 85 to 100.
  for (int i = 0; i < 416; ++i)
    if (i < 8 || (i >= 12 && i < 85) || i >= 101) EXPECT_EQ(moved[i], bytes[i]) << i;
}

TEST(ModelRecords, PageRecordIsWrittenAtItsOffsetsAndReadBack) {
  ModelPageRecord p;
  p.NrRighe = 2;
  p.Tipo = "Dettagli";
  p.LARGHEZZA = 210;
  p.ALTEZZA = 296;
  p.TESTATA = 70;
  p.CORPO = 130;
  p.PIEDE = 0;
  p.RIGHIDOC = 25;
  p.MARGINELEFT = 5;
  p.MARGINETOP = 6;
  p.AGHI = 2;
  p.CPI = 4;
  QByteArray expected(56, '\0');
  PutInt(expected, 0, 2);
  Put(expected, 4, Counted("Dettagli"));
  const qint32 values[] = {210, 296, 70, 130, 0, 25, 5, 6, 2, 4};
  // The ten integers follow each other from offset 16, LARGHEZZA first and CPI last at 52, which
  // ends the record at 56.
  for (int i = 0; i < 10; ++i) PutInt(expected, 16 + 4 * i, values[i]);

  const QByteArray bytes = EncodeModelPage(p);
  EXPECT_EQ(bytes.toHex(), expected.toHex());
  ModelPageRecord back;
  ASSERT_TRUE(DecodeModelPage(bytes, &back, "x").Ok());
  EXPECT_EQ(back, p);
  // This is Tipo's length byte; a length of 11 is more than the text may have.
  expected[4] = 11;
  EXPECT_FALSE(DecodeModelPage(expected, &back, "x").Ok());
}

// The description is padded to 40 characters and the table and field names to 25, while the
// currency and the expression keep their own length. Bytes 104 to 107 are not filled here and so
// must come out as zero.
TEST(ModelRecords, FieldListEntryIsWrittenAtItsOffsets) {
  FieldListRecord e;
  e.Description = "Totale";
  e.Table = "@CALC";
  e.Field = "";
  e.Length = 12;
  e.Fourth = 4;
  e.Alignment = -1;
  e.Currency = "$";
  e.Expression = "T1.ONORARI+T1.RIMBORSI";
  QByteArray expected(168, '\0');
  Put(expected, 0, Counted("Totale" + QByteArray(34, ' ')));
  Put(expected, 41, Counted("@CALC" + QByteArray(20, ' ')));
  Put(expected, 67, Counted(QByteArray(25, ' ')));
  PutInt(expected, 96, 12);
  PutInt(expected, 100, 4);
  PutInt(expected, 108, -1);
  Put(expected, 112, Counted("$"));
  Put(expected, 114, Counted("T1.ONORARI+T1.RIMBORSI"));
  const QByteArray bytes = EncodeFieldListEntry(e);
  EXPECT_EQ(bytes.toHex(), expected.toHex());
  FieldListRecord back;
  ASSERT_TRUE(DecodeFieldListEntry(bytes, &back, "x").Ok());
  EXPECT_EQ(back.Expression, e.Expression);
  EXPECT_EQ(back.Alignment, -1);
  // Trimmed because a padded text is read back with its blanks.
  EXPECT_EQ(back.Description.trimmed(), "Totale");
}

TEST(ModelRecords, MillimetresToPixels) {
  struct Case {
    double mm;
    int pixels;
  } cases[] = {{210, 794}, {297, 1123}, {5, 19}, {0, 0}, {70, 265}, {200, 756},
               // 1050 mm are 3968.5 pixels: the half goes to the even neighbour.
               {1050, 3968}, {3150, 11906}};
  // 3150 mm is three times 1050 and so also ends on a half, 11905.5. It goes up to 11906 where
  // 3968.5 goes down to 3968, which tells rounding to even from always rounding up or down.
  for (const Case& c : cases) EXPECT_EQ(MmToPixels(c.mm), c.pixels) << c.mm;
}

TEST(ModelRecords, SectionOfAFieldByItsTop) {
  const ModelPageRecord page = A4Page();  // header 70, body 130
  // The body ends 70 + 130 = 200 mm from the top, so the limits are 265 and 756 pixels. A field
  // exactly on a limit belongs to the section below: 264 is T and 265 is R, 755 is R and 756 is P.
  // A top beyond the page still counts as P.
  const int header = MmToPixels(70), body = MmToPixels(200);
  struct Case {
    int top;
    const char* section;
  } cases[] = {{0, "T"}, {header - 1, "T"}, {header, "R"}, {body - 1, "R"}, {body, "P"}, {5000, "P"}};
  for (const Case& c : cases) EXPECT_EQ(SectionOfTop(c.top, page), c.section) << c.top;
}

TEST(ModelRecords, PageTypes) {
  ModelPageRecord page;
  // Set beforehand to show that applying a page type leaves the top margin alone.
  page.MARGINETOP = 9;
  ApplyPageType(page, "Dettagli");
  EXPECT_EQ(page.TESTATA, 0);
  EXPECT_EQ(page.CORPO, 120);
  EXPECT_EQ(page.RIGHIDOC, 1);
  EXPECT_EQ(page.MARGINETOP, 9);
  // Applied over the previous type on the same record, so the header must go from 0 to 70, the
  // body from 120 to 130 and the rows from 1 to 25 with nothing left behind.
  ApplyPageType(page, "A4");
  EXPECT_EQ(page.Tipo, "A4");
  EXPECT_EQ(page.LARGHEZZA, 210);
  EXPECT_EQ(page.ALTEZZA, 297);
  EXPECT_EQ(page.TESTATA, 70);
  EXPECT_EQ(page.CORPO, 130);
  EXPECT_EQ(page.RIGHIDOC, 25);
  EXPECT_EQ(page.NrRighe, 1);
}
