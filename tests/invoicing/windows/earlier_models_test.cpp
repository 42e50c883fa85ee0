// An office's own models, saved by an earlier release's designer, keep
// printing its invoices after the upgrade: a description too wide for its
// box prints cut visibly ("..."), never refused; amounts, dates, numbers
// and codes print whole. What cannot print whole is refused saying which
// property gives the width, and a model whose sizes no model can hold is
// refused as it is read, naming the field.
#include "invoicing/engine/model_design.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/windows/document_printers_fixture.h"
#include "invoicing/windows/earlier_models_fixture.h"
#include "invoicing/windows/office_documents.h"

namespace crv::test {
namespace {

const char* const kEarlier = "UFFICIO.SDF";

class EarlierModelsTest : public DocumentPrintersTest {
 protected:
  void Install(const TModelContent& model) {
    QString error;
    ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();
    ASSERT_TRUE(SaveModel(QDir(ConfigModelsFolder).filePath(kEarlier), model));
  }

  QString PrintedText(bool dotMatrix) {
    if (dotMatrix) return QString::fromLatin1(Read("lpt1.prn"));
    return PdfPageTexts(dir_.filePath("ufficio.pdf")).join('\n');
  }

  bool Print(bool dotMatrix) {
    boxes_.errors.clear();
    if (!dotMatrix) return PrintLaserPdf(kEarlier, "ufficio.pdf");
    TPrintOptions& o = PrintOptions();
    o.PortName = "LPT1";
    o.PrintType = 0;
    o.SendPageLength = false;
    QFile::remove(dir_.filePath("lpt1.prn"));
    return PrintDotMatrix(1, "S", kEarlier);
  }
};

}  // namespace

TEST_F(EarlierModelsTest, TheGoodsModelPrintsAnOfficesInvoices) {
  GoodsInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  Install(EarlierGoodsModel());
  Documents d(2026);
  int cut = 0;
  for (int n = 0; n < 25; ++n) {
    SCOPED_TRACE(n);
    TPrintedParts parts;
    const int rows = d.Next(1, 40), instalments = d.Next(1, 12);
    const TGoodsInvoice invoice = OfficeGoodsInvoice(d, {rows, 2, instalments}, &parts);
    ASSERT_TRUE(company.Write(invoice)) << company.SetupError().toStdString();
    boxes_.errors.clear();
    ASSERT_TRUE(PrintGoodsPdf(company.Context(), kEarlier, "ufficio.pdf")) << boxes_.errors.join('\n').toStdString();
    const QStringList missing = Missing(PrintedText(false), parts, &cut);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(" | ").toStdString();
  }
  // The narrowed descriptions were cut, visibly.
  EXPECT_GT(cut, 0);
}

TEST_F(EarlierModelsTest, TheFeeModelsPrintAnOfficesInvoices) {
  Prepare(3);
  MapPorts();
  for (bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix ? "dot-matrix" : "laser");
    Install(dotMatrix ? EarlierDotMatrixModel() : EarlierFeeModel());
    Documents d(dotMatrix ? 11 : 7);
    int cut = 0;
    for (int n = 0; n < 20; ++n) {
      SCOPED_TRACE(n);
      const int rows = d.Next(1, 20), instalments = d.Next(1, 12);
      const TPrintedParts parts = WriteOfficeFeeInvoice(company_->Db(), d, rows, instalments, dotMatrix);
      ASSERT_TRUE(Print(dotMatrix)) << boxes_.errors.join('\n').toStdString();
      const QStringList missing = Missing(PrintedText(dotMatrix), parts, &cut);
      EXPECT_TRUE(missing.isEmpty()) << missing.join(" | ").toStdString();
    }
  }
}

// An instalment amount wider than its field: on the dot-matrix printer its
// width is its "Numero caratteri", and the refusal says so.
TEST_F(EarlierModelsTest, AnAmountThatCannotPrintWholeIsRefusedSayingHowToMendIt) {
  Prepare(3, 2);
  MapPorts();
  TModelContent model = EarlierDotMatrixModel();
  for (ModelFieldRecord& f : model.fields)
    if (f.Tabella == "SCA1" && f.NomeCampo.trimmed() == "TOTSC") f.Lunghezza = 3;
  Install(model);
  EXPECT_FALSE(Print(true));
  ASSERT_EQ(boxes_.errors.size(), 1);
  EXPECT_TRUE(boxes_.errors[0].contains("Errore nel campo Campo14: \"629,20\" di SCA1.TOTSC non entra"))
      << boxes_.errors[0].toStdString();
  EXPECT_TRUE(boxes_.errors[0].contains("\"Numero caratteri\" (Lunghezza)")) << boxes_.errors[0].toStdString();
  EXPECT_FALSE(QFile::exists(dir_.filePath("lpt1.prn")));
}

// A model whose field says it is 2147483647 characters long is damaged: both
// printers and the designer refuse it as they read it, naming the field,
// before any value is built from that length.
TEST_F(EarlierModelsTest, ADamagedLengthIsRefusedAsTheModelIsRead) {
  Prepare(3);
  MapPorts();
  const QString expected = "Errore nel campo Campo7: Lunghezza 2147483647 fuori dai limiti 0-999";
  for (bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix ? "dot-matrix" : "laser");
    TModelContent model = dotMatrix ? EarlierDotMatrixModel() : EarlierFeeModel();
    model.fields[6].Lunghezza = 2147483647;  // the rows' description
    Install(model);
    EXPECT_FALSE(Print(dotMatrix));
    ASSERT_EQ(boxes_.errors.size(), 1);
    EXPECT_TRUE(boxes_.errors[0].contains("UFFICIO.SDF")) << boxes_.errors[0].toStdString();
    EXPECT_TRUE(boxes_.errors[0].contains(expected)) << boxes_.errors[0].toStdString();
    TModelDesign design;
    QStringList messages;
    const Outcome loaded = design.Load(QDir(ConfigModelsFolder).filePath(kEarlier), ConfigModelsFolder, &messages);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.Message().contains(expected)) << loaded.Message().toStdString();
  }
}

// A model file of more records than any model holds (one page holds far
// fewer fields) is damaged: both printers and the designer refuse it as
// they count its records, before reading one; a model at the bound reads.
TEST_F(EarlierModelsTest, AModelOfMoreRecordsThanAnyHoldsIsRefusedAsItIsRead) {
  Prepare(3);
  MapPorts();
  const QString expected = "Numero di campi 2001 fuori dai limiti 0-2000";
  const QString path = QDir(ConfigModelsFolder).filePath(kEarlier);
  for (bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix ? "dot-matrix" : "laser");
    TModelContent model = dotMatrix ? EarlierDotMatrixModel() : EarlierFeeModel();
    const QList<ModelFieldRecord> fields = model.fields;
    while (model.fields.size() < 2001) model.fields << fields.value(model.fields.size() % fields.size());
    Install(model);
    EXPECT_FALSE(Print(dotMatrix));
    ASSERT_EQ(boxes_.errors.size(), 1);
    EXPECT_TRUE(boxes_.errors[0].contains("Il modello UFFICIO.SDF è danneggiato: " + expected))
        << boxes_.errors[0].toStdString();
    TModelDesign design;
    QStringList messages;
    const Outcome loaded = design.Load(path, ConfigModelsFolder, &messages);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.Message().contains(expected)) << loaded.Message().toStdString();
    model.fields.removeLast();
    Install(model);
    EXPECT_TRUE(design.Load(path, ConfigModelsFolder, &messages).Ok());
    EXPECT_EQ(design.Fields.size(), 2000);
  }
}

}  // namespace crv::test
