/*
 * Checks how a print model is edited and kept: a field-list entry becomes a field record, a
 * control's state is written back into its record, and a whole design goes to a model file and
 * back. A record usually travels from NewFieldFromEntry or StoredField into TModelDesign::Store,
 * then through Save and Load, where it is renumbered. Entry and Control build the inputs for the
 * first two steps. Within a test the blocks share one record, control state or design, so a later
 * check often depends on what an earlier one left there, and their order matters.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "installer/sample_models.h"
#include "invoicing/engine/field_room.h"
#include "invoicing/engine/model_design.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/model_store.h"
#include "invoicing/engine/print_geometry.h"
#include "invoicing/engine/widest_text.h"

using namespace crv;

namespace {

// The alignment is given in the list's coding, where the default -1 is the file's 0. The caption
// with the entry's number, such as "Totale,4", is not part of the entry: tests pass it to
// NewFieldFromEntry separately.
TFieldListEntry Entry(int number, const QString& table, const QString& field, int length, int alignment = -1,
                      const QString& currency = "", const QString& expression = "") {
  TFieldListEntry e;
  e.number = number;
  e.record.Description = "Voce";
  e.record.Table = table;
  e.record.Field = field;
  e.record.Length = length;
  e.record.Alignment = alignment;
  e.record.Currency = currency;
  e.record.Expression = expression;
  return e;
}

// The record's alignment is in the file's coding and the control's in the list's, so it goes
// through ListAlignment. The tag and the font styles are not copied: a test that depends on them
// sets them on the result.
TControlState Control(const ModelFieldRecord& r) {
  TControlState c;
  c.name = r.Campo;
  c.left = r.Left;
  c.top = r.Top;
  c.width = r.Width;
  c.height = r.Height;
  c.alignment = ListAlignment(r.Allineamento);
  c.fontName = r.FontTipo;
  c.fontSize = r.FontDim;
  c.text = r.Contenuto;
  return c;
}

}  // namespace

// The two codings differ in more than an offset: the file's 0, 1, 2 are the list's -1, 1, 0. Both
// directions are checked because a record crosses over on opening and back on storing; a file
// value of 2 becomes 0 in the design and must return as 2.
TEST(ModelDesign, AlignmentInTheListAndInTheFile) {
  const struct {
    quint8 file;
    int list;
  } cases[] = {{0, -1}, {1, 1}, {2, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ListAlignment(c.file), c.list);
    EXPECT_EQ(FileAlignment(c.list), c.file);
  }
  ModelFieldRecord r;
  r.Allineamento = 2;
  const TDesignField f = DesignFieldOf(r);
  EXPECT_EQ(f.alignment, 0);
  EXPECT_EQ(RecordOf(f).Allineamento, 2);
}

TEST(ModelDesign, NewFieldsFromTheFieldList) {
  const ModelPageRecord page = A4Page();  // header to 265, body to 756
  const TNewFieldLook look{"Arial", 9, true, false, true};
  // A data field in the footer prints on the last page only.
  TNewField f = NewFieldFromEntry(Entry(4, "T1", "TOTFATT", 12, 1, "$"), "Totale,4", 7, Placement::AtPoint,
                                  QPoint(500, 800), {}, 794, 16, look, page);
  // An entry of an ordinary table gives kind L and tag 0, while the expression, text and line
  // entries further down carry their entry number as the tag.
  EXPECT_EQ(f.record.TipoRec, "L");
  EXPECT_EQ(f.tag, 0);
  EXPECT_EQ(f.record.Nro, 7);
  EXPECT_EQ(f.record.Campo, "Campo7");
  // The section follows from the vertical position against the page's limits: 800 lies past the
  // body's end at 756, so it is P. The later fields at 30 and 300 fall in T and R, on either side
  // of the header's end at 265.
  EXPECT_EQ(f.record.Sez, "P");
  EXPECT_TRUE(f.record.LastPage);
  // Not 12 x 99 div 10: an amount's box holds the largest amount with its
  // separators, -999.999.999.999,99, 19 x 99 div 10.
  EXPECT_EQ(f.record.Width, 188);
  EXPECT_EQ(f.record.Height, 16);
  EXPECT_EQ(f.record.Valuta, "$");
  EXPECT_EQ(f.record.Allineamento, 1);
  // The column name is padded with blanks to the field's length: seven letters and five blanks
  // make 12. Code that compares names has to allow for the padding.
  EXPECT_EQ(f.record.NomeCampo, "TOTFATT     ");
  EXPECT_EQ(f.text, "TOTFATT     ");
  EXPECT_TRUE(f.record.FontSottolineato);  // the last style button down
  EXPECT_FALSE(f.record.FontGrassetto);
  EXPECT_TRUE(f.record.Trasparent);

  // A header field placed after it inherits none of its members.
  f = NewFieldFromEntry(Entry(2, "Clienti", "DESCRIZIONE_LUNGA", 5), "Cliente,2", 8, Placement::AtPoint,
                        QPoint(40, 30), {}, 794, 16, {}, page);
  EXPECT_EQ(f.record.Sez, "T");
  EXPECT_FALSE(f.record.LastPage);
  // No currency is stored as one blank, not as an empty string.
  EXPECT_EQ(f.record.Valuta, " ");
  EXPECT_EQ(f.text, "DESCR");  // cut to the length
  // An empty look falls back to Courier New 10, not to the look used for the field before.
  EXPECT_EQ(f.record.FontTipo, "Courier New");
  EXPECT_EQ(f.record.FontDim, 10);

  // Expressions, fixed texts and separator lines.
  f = NewFieldFromEntry(Entry(9, "@CALC", "", 14, 1, "$", "T1.ONORARI+T1.CPA"), "Imponibile,9", 10,
                        Placement::NextColumn, {}, QRect(100, 300, 50, 16), 794, 16, {}, page);
  EXPECT_EQ(f.record.TipoRec, "E");
  EXPECT_EQ(f.tag, 9);
  EXPECT_EQ(f.record.Contenuto, "T1.ONORARI+T1.CPA");
  EXPECT_EQ(f.record.Left, 160);  // round(100 + 50 + 9,9)
  EXPECT_EQ(f.record.Top, 300);
  EXPECT_EQ(f.record.Sez, "R");
  f = NewFieldFromEntry(Entry(1, "LABEL", "TESTO", 10), "LABEL Testo libero,1", 11, Placement::NextRow, {},
                        QRect(100, 300, 50, 16), 794, 16, {}, page);
  EXPECT_EQ(f.record.TipoRec, "C");
  EXPECT_EQ(f.tag, 1);
  EXPECT_EQ(f.record.Left, 100);
  // NextRow keeps the left edge of the field before and goes 18 pixels below its top, 300 + 18;
  // NextColumn above kept the top and moved right instead.
  EXPECT_EQ(f.record.Top, 318);
  EXPECT_EQ(f.record.Contenuto, "TESTO     ");
  f = NewFieldFromEntry(Entry(2, "RIGA", "RIGA", 132), "riga di separazione,2", 12, Placement::AtPoint,
                        QPoint(300, 900), {}, 824, 16, {}, page);
  EXPECT_EQ(f.tag, 2);
  // A separator line ignores the x of the drop point, 300 here: it starts at 1 and takes the full
  // width passed in, 824.
  EXPECT_EQ(f.record.Left, 1);
  EXPECT_EQ(f.record.Width, 824);
  EXPECT_EQ(f.text, QString(132, '-'));
  EXPECT_FALSE(f.record.LastPage);  // fixed texts have no footer rule
}

// One control state is stored over records of different kinds, to show which members each kind
// takes from the control, which it keeps and which it clears.
TEST(ModelDesign, StoringKeepsEachKind) {
  const ModelPageRecord page = A4Page();
  ModelFieldRecord expression;
  expression.RecFlag = "*";
  expression.TipoRec = "E";
  expression.Campo = "Campo3";
  expression.Contenuto = "T1.A+T1.B";
  expression.Tabella = "@CALC";
  expression.NroLabel = 5;
  TControlState c = Control(expression);
  c.name = "Campo3";
  c.left = 50;
  c.top = 800;
  c.text = "T1.A+T1";  // what the control shows is not the expression
  c.tag = 0;
  c.bold = true;
  ModelFieldRecord stored = StoredField(expression, c, page);
  EXPECT_EQ(stored.TipoRec, "E");
  EXPECT_EQ(stored.Contenuto, "T1.A+T1.B");
  EXPECT_EQ(stored.NroLabel, 5);
  EXPECT_EQ(stored.Sez, "P");
  // The record was never given a number: the 3 is read from the control's name, Campo3. The
  // section likewise comes from the control's top, 800, past the body's end.
  EXPECT_EQ(stored.Nro, 3);
  EXPECT_TRUE(stored.FontGrassetto);
  // A style never goes away by storing.
  c.bold = false;
  EXPECT_TRUE(StoredField(stored, c, page).FontGrassetto);

  ModelFieldRecord barcode = expression;
  barcode.TipoRec = "B";
  barcode.NomeCampo = "BARCODE";
  barcode.NomeImg = "x.bmp";
  stored = StoredField(barcode, c, page);
  EXPECT_EQ(stored.TipoRec, "B");
  // A barcode drops the label number and the picture name it had as another kind of field, so
  // neither lingers in the file.
  EXPECT_EQ(stored.NroLabel, 0);
  EXPECT_EQ(stored.NomeImg, "");

  ModelFieldRecord text = expression;
  text.TipoRec = "C";
  text.NomeCampo = "TESTO";
  text.Lunghezza = 8;
  c.text = "Nuovo testo";
  stored = StoredField(text, c, page);
  // A fixed text is the kind whose content does come from the control, unlike the expression
  // above; its name is again padded to the length, 5 letters and 3 blanks.
  EXPECT_EQ(stored.Contenuto, "Nuovo testo");
  EXPECT_EQ(stored.NomeCampo, "TESTO   ");
  EXPECT_EQ(stored.NroLabel, 5);  // a fixed text leaves it

  ModelFieldRecord picture = expression;
  picture.TipoRec = "I";
  picture.NomeImg = "logo.bmp";
  picture.LastPage = true;
  picture.FontDim = 10;
  c.tag = 0;
  stored = StoredField(picture, c, page);
  EXPECT_EQ(stored.NomeImg, "logo.bmp");
  // A picture keeps its file name and loses the last-page flag, the content and the font size,
  // even though the control stands in the footer and still holds a text.
  EXPECT_FALSE(stored.LastPage);
  EXPECT_EQ(stored.Contenuto, "");
  EXPECT_EQ(stored.FontDim, 0);
}

TEST(ModelDesign, Snapping) {
  // Column lines every 49,5 pixels from 1: 50, 100, 149, 199 ...
  struct Case {
    int value;
    bool grid, dot;
    int left, top;
  } cases[] = {
      {100, false, true, 99, 90},   // a dot-matrix drop at x = 100 lands at 99
      {100, false, false, 100, 100},
      {74, true, false, 50, 70},    // nearer the lower line
      {75, true, false, 100, 70},   // a tie goes to the later line
      {10, true, true, 50, 16},     // before the first line: the first
      {5000, true, false, 199, 70},  // after the last: the last
  };
  // With the grid, the position goes to the nearest line: 74 is 24 from 50 and 26 from 100, so it
  // takes 50. Without it, a dot-matrix position falls back to the start of its 9,9-pixel cell: 100
  // holds ten whole cells, hence 99.
  for (const Case& c : cases) {
    EXPECT_EQ(SnapLeft(c.value, c.grid, 495, 4, c.dot), c.left) << c.value;
  }
  // The same rule with 18-pixel rows: 100 holds five whole rows, 5 x 18 = 90. With neither grid
  // nor dot-matrix the value is left alone.
  EXPECT_EQ(SnapTop(100, false, 180, 5, true), 90);
  EXPECT_EQ(SnapTop(100, false, 180, 5, false), 100);
  // The last of the five lines is 88, so 100 is held back to it.
  EXPECT_EQ(SnapTop(100, true, 180, 5, false), 88);  // rows at 16, 34, 52, 70, 88
  // A line is its number times the pitch in tenths of a pixel, plus an offset: 2 x 49,5 + 1 = 100,
  // and below 3 x 18 - 2 = 52.
  EXPECT_EQ(GridLine(2, 495, 1), 100);
  EXPECT_EQ(GridLine(3, 180, -2), 52);
  // Cells count from 1: 99 is ten whole columns of 9,9, so it begins the eleventh, and 35 is still
  // inside the second row of 18.
  EXPECT_EQ(CellColumn(99), 11);
  EXPECT_EQ(CellRow(35), 2);
}

TEST(ModelDesign, ListNumbersAndQuestions) {
  TModelDesign design;
  ModelFieldRecord r;
  r.RecFlag = "*";
  r.TipoRec = "L";
  r.Nro = 3;
  r.Sez = "P";
  r.SfondoTesto = true;
  EXPECT_TRUE(design.AsksTextBackground(r));
  design.Store(r);
  EXPECT_TRUE(design.Modified);
  EXPECT_TRUE(design.Fields[0].record.SfondoTesto);  // stored as it is until the answer is yes
  // The yes stands for the whole design: the question is not asked again, and the next Store
  // clears the flag in the record it files.
  design.ClearTextBackground = true;
  EXPECT_FALSE(design.AsksTextBackground(r));
  r.Sez = "T";
  design.Store(r);  // replaces row 3
  ASSERT_EQ(design.Fields.size(), 1);
  EXPECT_FALSE(design.Fields[0].record.SfondoTesto);
  // The next number follows the last number used, not the count of fields: there is one field,
  // numbered 3, and the answer is 4.
  EXPECT_EQ(design.NextNumber(), 4);
  EXPECT_TRUE(design.Remove(3).Ok());
  EXPECT_EQ(design.Remove(3).Message(), QString::fromUtf8("Non è possibile cancel. il campo"));

  r.Nro = 5;
  r.NomeCampo = "CODCLI";
  design.Store(r);
  EXPECT_EQ(design.Side(), DocumentSide::Customer);
  r.Nro = 6;
  r.NomeCampo = "CODFOR";
  design.Store(r);
  // The field with CODCLI is still in the design under number 5, so with both columns present the
  // side is the supplier's.
  EXPECT_EQ(design.Side(), DocumentSide::Supplier);
}

TEST(ModelDesign, PageSettings) {
  TModelDesign design;
  design.SetPageType("Dettagli");
  EXPECT_EQ(design.Page.TESTATA, 0);
  EXPECT_EQ(design.Page.CORPO, 120);
  EXPECT_TRUE(design.Modified);
  design.SetPageValue(TModelDesign::PageValue::Width, 0);
  design.SetPageValue(TModelDesign::PageValue::Rows, -4);
  design.SetPageValue(TModelDesign::PageValue::RowLines, 0);
  // Values too small are raised, not refused, and the least value differs: 1 for the width and the
  // rows, 0 for the lines between rows.
  EXPECT_EQ(design.Page.LARGHEZZA, 1);
  EXPECT_EQ(design.Page.RIGHIDOC, 1);
  EXPECT_EQ(design.Page.NrRighe, 0);
}

TEST(ModelDesign, SaveLoadSave) {
  QTemporaryDir dir;
  TModelDesign design;
  const ModelPageRecord page = A4Page();
  // Numbers with gaps, and positions derived from them, so that each field can still be recognised
  // by its place after saving has renumbered it.
  const int numbers[] = {3, 7, 9};
  for (int n : numbers) {
    TNewField f = NewFieldFromEntry(Entry(1, "T1", "NRDOC", 6), "Numero,1", n, Placement::AtPoint,
                                    QPoint(10 * n, 20 * n), {}, 794, 16, {}, page);
    design.Store(f.record);
  }
  const QString path = dir.filePath("NUOVO.sdf");
  ASSERT_TRUE(design.Save(path).Ok());
  EXPECT_FALSE(design.Modified);
  // Save writes the extension in capitals and keeps the resulting path; the test must reopen
  // ModelPath, since on a case-sensitive file system the path it asked for does not exist.
  EXPECT_EQ(design.ModelPath, dir.filePath("NUOVO.SDF"));
  TModelSession session;
  int count = 0;
  ASSERT_TRUE(session.ReadModelField(design.ModelPath, 3, &count).Ok());
  EXPECT_EQ(count, 3);
  // The third record is the former field 9, renumbered along with its name: its left edge is still
  // 10 x 9 = 90, and its top below 20 x 9 = 180.
  EXPECT_EQ(session.CurrentModelField.Nro, 3);
  EXPECT_EQ(session.CurrentModelField.Campo, "Campo3");
  EXPECT_EQ(session.CurrentModelField.Left, 90);

  TModelDesign again;
  QStringList messages;
  ASSERT_TRUE(again.Load(design.ModelPath, dir.path(), &messages).Ok());
  EXPECT_TRUE(messages.isEmpty());
  ASSERT_EQ(again.Fields.size(), 3);
  EXPECT_EQ(again.LastNumber, 3);
  EXPECT_EQ(again.Fields[2].record.Top, 180);

  QFile first(design.ModelPath);
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  const QByteArray bytes = first.readAll();
  first.close();
  ASSERT_TRUE(again.Save(again.ModelPath).Ok());
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  // Loading and saving with no change in between must give the same bytes, so nothing may be lost,
  // padded anew or renumbered on the second pass.
  EXPECT_EQ(first.readAll(), bytes);
}

TEST(ModelDesign, MissingPicturesAreLeftOutAndLaterFieldsRenumbered) {
  QTemporaryDir dir;
  QFile logo(dir.filePath("logo.bmp"));
  ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
  // Two bytes are no picture: Load looks for the file's presence and does not need to decode it.
  logo.write("BM");
  logo.close();
  TModelContent content;
  content.page = A4Page();
  auto field = [](const char* kind, const char* image) {
    ModelFieldRecord r;
    r.RecFlag = "*";
    r.TipoRec = kind;
    r.Sez = "T";
    r.NomeImg = image;
    return r;
  };
  // The third field names a Windows folder and capitals, yet must be found as logo.bmp in the
  // models folder, by file name alone and whatever the case. The last field, a text, shows the
  // renumbering after the two pictures that are missing.
  content.fields = {field("L", ""), field("I", "/non/esiste/manca.bmp"), field("I", "C:\\immagini\\LOGO.BMP"),
                    field("I", "grafico.emf"), field("C", "")};
  ASSERT_TRUE(SaveModel(dir.filePath("M.SDF"), content).Ok());
  TModelDesign design;
  QStringList messages;
  ASSERT_TRUE(design.Load(dir.filePath("M.SDF"), dir.path(), &messages).Ok());
  EXPECT_EQ(messages, QStringList({"Non esiste il file /non/esiste/manca.bmp", "Non esiste il file grafico.emf"}));
  ASSERT_EQ(design.Fields.size(), 3);
  EXPECT_EQ(design.Fields[1].record.Nro, 2);  // the picture found in the models folder
  EXPECT_EQ(design.Fields[2].record.Nro, 3);
  EXPECT_EQ(design.Fields[2].record.Campo, "Campo3");
  EXPECT_EQ(design.Fields[2].record.TipoRec, "C");
}

TEST(ModelDesign, PropertiesConfirmation) {
  ModelFieldRecord r;
  r.Sez = "R";
  r.TipoRec = "L";
  // The values are the texts of the dialog's boxes, deliberately in lower case, empty, negative or
  // not numeric, to show which are mended and which are refused.
  TPropertyValues v;
  v.nro = "4";
  v.tipo = "l";
  v.sez = "X";
  v.len = "abc";
  v.righe = "";
  v.largh = "0";
  v.altez = "-5";
  v.follows = true;
  v.lastPage = true;
  v.fillZero = true;
  ASSERT_TRUE(ApplyProperties(v, "Campo4", &r).Ok());
  EXPECT_EQ(r.RecFlag, "*");
  EXPECT_EQ(r.TipoRec, "L");
  EXPECT_EQ(r.Sez, "R");  // "X" keeps the former section
  // A width of 0 and a height of -5 both become 10, while an unreadable length and an empty row
  // count become 1.
  EXPECT_EQ(r.Width, 10);
  EXPECT_EQ(r.Height, 10);
  EXPECT_EQ(r.Lunghezza, 1);
  EXPECT_EQ(r.Righe, 1);
  // Both the follows and the last-page choices were ticked; the last page wins and the other is
  // dropped.
  EXPECT_TRUE(r.LastPage);
  EXPECT_FALSE(r.SegueFlag);
  EXPECT_EQ(r.FillZeroDx, "1");
  EXPECT_EQ(r.Campo, "Campo4");

  v.barcode = 2;
  v.sez = "p";
  ASSERT_TRUE(ApplyProperties(v, "Campo4", &r).Ok());
  // The barcode choice overrides the kind box, which still says "l".
  EXPECT_EQ(r.TipoRec, "B");
  EXPECT_EQ(r.Sez, "P");

  v.largh = "12x";
  // A refusal must leave the record untouched, even though other values in the same set are valid,
  // so the copy is compared whole. The width is stricter than the length: "12x" is refused,
  // whereas "abc" was taken as 1.
  const ModelFieldRecord before = r;
  const Outcome refused = ApplyProperties(v, "Campo4", &r);
  EXPECT_FALSE(refused.Ok());
  EXPECT_EQ(refused.Message(), QString::fromUtf8("'12x' non è un valore intero valido"));
  EXPECT_EQ(r, before);
  // A size no printer prints is refused the same way.
  v.largh = "2147483647";
  EXPECT_EQ(ApplyProperties(v, "Campo4", &r).Message(), "Larghezza 2147483647 fuori dai limiti 0-10000");
  EXPECT_EQ(r, before);
}

TEST(ModelDesign, PropertiesActivation) {
  ModelFieldRecord r;
  r.TipoRec = "L";
  r.Sez = "P";
  r.Valuta = " ";
  // The name is recognised despite its trailing blank, as padded names come from the file. The
  // blank currency counts as none, so the money choices stay off.
  TPropertyActivation a = PropertyActivation(r, "barcode ", 0);
  EXPECT_TRUE(a.barcode);
  EXPECT_FALSE(a.pictureBackground);
  EXPECT_FALSE(a.textBackground);
  EXPECT_FALSE(a.money);
  r.TipoRec = "I";
  r.Sez = "T";
  r.Valuta = "$";
  r.Allineamento = 1;
  r.Separatori = true;
  a = PropertyActivation(r, "TOTFATT", 2);
  EXPECT_FALSE(a.barcode);
  EXPECT_TRUE(a.pictureBackground);
  EXPECT_TRUE(a.textBackground);
  EXPECT_TRUE(a.money);
  // The last argument alone decides here: the same record gives true with 2 and false with 1.
  EXPECT_TRUE(a.noAutoSize);
  EXPECT_FALSE(PropertyActivation(r, "TOTFATT", 1).noAutoSize);
}

// The designer judges a field as the printers will read it from the model
// file: a font whose name the file cannot hold is refused wherever it is
// chosen, a field kept with one is kept (and judged) as the file cuts it,
// and a code that fills with zeros needs the room of the zero the page
// printer writes before it.
TEST(ModelDesign, AFieldIsJudgedAsTheModelFileHoldsIt) {
  const QString narrow = QStringLiteral("Liberation Sans Narrow");  // 22 characters
  TModelDesign design;
  const TModelContent sample = SampleInvoiceModel();
  design.Page = sample.page;
  // Store files a record under its number and replaces the one already there, so the sample's
  // fields need distinct numbers first.
  for (const ModelFieldRecord& r : NumberedForSaving(sample.fields)) design.Store(r);
  int code = -1;
  for (const ModelFieldRecord& r : design.Records())
    if (r.Tabella == "T2" && r.NomeCampo == "CODART") code = r.Nro;
  // The number is used below to find the field, and the result is dereferenced without a check, so
  // the test stops here if the sample has no such field.
  ASSERT_GT(code, 0);
  // The sample has no problem to begin with, so the refusals below come from the font.
  ASSERT_EQ(design.PrintProblem(), "");

  TPropertyValues v;
  v.tipo = "L";
  v.sez = "R";
  v.nro = QString::number(code);
  v.largh = "175";
  v.altez = "17";
  v.fontName = narrow;
  v.fontSize = 7;
  ModelFieldRecord changed = RecordOf(*design.Find(code));
  const ModelFieldRecord before = changed;
  const Outcome refused = ApplyProperties(v, "Campo" + QString::number(code), &changed);
  EXPECT_FALSE(refused.Ok());
  EXPECT_TRUE(refused.Message().contains(narrow)) << refused.Message().toStdString();
  EXPECT_EQ(changed, before);
  EXPECT_FALSE(design.ChangeFont(narrow).Ok());
  EXPECT_EQ(RecordOf(*design.Find(code)).FontTipo, "Arial");
  EXPECT_NE(ModelFontProblem(narrow), "");
  EXPECT_EQ(ModelFontProblem("Liberation Sans"), "");
  // A family as the font box or dialog lists it where two foundries install
  // it: judged, and kept, by the family's own name.
  EXPECT_EQ(ModelFontProblem("Nimbus Sans Narrow [urw]"), "");
  EXPECT_NE(ModelFontProblem(narrow + " [OOoH]"), "");
  v.fontName = "Liberation Sans [1ASC]";
  v.fontSize = 7;
  ModelFieldRecord foundry = before;
  ASSERT_TRUE(ApplyProperties(v, "Campo" + QString::number(code), &foundry).Ok());
  EXPECT_EQ(foundry.FontTipo, "Liberation Sans");
  ASSERT_TRUE(design.ChangeFont("Liberation Sans [1ASC]").Ok());
  EXPECT_EQ(RecordOf(*design.Find(code)).FontTipo, "Liberation Sans");

  // Kept with such a name (an earlier release's file, a scratch record):
  // the name the file holds, which no installed font answers to.
  changed.FontTipo = narrow;
  design.Store(changed);
  // Store does not refuse the name as ApplyProperties does: it cuts it to 20 characters,
  // "Liberation Sans Narr". Reading the stored record as the file would must then change nothing
  // more.
  EXPECT_EQ(RecordOf(*design.Find(code)).FontTipo, narrow.left(20));
  EXPECT_EQ(RecordOf(*design.Find(code)), ModelFieldAsRead(RecordOf(*design.Find(code))));

  // Zeros before a code: the room holds the widest code and its zero.
  ModelFieldRecord filled = before;
  // The copy starts from the record as it was before the font changes, so the zero is the one
  // difference between the two measured below.
  filled.FillZeroDx = "1";
  const TLaserGeometry geometry = LaserGeometry(design.Page);
  const TFieldMeasure measure = LaserFieldMeasure(filled, geometry);
  const TWidestText widest = WidestFieldText(filled, PrinterVariant::Laser, measure.width);
  // The widest code has the column's 20 characters, and the zero in front makes 21.
  EXPECT_EQ(widest.text.size(), 21);
  EXPECT_TRUE(widest.text.at(0).isDigit());
  EXPECT_EQ(WidestFieldText(before, PrinterVariant::Laser, measure.width).text.size(), 20);
  EXPECT_EQ(WidestFieldText(filled, PrinterVariant::DotMatrix, measure.width).text.size(), 20)
      << "the dot-matrix printer writes no zero";
}
