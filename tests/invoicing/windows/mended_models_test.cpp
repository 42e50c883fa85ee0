// The shipped invoice model as an office narrows it (the article code's box
// narrowed for a wider description), mended in the designer through its own
// dialogs, field by field, until the designer names no field: saved, it
// prints an office's goods invoices with article codes of the column's 20
// characters whole. What the designer refuses on the way (a font whose name
// the model file cannot hold, a change after which the code still does not
// fit) is refused as it is made; what it takes prints.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "invoicing/engine/model_design.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/windows/doc_design.h"
#include "invoicing/windows/document_printers_fixture.h"
#include "invoicing/windows/field_position.h"
#include "invoicing/windows/field_properties.h"
#include "invoicing/windows/office_documents.h"

namespace crv::test {
namespace {

const char* const kOffice = "UFFICIO.SDF";

// One change an operator makes in the designer, and whether it is taken.
struct TMend {
  const char* what;
  const char* column;  // the T2 field changed
  std::function<void(TPropert&)> properties;  // through "Proprietà"
  std::function<void(TWinPosCampo&)> position;  // or through the field grid's position dialog
  bool taken;
};

class MendedModelsTest : public DocumentPrintersTest {
 protected:
  std::unique_ptr<TDocDesign> Designer(const QString& model) {
    auto designer = std::make_unique<TDocDesign>();
    designer->MostDocumentParts = [] { return TPartCounts{27, kVatRates}; };
    designer->ModelFileDialog = [](bool) -> std::optional<QString> { return std::nullopt; };
    designer->Prepare("Fatture.txt");
    designer->LoadModelFile(model);
    designer->resize(1200, 900);
    designer->show();
    QApplication::processEvents();
    return designer;
  }

  // Makes the change; true when the designer took it.
  bool Make(TDocDesign& d, int number, const TMend& m) {
    boxes_.errors.clear();
    if (m.position) {
      int row = -1;
      for (int i = 0; i < d.Design.Fields.size(); ++i)
        if (d.Design.Fields[i].Number() == number) row = i;
      const ModelFieldRecord before = RecordOf(*d.Design.Find(number));
      d.RunPosition = [&m](TWinPosCampo& dialog) {
        m.position(dialog);
        return true;
      };
      d.EditPosition(row);
      return !(RecordOf(*d.Design.Find(number)) == before);
    }
    d.SelectControl(d.Control(number));
    bool confirmed = false;
    d.RunProperties = [&](TPropert& dialog) {
      m.properties(dialog);
      dialog.BOKClick();
      confirmed = dialog.Confirmed;
    };
    d.ShowProprieta();
    return confirmed;
  }
};

TEST_F(MendedModelsTest, AModelTheDesignerTakesAfterMendingPrintsEveryArticleCodeWhole) {
  GoodsInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  QString error;
  ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();
  // Narrowed: the code's box ends 10 pixels before the description, which
  // the office moved left and widened.
  TModelContent narrowed = SampleInvoiceModel();
  const qsizetype code = FieldOf(narrowed, "T2", "CODART"), description = FieldOf(narrowed, "T2", "DES");
  narrowed.fields[code].Width = 130;
  narrowed.fields[description].Left = 150;
  narrowed.fields[description].Width = 245;
  const QString path = QDir(ConfigModelsFolder).filePath(kOffice);
  ASSERT_TRUE(SaveModel(path, narrowed));

  auto d = Designer(path);
  const QString named = d->Design.PrintProblem();
  ASSERT_TRUE(named.contains(QStringLiteral("Errore nel campo Campo%1:").arg(code + 1))) << named.toStdString();

  const TMend mends[] = {
      // A narrow font whose name is longer than the file holds: the printers
      // would take another, wider one.
      {"a narrow font of a long name", "CODART",
       [](TPropert& dialog) {
         dialog.FontDialog = [](QFont& font) {
           font.setFamily(QStringLiteral("Liberation Sans Narrow"));
           return true;
         };
         dialog.ApriDlgFont->click();
       },
       {}, false},
      {"a smaller font, the code still too wide for its room", "CODART",
       [](TPropert& dialog) { dialog.Punti->setText("6"); }, {}, false},
      {"the description narrowed", "DES", [](TPropert& dialog) { dialog.Largh->setText("230"); }, {}, true},
      {"the description moved right", "DES", {}, [](TWinPosCampo& dialog) { dialog.Sinistra->setText("165"); },
       true},
      {"the code's box widened up to the description", "CODART",
       [](TPropert& dialog) { dialog.Largh->setText("155"); }, {}, false},
      {"the code's box widened, in a smaller font", "CODART",
       [](TPropert& dialog) {
         dialog.Largh->setText("155");
         dialog.Punti->setText("6");
       },
       {}, true},
  };
  for (const TMend& m : mends) {
    SCOPED_TRACE(m.what);
    const int number = int(FieldOf(narrowed, "T2", m.column)) + 1;
    EXPECT_EQ(Make(*d, number, m), m.taken) << boxes_.errors.join(" | ").toStdString();
    if (!m.taken) {
      EXPECT_FALSE(boxes_.errors.isEmpty()) << "a refusal says why";
    }
  }
  ASSERT_EQ(d->Design.PrintProblem(), "");
  d->SaveClick();
  ASSERT_FALSE(d->Design.Modified) << boxes_.errors.join(" | ").toStdString();

  // An office's ordinary invoices, their article codes of 20 characters.
  const QStringList codes = {"WM-MW-482913-XXL-BIS", "TAV-160-NOCE-MW2048M", "80012345678901234567",
                             "MWM/2024/WWX-0099-AB", "ART-2024-000000012WM"};
  Documents documents(173);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    TPrintedParts parts;
    TGoodsInvoice invoice = OfficeGoodsInvoice(documents, {3 + n, 1 + n % 3, 1 + n, true}, &parts);
    for (int r = 0; r < invoice.rows.size(); ++r) {
      parts.whole.removeOne(invoice.rows[r].code);
      invoice.rows[r].code = codes[(n + r) % codes.size()];
      parts.whole << invoice.rows[r].code;
    }
    ASSERT_TRUE(company.Write(invoice)) << company.SetupError().toStdString();
    boxes_.errors.clear();
    ASSERT_TRUE(PrintGoodsPdf(company.Context(), kOffice, "ufficio.pdf")) << boxes_.errors.join('\n').toStdString();
    int cut = 0;
    const QStringList missing = Missing(PdfPageTexts(dir_.filePath("ufficio.pdf")).join('\n'), parts, &cut);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(" | ").toStdString();
  }
}

}  // namespace
}  // namespace crv::test

namespace crv::test {
namespace {

// A text of the header laid on the whole page (Sfondo Testo) that grows
// down over the rows: the page printer places it first on every page, and
// the code of the first row would stand under it. The designer names the
// code's field as the printer does; moved clear of the rows, the model
// prints.
TEST_F(MendedModelsTest, ATextLaidOnThePageOverTheRowsIsNamedAsThePrinterRefusesIt) {
  GoodsInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  QString error;
  ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();
  const QString path = QDir(ConfigModelsFolder).filePath(kOffice);
  Documents documents(17);
  TPrintedParts parts;
  ASSERT_TRUE(company.Write(OfficeGoodsInvoice(documents, {3, 1, 1, true}, &parts)));
  for (int top : {258, 100}) {
    SCOPED_TRACE(top);
    TModelContent model = SampleInvoiceModel();
    ModelFieldRecord copy = model.fields[TextOf(model, "MODELLO DI ESEMPIO")];
    copy.Contenuto = "COPIA CONFORME ALL'ORIGINALE DEL DOCUMENTO";
    copy.Left = 10;
    copy.Top = top;
    copy.Width = 175;
    copy.Height = 7;
    copy.FontDim = 9;
    copy.AutoStrech = true;
    copy.SfondoTesto = true;
    model.fields << copy;
    ASSERT_TRUE(SaveModel(path, model));
    TModelDesign design;
    QStringList missing;
    ASSERT_TRUE(design.Load(path, ConfigModelsFolder, &missing).Ok());
    const QString code = QStringLiteral("Errore nel campo Campo%1: ").arg(FieldOf(model, "T2", "CODART") + 1);
    boxes_.errors.clear();
    const bool printed = PrintGoodsPdf(company.Context(), kOffice, "ufficio.pdf");
    if (top == 258) {
      EXPECT_TRUE(design.PrintProblem().contains(code)) << design.PrintProblem().toStdString();
      EXPECT_FALSE(printed);
      EXPECT_TRUE(boxes_.errors.join('\n').contains(code)) << boxes_.errors.join('\n').toStdString();
    } else {
      EXPECT_EQ(design.PrintProblem(), "");
      EXPECT_TRUE(printed) << boxes_.errors.join('\n').toStdString();
    }
  }
}

}  // namespace
}  // namespace crv::test
