// The widest value each field's format can print, and the room each field
// of a band may take: free space two fields grow into from either side is
// shared by what their widest values need, and no two rooms meet.
#include <gtest/gtest.h>

#include "common/text_layout.h"
#include "installer/sample_models.h"
#include "invoicing/engine/field_evaluation.h"
#include "invoicing/engine/field_room.h"
#include "invoicing/engine/model_check.h"
#include "invoicing/engine/widest_text.h"

namespace crv {
namespace {

ModelFieldRecord Field(const char* kind, const char* table, const char* column, int left, int width) {
  ModelFieldRecord r;
  r.RecFlag = "*";
  r.TipoRec = kind;
  r.Tabella = table;
  r.NomeCampo = column;
  r.Sez = "R";
  r.Left = left;
  r.Width = width;
  r.Height = 18;
  r.Top = 360;
  r.Righe = 1;
  return r;
}

ModelFieldRecord Amount(int left, int width) {
  ModelFieldRecord r = Field("L", "T2", "IMPORTO", left, width);
  r.Valuta = "$";
  r.Separatori = true;
  r.Decimali = 2;
  r.Allineamento = 1;
  return r;
}

const TTextWidth kCharacters = [](const QString& text) { return double(text.size()); };

TEST(WidestText, EachFormatAtItsWidest) {
  ModelFieldRecord plain = Amount(0, 99);
  plain.Separatori = false;
  ModelFieldRecord noDecimals = Amount(0, 99);
  noDecimals.Decimali = 0;
  // Whatever the field's characters, a code or a number prints as long as
  // the document's tables hold it (T2: the rows of an invoice or a fee
  // invoice), or the field's when longer; a description, cut visibly where
  // its room ends, as the field's.
  ModelFieldRecord column = Field("L", "Clienti", "DES", 0, 99);
  column.Lunghezza = 5;
  ModelFieldRecord code = Field("L", "T2", "CODART", 0, 99);
  code.Lunghezza = 10;
  ModelFieldRecord number = Field("L", "T1", "NRDOC", 0, 99);
  number.Lunghezza = 6;
  ModelFieldRecord unknown = Field("L", "T1", "RIFERIMENTO", 0, 99);
  unknown.Lunghezza = 5;
  ModelFieldRecord documentDate = Field("L", "T1", "DATDOC", 0, 99);
  documentDate.Lunghezza = 8;
  ModelFieldRecord date = Field("L", "SCA1", "DATASC", 0, 99);
  ModelFieldRecord shortDate = date;
  shortDate.Lunghezza = 8;
  ModelFieldRecord label = Field("C", "", "", 0, 99);
  label.Contenuto = "Netto a pagare";
  ModelFieldRecord kind = Field("L", "TipoDoc", "TIPODOC", 0, 99);
  ModelFieldRecord quantity = Field("L", "T2", "SCONTO", 0, 99);
  quantity.Lunghezza = 4;
  const struct {
    const char* what;
    ModelFieldRecord field;
    TWidestText::What is;
    QString text;
  } cases[] = {
      {"an amount with separators", Amount(0, 99), TWidestText::Amount, "-999.999.999.999,99"},
      {"an amount without", plain, TWidestText::Amount, "-999999999999,99"},
      {"an amount of a company in euro takes two decimals", noDecimals, TWidestText::Amount, "-999.999.999.999,99"},
      {"a name of five characters", column, TWidestText::Description, "AAAAA"},
      {"a code of ten characters, of a column of 20", code, TWidestText::Column, QString(20, 'A')},
      {"a document number of six characters, of a column of 8", number, TWidestText::Column, QString(8, 'A')},
      {"a column no table has", unknown, TWidestText::Description, "AAAAA"},
      {"a number of four characters", quantity, TWidestText::Column, "0000"},
      {"a document date of eight characters", documentDate, TWidestText::Column, "99/99/9999"},
      {"a due date", date, TWidestText::Column, "99/99/9999"},
      {"a due date of two-digit years", shortDate, TWidestText::Column, "99/99/99"},
      {"a fixed text", label, TWidestText::Label, "Netto a pagare"},
      {"a document type", kind, TWidestText::Name, "Doc. di trasporto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TWidestText widest = WidestFieldText(c.field, PrinterVariant::DotMatrix, kCharacters);
    EXPECT_EQ(widest.what, c.is);
    EXPECT_EQ(widest.text, c.text);
  }
  // In words: the longest group of three digits (QUATTROCENTOCINQUANTAQUATTRO
  // and its like, 28 letters) in each of the four places, and the cents.
  ModelFieldRecord words = Amount(0, 99);
  words.Lettere = true;
  const TWidestText widest = WidestFieldText(words, PrinterVariant::DotMatrix, kCharacters);
  EXPECT_EQ(widest.what, TWidestText::Words);
  EXPECT_EQ(widest.text.size(), 4 * 28 + QString("miliardimilionimila/99").size());
  for (double amount : {454454454454.44, 474474474474.44, 999999999999.99, 777777777777.77, 1234567890.12})
    EXPECT_LE(SentenceCase(AmountInWords(amount)).size(), widest.text.size()) << amount;
}

// In a proportional font a code is measured in the widest of the letters,
// digits and signs its values are written in, a number in its widest
// digit: any value of the column prints where the widest does ("MQ" is
// wider than "AB").
TEST(WidestText, ACodeInTheWidestOfItsCharacters) {
  ModelFieldRecord unit = Field("L", "T2", "UM", 500, 15);
  unit.FontTipo = "Arial";
  unit.FontDim = 7;
  unit.Lunghezza = 2;
  ModelFieldRecord discount = Field("L", "T2", "SCONTO", 620, 40);
  discount.FontTipo = "Arial";
  discount.FontDim = 7;
  discount.Lunghezza = 6;
  const TFieldMeasure measure = LaserFieldMeasure(unit, LaserGeometry(A4Page()));
  const TWidestText widestUnit = WidestFieldText(unit, PrinterVariant::Laser, measure.width);
  ASSERT_EQ(widestUnit.text.size(), 2);
  for (const char* value : {"MQ", "MM", "WW", "KG", "m2", "PZ", "AB", "99", "--"})
    EXPECT_GE(measure.width(widestUnit.text), measure.width(value)) << value;
  const TWidestText widestDiscount = WidestFieldText(discount, PrinterVariant::Laser, measure.width);
  ASSERT_EQ(widestDiscount.text.size(), 6);
  for (const char* value : {"100,00", "-12,50", "999999"})
    EXPECT_GE(measure.width(widestDiscount.text), measure.width(value)) << value;
  EXPECT_LT(measure.width(widestDiscount.text), measure.width("WWWWWW")) << "a number is written in digits";
}

// A row of the dot-matrix printer: 80 columns.
TModelPrintPage RowPage() {
  ModelPageRecord page = A4Page();
  page.AGHI = 2;
  return DotMatrixPrintPage(page, DotMatrixGeometry(page, {80, 72, 20}));
}

QRectF Room(const QList<TFieldPlace>& places, int i) { return places[i].room; }

TEST(FieldRoom, FreeSpaceIsSharedByWhatTheWidestValuesNeed) {
  const TModelPrintPage page = RowPage();
  ModelFieldRecord description = Field("L", "T2", "DES", 20, 198);  // columns 2 to 22
  description.Lunghezza = 30;
  description.AutoSize = true;
  const ModelFieldRecord amount = Amount(574, 198);                 // columns 58 to 78
  // The description needs 10 columns more than its box, the amount none:
  // of the 36 between them the description takes its 10 and half the rest.
  QList<TFieldPlace> places = DotMatrixFieldPlaces({description, amount}, page.page, page.text);
  EXPECT_EQ(Room(places, 0), QRectF(2, 0, 43, 1));
  EXPECT_EQ(Room(places, 1), QRectF(45, 0, 33, 1));
  // A fixed text that fits its box keeps to it: the amount may take all
  // the space up to it.
  ModelFieldRecord label = Field("C", "", "", 20, 198);
  label.Contenuto = "NETTO A PAGARE";
  places = DotMatrixFieldPlaces({label, amount}, page.page, page.text);
  EXPECT_EQ(Room(places, 0), QRectF(2, 0, 20, 1));
  EXPECT_EQ(Room(places, 1), QRectF(22, 0, 56, 1));
  // Needs larger than the space: shared as fairly as it goes, never both.
  ModelFieldRecord longer = description;
  longer.Lunghezza = 60;
  places = DotMatrixFieldPlaces({longer, Amount(396, 198)}, page.page, page.text);  // amount 40 to 60
  EXPECT_FALSE(Room(places, 0).intersects(Room(places, 1)));
  EXPECT_EQ(Room(places, 0).right(), Room(places, 1).left());
}

// The shipped models hold the widest value of every field on their printer,
// and so do their variants through the page printer.
TEST(FieldRoom, TheShippedModelsHoldTheirWidestValues) {
  for (const auto& [name, model] : {std::pair{"laser", SampleLaserModel()}, std::pair{"dot-matrix", SampleDotMatrixModel()},
                                    std::pair{"invoice", SampleInvoiceModel()}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DesignedModelProblem(model.page, model.print, model.fields), "");
  }
  TModelContent through = SampleLaserModel();
  through.page.AGHI = 1;
  EXPECT_EQ(DesignedModelProblem(through.page, through.print, through.fields), "");
}

}  // namespace
}  // namespace crv
