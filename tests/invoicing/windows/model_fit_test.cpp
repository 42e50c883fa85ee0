// A model prints whole or not at all: the designer's check and both
// printers refuse, naming it, any field whose box would cross an edge of
// the paper (its corner, its width, its height, a pitch or a page size
// that moves it off), and what they accept prints with every character on
// the paper: read back from the PDF as a reader of the paper sees it, and
// from the bytes sent to the dot-matrix port.
#include <QProcess>
#include <QRegularExpression>
#include <functional>

#include "invoicing/engine/model_check.h"
#include "invoicing/engine/model_store.h"
#include "invoicing/windows/document_printers_fixture.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

const char* const kModel = "PROVA.SDF";

// The text of the PDF on its paper: pdftotext leaves out every character
// that starts off the page, as the paper would.
QString PdfTextOnPaper(const QString& path) {
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!reader.waitForFinished(test::kStuckMs)) return {};
  return QString::fromUtf8(reader.readAllStandardOutput());
}

// The fixture invoice's amounts, each of which must print whole.
const char* const kAmounts[] = {"1.000,00", "234,05", "40,00", "218,40", "1.492,45", "200,00", "1.292,45", "629,20"};

struct Case {
  const char* what;
  bool dotMatrix;
  std::function<void(TModelContent&)> change;
  // The field the refusal must name: a table and column, or a fixed text;
  // none when the model prints whole.
  const char* table = nullptr;
  const char* column = nullptr;
  // Words that must print whole besides the amounts.
  const char* words = nullptr;
};

// A field placed on an edge: the lowest top (or the rightmost left) the
// check still accepts for its box, before its text grows.
void ToBottomEdge(TModelContent& m, qsizetype at) {
  for (int top = 1200; top > 0; --top) {
    m.fields[at].Top = top;
    if (DesignedFieldProblem(m.fields[at], m.page, m.print).isEmpty()) return;
  }
}
void ToRightEdge(TModelContent& m, qsizetype at) {
  for (int left = 1200; left > 0; --left) {
    m.fields[at].Left = left;
    if (DesignedFieldProblem(m.fields[at], m.page, m.print).isEmpty()) return;
  }
}

class ModelFitTest : public DocumentPrintersTest {};

TEST_F(ModelFitTest, FieldsPrintWholeOrTheModelIsRefusedNamingThem) {
  Prepare(3);
  MapPorts();
  PrintOptions().PortName = "LPT1";
  PrintOptions().PrintType = 0;
  PrintOptions().SendPageLength = false;
  auto move = [](const char* table, const char* column, auto edit) {
    return [=](TModelContent& m) { edit(m.fields[FieldOf(m, table, column)]); };
  };
  const Case cases[] = {
      {"laser sample", false, [](TModelContent&) {}},
      // The total's box (160 pixels) ending on the right edge of the A4
      // paper (794 pixels), then one pixel past it.
      {"laser right edge", false, move("T1", "TOTFATT", [](ModelFieldRecord& f) { f.Left = 634; })},
      {"laser past the right edge", false, move("T1", "TOTFATT", [](ModelFieldRecord& f) { f.Left = 635; }), "T1",
       "TOTFATT"},
      {"laser wider than the page", false, move("T1", "NETTO", [](ModelFieldRecord& f) { f.Width = 800; }), "T1",
       "NETTO"},
      {"laser past the left edge", false, move("T1", "ONORARI", [](ModelFieldRecord& f) { f.Left = -1; }), "T1",
       "ONORARI"},
      {"laser past the top edge", false, move("AnaDitta", "RAGSOC", [](ModelFieldRecord& f) { f.Top = -1; }),
       "AnaDitta", "RAGSOC"},
      {"laser past the bottom edge", false,
       [](TModelContent& m) { m.fields[TextOf(m, "Scadenze")].Top = 1107; }, nullptr, "Scadenze"},
      {"laser row past the bottom edge", false, move("T2", "IMPORTO", [](ModelFieldRecord& f) { f.Height = 500; }),
       "T2", "IMPORTO"},
      // A dot-matrix layout through the page printer: 15 characters to the
      // inch move every position half as far again to the right.
      {"page printer at 10 cpi", false, [](TModelContent& m) { m.page.AGHI = 1; }},
      {"page printer at 15 cpi", false,
       [](TModelContent& m) {
         m.page.AGHI = 1;
         m.page.CPI = 2;
       },
       "T1", "TOTFATT"},
      {"narrower paper", false, [](TModelContent& m) { m.page.LARGHEZZA = 180; }, "T1", "TOTFATT"},
      {"dot-matrix sample", true, [](TModelContent&) {}},
      // 20 columns from column 61 end on the 80th; from column 62 past it.
      {"dot-matrix right edge", true, move("T1", "TOTFATT", [](ModelFieldRecord& f) { f.Left = 594; })},
      {"dot-matrix past the right edge", true, move("T1", "TOTFATT", [](ModelFieldRecord& f) { f.Left = 604; }),
       "T1", "TOTFATT"},
      {"dot-matrix at 15 cpi", true, [](TModelContent& m) { m.page.CPI = 2; }, "T1", "TOTFATT"},
      {"dot-matrix narrower line", true, [](TModelContent& m) { m.print.columns = 72; }, "T1", "TOTFATT"},
      {"dot-matrix shorter form", true, [](TModelContent& m) { m.print.lines = 58; }, "SCA2", "TOTSC"},
      {"dot-matrix past the left edge", true, move("T1", "NETTO", [](ModelFieldRecord& f) { f.Left = -10; }), "T1",
       "NETTO"},
      // Texts that grow past their box: AutoSize and Stretch cells sized by
      // their text, a font taller than its box. The box ends on the edge: a
      // text grows only into free room on the paper, never pushed back over
      // its neighbours, so one the edge leaves no room for is refused.
      {"laser AutoSize left-aligned on the right edge", false,
       [](TModelContent& m) {
         const qsizetype at = FieldOf(m, "T1", "NETTO");
         m.fields[at].Width = 34;
         m.fields[at].Allineamento = 0;
         m.fields[at].AutoSize = true;
         ToRightEdge(m, at);
       },
       "T1", "NETTO"},
      {"laser AutoSize right-aligned on the left edge", false,
       move("T1", "TOTFATT",
            [](ModelFieldRecord& f) {
              f.Left = 0;
              f.Width = 10;
              f.AutoSize = true;
            }),
       "T1", "TOTFATT"},
      {"laser Stretch on the bottom edge", false,
       [](TModelContent& m) {
         const qsizetype at = TextOf(m, "Scadenze");
         m.fields[at].Contenuto = QStringLiteral("Scadenze concordate col cliente");
         m.fields[at].Width = 60;
         m.fields[at].AutoStrech = true;
         ToBottomEdge(m, at);
       },
       nullptr, "Scadenze concordate col cliente"},
      {"laser tall font on the bottom edge", false,
       [](TModelContent& m) {
         const qsizetype at = FieldOf(m, "T1", "NETTO");
         m.fields[at].FontDim = 20;
         ToBottomEdge(m, at);
       }},
      {"dot-matrix AutoSize left-aligned on the right edge", true,
       [](TModelContent& m) {
         const qsizetype at = FieldOf(m, "T1", "NETTO");
         m.fields[at].Width = 20;
         m.fields[at].Allineamento = 0;
         m.fields[at].AutoSize = true;
         ToRightEdge(m, at);
       },
       "T1", "NETTO"},
      {"dot-matrix AutoSize right-aligned on the left edge", true,
       move("T1", "TOTFATT",
            [](ModelFieldRecord& f) {
              f.Left = 0;
              f.Width = 20;
              f.AutoSize = true;
            }),
       "T1", "TOTFATT"},
      // What the model itself makes too big is refused: a font taller than
      // the room below its box, a fixed text longer than the line.
      {"laser font taller than the room below its box", false,
       [](TModelContent& m) {
         const qsizetype at = FieldOf(m, "T1", "NETTO");
         ToBottomEdge(m, at);
         m.fields[at].FontDim = 20;
       },
       "T1", "NETTO"},
      {"dot-matrix AutoSize text longer than its line", true,
       [](TModelContent& m) {
         const qsizetype at = TextOf(m, "IMPORTO");
         m.fields[at].AutoSize = true;
         ToRightEdge(m, at);
         m.fields[at].Contenuto = QStringLiteral("IMPORTO IN EURO");
       },
       nullptr, "IMPORTO IN EURO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TModelContent model = c.dotMatrix ? SampleDotMatrixModel() : SampleLaserModel();
    c.change(model);
    const QList<ModelFieldRecord> stored = NumberedForSaving(model.fields);
    QString named;
    if (c.column) {
      const qsizetype at = c.table ? FieldOf(model, c.table, c.column) : TextOf(model, c.column);
      ASSERT_GE(at, 0);
      named = QStringLiteral("Errore nel campo ") + stored[at].Campo + QLatin1Char(':');
    }
    // The designer's check.
    const QString designed = DesignedModelProblem(model.page, model.print, stored);
    if (c.column) {
      EXPECT_TRUE(designed.contains(named)) << designed.toStdString();
    } else {
      EXPECT_EQ(designed, "");
    }
    // The printer, on the model as the designer would have saved it.
    ASSERT_TRUE(SaveModel(QDir(ConfigModelsFolder).filePath(kModel), model));
    boxes_.errors.clear();
    QFile::remove(dir_.filePath("lpt1.prn"));
    QFile::remove(dir_.filePath("prova.pdf"));
    const bool printed = c.dotMatrix ? PrintDotMatrix(1, "S", kModel) : PrintLaserPdf(kModel, "prova.pdf");
    if (c.column) {
      EXPECT_FALSE(printed);
      EXPECT_TRUE(boxes_.errors.join('\n').contains(named)) << boxes_.errors.join('\n').toStdString();
      EXPECT_FALSE(QFile::exists(dir_.filePath(c.dotMatrix ? "lpt1.prn" : "prova.pdf")));
      continue;
    }
    ASSERT_TRUE(printed) << boxes_.errors.join('\n').toStdString();
    EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join('\n').toStdString();
    if (c.dotMatrix) {
      const QStringList lines = PrintedLines(Read("lpt1.prn"));
      for (const QString& line : lines) EXPECT_LE(line.size(), model.print.columns) << line.toStdString();
      const QString all = lines.join('\n');
      for (const char* amount : kAmounts) EXPECT_TRUE(all.contains(QLatin1String(amount))) << amount;
    } else {
      const QString paper = PdfTextOnPaper(dir_.filePath("prova.pdf"));
      ASSERT_FALSE(paper.isEmpty()) << "pdftotext";
      for (const char* amount : kAmounts) EXPECT_TRUE(PdfHas(paper, QLatin1String(amount))) << amount;
      const QStringList words = c.words ? QString::fromLatin1(c.words).split(QLatin1Char(' ')) : QStringList();
      for (const QString& word : words) EXPECT_TRUE(PdfHas(paper, word)) << word.toStdString();
    }
  }
}

}  // namespace
}  // namespace crv::test
