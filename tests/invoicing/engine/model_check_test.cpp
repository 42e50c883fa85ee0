/*
 * Checks the validators that stand between a stored print model and the printers: the dot-matrix
 * settings in a .par file, the page as a whole, and the position and sizes of single fields. Page
 * and field checks work on geometry computed from a page record, once for dot-matrix and once for
 * laser, so the same field can fit one and not the other. An empty text means no problem was
 * found, and the messages are compared in full because they must name the key, the value and its
 * limits.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QFile>
#include <QTemporaryDir>

#include "invoicing/engine/model_check.h"
#include "invoicing/engine/model_settings.h"

using namespace crv;

namespace {

// Opening with WriteOnly truncates, so each call replaces the previous settings, and the file is
// closed and flushed when f goes out of scope. The function returns void because a fatal ASSERT
// needs that; a failure leaves this helper but not the calling test.
void WritePar(const QString& path, const QByteArray& direct) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[AGHIDIRETTA]\r\n" + direct);
}

// Builds a field that is sound apart from the section and position given, so that a test which
// changes one more member gets a message about that member.
ModelFieldRecord Field(const char* section, int left, int top) {
  ModelFieldRecord f;
  f.RecFlag = QStringLiteral("*");
  f.TipoRec = QStringLiteral("L");
  f.Sez = QLatin1String(section);
  f.Campo = QStringLiteral("Campo7");
  f.Left = left;
  f.Top = top;
  f.Width = 100;
  f.Height = 17;
  f.FontDim = 9;
  f.FrameWidth = 1;
  return f;
}

// The sample dot-matrix page: 80 columns, 72 lines, 20 header lines,
// 25 rows of one line.
TDotMatrixGeometry SampleText(ModelPageRecord* page) {
  *page = A4Page();
  page->AGHI = 2;
  page->CPI = 0;
  page->NrRighe = 1;
  page->RIGHIDOC = 25;
  // The braces give columns, lines and header lines in that order.
  return DotMatrixGeometry(*page, {80, 72, 20});
}

}  // namespace

// A key that is absent falls back to its default and passes, but a key present without a value is
// refused. Text that is not a plain whole number, such as 1e3, gets a different message from a
// number outside its limits.
TEST(ModelCheck, DamagedDotMatrixSettingsNameTheFileAndTheKey) {
  QTemporaryDir dir;
  const QString par = dir.filePath("AGHI.par");
  struct Case {
    QByteArray direct;
    const char* message;  // empty: sound
  } cases[] = {
      {"ALTEZZA=72\r\nTESTATA=20\r\n", ""},
      {"", ""},  // every default
      {"ALTEZZA=0\r\n", "Il modello AGHI.par è danneggiato: ALTEZZA 0 fuori dai limiti 2-99"},
      {"ALTEZZA=\r\n", "Il modello AGHI.par è danneggiato: ALTEZZA senza valore"},
      {"ALTEZZA=abc\r\n", "Il modello AGHI.par è danneggiato: ALTEZZA \"abc\" non è un numero"},
      {"ALTEZZA=18000000\r\n", "Il modello AGHI.par è danneggiato: ALTEZZA 18000000 fuori dai limiti 2-99"},
      {"LARGHEZZA=2147483647\r\n", "Il modello AGHI.par è danneggiato: LARGHEZZA 2147483647 fuori dai limiti 1-255"},
      {"TIPODOC=-1\r\n", "Il modello AGHI.par è danneggiato: TIPODOC -1 fuori dai limiti 0-99"},
      {"CPI=9\r\n", "Il modello AGHI.par è danneggiato: CPI 9 fuori dai limiti 0-4"},
      {"RIGHIDOC=1e3\r\n", "Il modello AGHI.par è danneggiato: RIGHIDOC \"1e3\" non è un numero"},
  };
  for (const Case& c : cases) {
    WritePar(par, c.direct);
    const Outcome checked = CheckDotMatrixSettings(par);
    // The message holds the bare file name although the check was given the full path.
    EXPECT_EQ(checked.Message(), QString::fromUtf8(c.message)) << c.direct.constData();
    EXPECT_EQ(bool(checked), QByteArray(c.message).isEmpty()) << c.direct.constData();
  }
}

TEST(ModelCheck, APageMustLeaveRoomForTheRows) {
  ModelPageRecord page;
  TDotMatrixGeometry g = SampleText(&page);
  EXPECT_EQ(DotMatrixPageProblem(g, page), "");
  // A header as long as the page, or rows of more lines than the body has.
  g = DotMatrixGeometry(page, {80, 72, 71});
  EXPECT_EQ(DotMatrixPageProblem(g, page), "le righe del documento non trovano posto nella pagina");
  page.NrRighe = 60;
  // Rows of 60 lines cannot fit in the 52 lines that a page of 72 leaves below a header of 20.
  EXPECT_NE(DotMatrixPageProblem(DotMatrixGeometry(page, {80, 72, 20}), page), "");
  // Without a detail band the header may take the whole page.
  page.NrRighe = 0;
  EXPECT_EQ(DotMatrixPageProblem(DotMatrixGeometry(page, {80, 72, 71}), page), "");

  ModelPageRecord a4 = A4Page();
  EXPECT_EQ(LaserPageProblem(a4, LaserGeometry(a4)), "");
  a4.ALTEZZA = 0;
  EXPECT_EQ(LaserPageProblem(a4, LaserGeometry(a4)), "ALTEZZA 0 fuori dai limiti 1-999");
  // Starting again from A4 removes the zero height, so the body is the one wrong value: 70 of
  // header and 250 of body make the 320 mm reported, against 297.
  a4 = A4Page();
  a4.CORPO = 250;
  EXPECT_EQ(LaserPageProblem(a4, LaserGeometry(a4)),
            QString::fromUtf8("margine, intestazione e corpo (320 mm) più lunghi della pagina (297 mm)"));
}

// One table drives both page kinds. The largest int as Left or Top also guards the arithmetic,
// since adding the field's width of 100 or height of 17 to it does not fit an int. The dot-matrix
// limit lies between 1260 and 1278, one step of 18 apart.
TEST(ModelCheck, FieldsMustStartOnThePage) {
  ModelPageRecord page;
  const TDotMatrixGeometry text = SampleText(&page);
  const ModelPageRecord a4 = A4Page();
  const TLaserGeometry laser = LaserGeometry(a4);
  const QString outside = QStringLiteral("posizione");
  struct Case {
    const char* section;
    int left, top;
    bool textSound, laserSound;
  } cases[] = {
      {"T", 20, 18, true, true},
      {"T", 20, -18, false, false},
      {"T", 20, -1, false, false},
      {"T", 2147483647, 18, false, false},
      {"T", 20, 2147483647, false, false},
      {"T", 20, 18000000, false, false},
      {"T", 790, 18, false, false},  // column 80 of 80; on paper a corner only
      {"P", 20, 1260, true, false},  // the last line of the form, below an A4 page
      {"P", 20, 1278, false, false},
  };
  const TModelPrintPage textPage = DotMatrixPrintPage(page, text), laserPage = LaserPrintPage(a4);
  for (const Case& c : cases) {
    const ModelFieldRecord f = Field(c.section, c.left, c.top);
    EXPECT_EQ(FieldFitProblem(f, textPage).isEmpty(), c.textSound) << c.left << " " << c.top;
    EXPECT_EQ(FieldFitProblem(f, laserPage).isEmpty(), c.laserSound) << c.left << " " << c.top;
  }
  EXPECT_TRUE(FieldFitProblem(Field("T", 20, -1), laserPage).startsWith(outside));
  ModelFieldRecord big = Field("T", 20, 18);
  big.FontDim = 100000;
  EXPECT_EQ(FieldFitProblem(big, laserPage), "dimensione carattere 100000 fuori dai limiti 0-254");
  // The field is rebuilt so that the bad font size does not answer in place of the decimals.
  big = Field("T", 20, 18);
  big.Decimali = 2000000000;
  EXPECT_EQ(FieldFitProblem(big, textPage), "decimali 2000000000 fuori dai limiti 0-9");
  EXPECT_EQ(FieldError(big, "decimali"), "Errore nel campo Campo7: decimali");
}
