/*
 * Checks how a print model is kept on disk: fields in an .SDF file of 416-byte records, the page
 * in a .siz file and the print parameters in a .par file beside it. The ModelFiles tests work one
 * record at a time through TModelSession, whose CurrentModelField holds the last field read. The
 * ModelStore tests save and load a whole TModelContent across the three files. Several tests
 * compare raw bytes, because a load followed by a save must not alter a model. Each test that
 * touches the disk works in its own temporary folder.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "invoicing/engine/model_files.h"
#include "invoicing/engine/model_store.h"
#include "platform/inifile.h"

using namespace crv;

namespace {

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held; the bytes reach the disk when f is destroyed at the end of the
// call.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The number also sets the name and the left edge, so number 7 gives Campo7 at Left 70 and fields
// stay distinguishable after a round trip.
ModelFieldRecord Field(const QString& kind, int nro, int top) {
  ModelFieldRecord r;
  r.RecFlag = "*";
  r.TipoRec = kind;
  r.Sez = "T";
  r.Nro = nro;
  r.Campo = "Campo" + QString::number(nro);
  r.Top = top;
  r.Left = 10 * nro;
  r.Width = 80;
  r.Height = 16;
  r.FontTipo = "Arial";
  r.FontDim = 10;
  return r;
}

// One field of each kind, as the designer holds them.
QList<ModelFieldRecord> EveryKind() {
  // The numbers 3, 7, 9, 12, 15 and 20 have gaps on purpose: a save must turn them into 1 to 6,
  // which would go unseen if they already ran in order.
  ModelFieldRecord data = Field("L", 3, 10);
  data.Tabella = "T1";
  data.NomeCampo = "NRDOC";
  data.Lunghezza = 6;
  data.Contenuto = "XYZ";  // a data field keeps no content
  ModelFieldRecord text = Field("C", 7, 30);
  text.Contenuto = QString::fromUtf8("Parcella n°");
  ModelFieldRecord expression = Field("E", 9, 50);
  expression.Contenuto = "T1.ONORARI+T1.RIMBORSI";
  expression.Separatori = true;
  ModelFieldRecord picture = Field("I", 12, 70);
  picture.NomeImg = "logo.bmp";
  picture.FontTipo.clear();
  ModelFieldRecord barcode = Field("B", 15, 90);
  barcode.Tabella = "T1";
  barcode.NomeCampo = "BARCODE";
  barcode.TipoBarcode = 2;
  ModelFieldRecord footer = Field("L", 20, 1000);
  // Top 1000 lies below the body of an A4 page, which ends at 200 mm or 756 pixels, so section P
  // agrees with the position.
  footer.Sez = "P";
  footer.Tabella = "T1";
  footer.NomeCampo = "TOTFATT";
  footer.Lettere = true;
  footer.Valuta = "$";
  return {data, text, expression, picture, barcode, footer};
}

TModelContent Content() {
  TModelContent content;
  content.fields = EveryKind();
  content.page = A4Page();
  content.page.MARGINELEFT = 5;
  // Columns, lines, header lines, copies and the SELSTP value, as the parameters test reads them
  // back.
  content.print = {132, 66, 20, 2, 3};
  return content;
}

}  // namespace

TEST(ModelFiles, CompanionFileNames) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/con.punto";
  // The folder name has a dot of its own, so a model path without an extension shows whether the
  // search for the extension stops at the file name.
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Case {
    QString path, ext, expected;
  } cases[] = {
      {folder + "/FATT.2011.SDF", "siz", folder + "/FATT.2011.siz"},
      {folder + "/FATT", "par", folder + "/FATT.par"},
      {"", "siz", ""},
      {folder + "/A.sdf", "SDF", folder + "/A.SDF"},
  };
  // Only the part after the last dot of the file name changes, the new extension keeps the letter
  // case asked for, and an empty path stays empty.
  for (const Case& c : cases) EXPECT_EQ(ReplaceModelExt(c.path, c.ext), c.expected) << c.path.toStdString();
  // An existing companion in another letter case is the one found.
  WriteBytes(folder + "/Parcella.SIZ", {});
  EXPECT_EQ(ReplaceModelExt(folder + "/PARCELLA.SDF", "siz"), folder + "/Parcella.SIZ");
}

// Records are numbered from 1, and reading record 0 asks for the count alone. Whether the padding
// blanks are trimmed on reading depends on the record's mark.
TEST(ModelFiles, RecordsAreCountedReadAndTrimmedOnlyWhenStored) {
  QTemporaryDir dir;
  const QString path = dir.filePath("M.SDF");
  TModelSession session;
  // Starting from -1 shows that the call itself sets the count to 0.
  int count = -1;
  ASSERT_TRUE(session.ReadModelField(path, 0, &count).Ok());
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(QFile::exists(path));  // a missing model is created empty

  ModelFieldRecord stored = Field("C", 1, 0);
  stored.Contenuto = "  Testo  ";
  // The two records differ in RecFlag alone, so any difference in how they are read comes from the
  // mark.
  ModelFieldRecord loose = stored;
  loose.RecFlag = " ";
  ASSERT_TRUE(TModelSession::WriteModelField(path, stored, 1).Ok());
  ASSERT_TRUE(TModelSession::WriteModelField(path, loose, 2).Ok());  // count + 1 appends
  ASSERT_TRUE(session.ReadModelField(path, 0, &count).Ok());
  EXPECT_EQ(count, 2);

  ASSERT_TRUE(session.ReadModelField(path, 1).Ok());
  EXPECT_EQ(session.CurrentModelField.Contenuto, "Testo");
  EXPECT_EQ(session.CurrentModelField.Tabella, "");
  ASSERT_TRUE(session.ReadModelField(path, 2).Ok());
  EXPECT_EQ(session.CurrentModelField.Contenuto, "  Testo  ");
  // An unmarked record comes back as it lies in the file, so the empty Tabella is seen padded with
  // blanks to its capacity of 25.
  EXPECT_EQ(session.CurrentModelField.Tabella, QString(25, ' '));

  // Rewriting record 1 leaves record 2 alone.
  stored.Contenuto = "Altro";
  ASSERT_TRUE(TModelSession::WriteModelField(path, stored, 1).Ok());
  ASSERT_TRUE(session.ReadModelField(path, 2, &count).Ok());
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(session.CurrentModelField.Stored());
}

TEST(ModelFiles, DamagedFilesAreReportedByNameAndRecord) {
  QTemporaryDir dir;
  TModelSession session;
  const QString odd = dir.filePath("ROTTO.SDF");
  // One whole record and 3 bytes of a second. Record 1 is complete, yet asking for it fails,
  // because the length of the whole file is checked and the fault is put on record 2.
  WriteBytes(odd, QByteArray(416 + 3, '\0'));
  Outcome read = session.ReadModelField(odd, 1);
  EXPECT_FALSE(read.Ok());
  EXPECT_EQ(read.Message(),
            QString::fromUtf8("Il modello ROTTO.SDF è danneggiato: Errore nel record 2: incompleto, 3 byte invece di 416"));

  QByteArray bytes = EncodeModelField(Field("C", 1, 0));
  bytes += EncodeModelField(Field("C", 2, 0));
  // 416 skips the first record and 101 is the offset of Contenuto's length byte in the second.
  // Campo is left sound, so the message can name Campo2.
  bytes[416 + 101] = char(200);  // Contenuto longer than its 87 characters
  const QString bad = dir.filePath("TESTO.SDF");
  WriteBytes(bad, bytes);
  const ModelFieldRecord before = session.CurrentModelField;
  read = session.ReadModelField(bad, 2);
  EXPECT_FALSE(read.Ok());
  EXPECT_EQ(read.Message(), QString::fromUtf8("Il modello TESTO.SDF è danneggiato: Errore nel record 2 (Campo2): "
                                              "Contenuto di 200 caratteri fuori dai limiti 0-87"));
  // A refused read must leave the current field as it was, not half filled from the damaged
  // record.
  EXPECT_EQ(session.CurrentModelField, before);

  // One byte short of a page record, which takes 56.
  WriteBytes(dir.filePath("P.siz"), QByteArray(55, '\0'));
  EXPECT_EQ(session.ReadModelPage(dir.filePath("P.siz"), 1).Message(),
            QString::fromUtf8("Il modello P.siz è danneggiato: Errore nel record 1: incompleto, 55 byte invece di 56"));
}

// The reset is partial: the mark, kind, section, position and font are cleared, while the table,
// the field name and some flags survive. FrameWidth goes back to 1, not 0.
TEST(ModelFiles, ResetEmptiesTheFieldButKeepsItsSource) {
  TModelSession session;
  session.CurrentModelField = EveryKind().last();
  // These members are given values other than the reset ones, so that a member the reset missed,
  // or one it wrongly cleared, shows up below.
  session.CurrentModelField.LastPage = true;
  session.CurrentModelField.Reserved204 = 5;
  session.CurrentModelField.FrameWidth = 4;
  session.CurrentModelField.DrawLeft = true;
  session.ResetModelField();
  // A reference to the session's own record, so the checks see the state after the reset.
  const ModelFieldRecord& r = session.CurrentModelField;
  EXPECT_EQ(r.RecFlag, " ");
  EXPECT_EQ(r.TipoRec, " ");
  EXPECT_EQ(r.Sez, " ");
  EXPECT_EQ(r.Valuta, " ");
  EXPECT_EQ(r.Nro, 0);
  EXPECT_EQ(r.Reserved204, 0);
  EXPECT_EQ(r.Top, 0);
  EXPECT_EQ(r.FontTipo, "");
  EXPECT_EQ(r.Campo, "");
  EXPECT_EQ(r.FrameWidth, 1);
  EXPECT_FALSE(r.DrawLeft);
  // Members the reset does not name keep their values.
  EXPECT_EQ(r.Tabella, "T1");
  EXPECT_EQ(r.NomeCampo, "TOTFATT");
  EXPECT_TRUE(r.Lettere);
  EXPECT_TRUE(r.LastPage);
}

// Saves fields with gaps in their numbers, reads the records one by one to see them numbered by
// position, loads the model whole, and finally saves the loaded model again to compare all three
// files byte for byte.
TEST(ModelStore, SaveNumbersTheFieldsAndLoadGivesThemBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("PARCELLA.SDF");
  const TModelContent content = Content();
  {
    const Outcome saved = SaveModel(path, content);
    ASSERT_TRUE(saved.Ok()) << saved.Message().toStdString();
  }

  TModelSession session;
  int count = 0;
  ASSERT_TRUE(session.ReadModelField(path, 0, &count).Ok());
  ASSERT_EQ(count, 6);
  for (int n = 1; n <= count; ++n) {
    ASSERT_TRUE(session.ReadModelField(path, n).Ok());
    EXPECT_EQ(session.CurrentModelField.Nro, n);
    EXPECT_EQ(session.CurrentModelField.Campo, "Campo" + QString::number(n));
  }

  TModelContent loaded;
  {
    const Outcome read = LoadModel(path, &loaded);
    ASSERT_TRUE(read.Ok()) << read.Message().toStdString();
  }
  EXPECT_FALSE(loaded.pageMissing);
  EXPECT_EQ(loaded.page, content.page);
  EXPECT_EQ(loaded.print, content.print);
  ASSERT_EQ(loaded.fields.size(), content.fields.size());
  for (int i = 0; i < loaded.fields.size(); ++i) {
    ModelFieldRecord expected = content.fields[i];
    expected.Nro = i + 1;
    expected.Campo = "Campo" + QString::number(i + 1);
    // Contenuto is kept for kinds C and E. For the others it is expected back empty, whatever the
    // designer held.
    if (expected.TipoRec != "C" && expected.TipoRec != "E") expected.Contenuto.clear();
    ModelFieldRecord got = loaded.fields[i];
    got.NomeImg = got.NomeImg.trimmed();  // stored blank-padded, trimmed by the printers
    EXPECT_EQ(got, expected) << i;
  }
  EXPECT_EQ(loaded.fields[0].Contenuto, "");  // "XYZ" on a data field is not kept
  EXPECT_EQ(loaded.fields[1].Contenuto, QString::fromUtf8("Parcella n°"));
  EXPECT_EQ(loaded.fields[2].Contenuto, "T1.ONORARI+T1.RIMBORSI");

  // Saving what was loaded writes the same bytes again.
  const QByteArray first = FileBytes(path);
  const QByteArray firstPage = FileBytes(dir.filePath("PARCELLA.siz"));
  const QByteArray firstPar = FileBytes(dir.filePath("PARCELLA.par"));
  // The loaded picture names still carry their blanks here, and writing them must give the same
  // bytes as the unpadded originals did.
  ASSERT_TRUE(SaveModel(path, loaded).Ok());
  EXPECT_EQ(FileBytes(path), first);
  EXPECT_EQ(FileBytes(dir.filePath("PARCELLA.siz")), firstPage);
  EXPECT_EQ(FileBytes(dir.filePath("PARCELLA.par")), firstPar);
}

TEST(ModelStore, ParametersFileHoldsBothSections) {
  QTemporaryDir dir;
  const QString path = dir.filePath("M.SDF");
  const QString par = dir.filePath("M.par");
  // Written before the save, so that a save which built the .par file anew, instead of updating
  // its keys, would lose it.
  ASSERT_TRUE(WriteIniString(par, "AGHIDIRETTA", "MODE", "EPSON"));
  TModelContent content = Content();
  content.page.AGHI = 2;
  content.page.CPI = 3;
  {
    const Outcome saved = SaveModel(path, content);
    ASSERT_TRUE(saved.Ok()) << saved.Message().toStdString();
  }
  IniFile ini;
  ASSERT_TRUE(ini.load(par));
  EXPECT_EQ(ini.readString("LASER_INK", "TIPODOC"), "1");
  EXPECT_EQ(ini.readString("LASER_INK", "Tipo"), "A4");
  // The two sections reuse key names for different measures: here LARGHEZZA is the 210 mm of the
  // page, while under AGHIDIRETTA it is the 132 columns of the print values.
  EXPECT_EQ(ini.readString("LASER_INK", "LARGHEZZA"), "210");
  EXPECT_EQ(ini.readString("LASER_INK", "ALTEZZA"), "297");
  EXPECT_EQ(ini.readString("LASER_INK", "MARGINELEFT"), "5");
  EXPECT_EQ(ini.readString("LASER_INK", "AGHI"), "2");
  EXPECT_EQ(ini.readString("LASER_INK", "COPIE"), "2");
  EXPECT_EQ(ini.readString("AGHIDIRETTA", "LARGHEZZA"), "132");
  EXPECT_EQ(ini.readString("AGHIDIRETTA", "ALTEZZA"), "66");
  EXPECT_EQ(ini.readString("AGHIDIRETTA", "TESTATA"), "20");
  // The body comes from the page record, as the print values have no member for it.
  EXPECT_EQ(ini.readString("AGHIDIRETTA", "CORPO"), "130");
  EXPECT_EQ(ini.readString("AGHIDIRETTA", "CPI"), "3");
  EXPECT_EQ(ini.readString("AGHIDIRETTA", "COPIE"), "2");
  EXPECT_EQ(ini.readString("AGHIDIRETTA", "SELSTP"), "3");
  EXPECT_EQ(ini.readString("AGHIDIRETTA", "MODE"), "EPSON");  // never written, kept
}

// Records without "*" (reset, or an earlier release's) are held where
// they stand, as read, and the fields after them load; saved again, the
// file holds the same bytes, a held record's insignificant ones included.
TEST(ModelStore, RecordsWithoutTheMarkAreHeldAndWrittenBackInPlace) {
  QTemporaryDir dir;
  const QString path = dir.filePath("M.SDF");
  TModelContent content = Content();
  // A seventh field lets the last record lose its mark too, so that a held record with no field
  // after it is covered.
  content.fields << Field("C", 21, 1040);
  ASSERT_TRUE(SaveModel(path, content).Ok());
  QByteArray file = FileBytes(path);
  // Fixes the size before the loop patches bytes by computed offsets.
  ASSERT_EQ(file.size(), 7 * 416);
  for (int position : {3, 7}) {
    // Position 3 starts at byte 832. Each text starts with a length byte, so the mark itself is at
    // offset 1 and character 70 of Contenuto is at 101 + 70; the expression in record 3 has 22
    // characters, well short of it.
    const int at = (position - 1) * 416;
    file[at + 1] = ' ';                     // RecFlag " "
    file[at + 101 + 70] = char(0xA7);       // past Contenuto's length: not significant
  }
  WriteBytes(path, file);
  TModelContent loaded;
  {
    const Outcome read = LoadModel(path, &loaded);
    ASSERT_TRUE(read.Ok()) << read.Message().toStdString();
  }
  ASSERT_EQ(loaded.fields.size(), 5);
  EXPECT_EQ(loaded.fields[2].TipoRec, "I");  // the fourth record
  ASSERT_EQ(loaded.held.size(), 2);
  EXPECT_EQ(loaded.held[0].position, 3);
  // after counts the loaded fields that precede the held record. With positions 3 and 7 held, two
  // fields come before the first and all five before the second, which is what lets a save put
  // them back in place.
  EXPECT_EQ(loaded.held[0].after, 2);
  EXPECT_EQ(loaded.held[1].position, 7);
  EXPECT_EQ(loaded.held[1].after, 5);

  ASSERT_TRUE(SaveModel(path, loaded).Ok());
  EXPECT_EQ(FileBytes(path), file);
}

// No file of this model exists, and loading still succeeds. The caller learns of the missing page
// through pageMissing and gets usable defaults.
TEST(ModelStore, MissingPageGivesA4AndMarksTheModel) {
  QTemporaryDir dir;
  const QString path = dir.filePath("NUOVO.SDF");
  TModelContent loaded;
  {
    const Outcome read = LoadModel(path, &loaded);
    ASSERT_TRUE(read.Ok()) << read.Message().toStdString();
  }
  EXPECT_TRUE(loaded.pageMissing);
  EXPECT_EQ(loaded.page, A4Page());
  EXPECT_TRUE(loaded.fields.isEmpty());
  EXPECT_EQ(loaded.print, TDesignerPrintValues());  // 136, 72, 23, 1, 1
}

TEST(ModelStore, FailedSaveLeavesTheFormerModelWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("M.SDF");
  ASSERT_TRUE(SaveModel(path, Content()).Ok());
  const QByteArray before = FileBytes(path);
  // The page file cannot be written: a folder stands in its place.
  ASSERT_TRUE(QFile::remove(dir.filePath("M.siz")));
  // The former page file has to go first, since a folder cannot be made under a name already in
  // use.
  ASSERT_TRUE(QDir().mkdir(dir.filePath("M.siz")));
  TModelContent changed = Content();
  // With one field fewer the .SDF file would shrink by 416 bytes, so a save that replaced it
  // before failing on the page would show in the comparison.
  changed.fields.removeLast();
  const Outcome saved = SaveModel(path, changed);
  EXPECT_FALSE(saved.Ok());
  EXPECT_EQ(saved.Message(), "Errore di scrittura del file M.siz");
  EXPECT_EQ(FileBytes(path), before);
}
