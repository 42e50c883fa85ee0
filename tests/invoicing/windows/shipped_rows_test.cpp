// The shipped goods invoice prints every row of an office's invoices whole:
// article codes as long as their column (20 characters) and descriptions as
// long as theirs (40), neither cut nor marked "...", over as many pages as
// the rows take; and the designer, opening it, names no field.
#include "invoicing/engine/model_design.h"
#include "invoicing/windows/document_printers_fixture.h"
#include "invoicing/windows/office_documents.h"

namespace crv::test {
namespace {

class ShippedRowsTest : public DocumentPrintersTest {};

// Descriptions of the column's 40 characters, as offices write them.
const char* const kDescriptions[] = {
    "MOBILE CONTENITORE MULTIUSO BIANCO/ROVER", "TRASPORTO E MONTAGGIO PRESSO VS. MAGAZZI",
    "VITI A TESTA ESAGONALE INOX A2 CONF.X100", "Consulenza fiscale e tributaria anno 202",
    "MANODOPERA SPECIALIZZATA WWMM ORE 12/MAG", "PANNELLO MDF 2800X2070X18 WENGE OPACO PZ",
};
const char* const kCodes[] = {"WM-MW-482913-XXL-BIS", "TAV-160-NOCE-MW2048M", "80012345678901234567",
                              "MWM/2024/WWX-0099-AB", "VT-M8X40-INOX-A2-100"};

}  // namespace

TEST_F(ShippedRowsTest, FullLengthCodesAndDescriptionsPrintWhole) {
  GoodsInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  QString error;
  ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();
  TModelDesign design;
  QStringList missing;
  ASSERT_TRUE(design.Load(QDir(ConfigModelsFolder).filePath(kSampleInvoiceModel), ConfigModelsFolder, &missing));
  EXPECT_EQ(design.PrintProblem(), "");

  for (int rows : {4, 30}) {
    SCOPED_TRACE(rows);
    TGoodsInvoice invoice{"ROSSI MARIO & FIGLI SNC", "VIA ROMA 1", "20100", "MILANO", "MI", "01234567890",
                          "FV/00173", QDate(2011, 6, 15)};
    QStringList whole;
    for (int r = 0; r < rows; ++r) {
      const QString code = kCodes[r % std::size(kCodes)], description = kDescriptions[r % std::size(kDescriptions)];
      ASSERT_EQ(code.size(), 20);
      ASSERT_EQ(description.size(), 40);
      invoice.rows << TGoodsRow{code, description, "PZ", "22", 2, 10, 20};
      whole << code + description;
    }
    invoice.vat = {{"22", "IMPONIBILE 22%", 20.0 * rows, 4.4 * rows}};
    invoice.total = 24.4 * rows;
    invoice.instalments = {invoice.total};
    ASSERT_TRUE(company.Write(invoice)) << company.SetupError().toStdString();
    boxes_.errors.clear();
    ASSERT_TRUE(PrintGoodsPdf(company.Context(), kSampleInvoiceModel, "fattura.pdf"))
        << boxes_.errors.join('\n').toStdString();
    const QString printed = Squeezed(PdfPageTexts(dir_.filePath("fattura.pdf")).join('\n'));
    // Each row's code beside its whole description (every pair differs, so
    // none is cut elsewhere); the descriptions printed as often as the rows
    // carry them.
    for (const QString& row : whole) EXPECT_TRUE(printed.contains(Squeezed(row))) << row.toStdString();
    EXPECT_EQ(printed.count(Squeezed(kDescriptions[0])), (rows + 5) / 6);
  }
}

// A description on two lines stands with its first line on its row's line:
// the row's code, quantity and amount print level with that line, as with
// a description of one line.
TEST_F(ShippedRowsTest, ARowsCellsLineUpWithItsDescriptionsFirstLine) {
  GoodsInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  QString error;
  ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();
  TGoodsInvoice invoice{"ROSSI MARIO & FIGLI SNC", "VIA ROMA 1", "20100", "MILANO", "MI", "01234567890",
                        "FV/00174", QDate(2011, 6, 16)};
  invoice.rows << TGoodsRow{"CODICE-UNO", "MOBILE CONTENITORE MULTIUSO BIANCO/ROVER", "PZ", "22", 2, 10, 20}
               << TGoodsRow{"CODICE-DUE", "VITI", "PZ", "22", 3, 10, 30};
  invoice.vat = {{"22", "IMPONIBILE 22%", 50, 11}};
  invoice.total = 61;
  invoice.instalments = {invoice.total};
  ASSERT_TRUE(company.Write(invoice)) << company.SetupError().toStdString();
  TPageStore pages;
  ASSERT_TRUE(PrintGoodsPdf(company.Context(), kSampleInvoiceModel, "righe.pdf", &pages))
      << boxes_.errors.join('\n').toStdString();
  ASSERT_EQ(pages.Count(), 1);
  auto middle = [&pages](const QString& text) {
    for (const TPageItem& item : pages.Pages[0].items)
      if (item.kind == TPageItem::Text && item.text.trimmed() == text) return item.rect.center().y();
    ADD_FAILURE() << "not printed: " << text.toStdString();
    return 0.0;
  };
  // The long description went onto two lines.
  const double first = middle("MOBILE CONTENITORE MULTIUSO"), second = middle("BIANCO/ROVER");
  EXPECT_GT(second, first);
  for (const char* cell : {"CODICE-UNO", "20,00"}) EXPECT_NEAR(middle(cell), first, 0.05) << cell;
  for (const char* cell : {"CODICE-DUE", "30,00"}) EXPECT_NEAR(middle(cell), middle("VITI"), 0.05) << cell;
}

}  // namespace crv::test
