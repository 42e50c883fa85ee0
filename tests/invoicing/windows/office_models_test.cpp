// An office's print models as it keeps them (the shipped ones, an earlier
// release's, and each changed as offices change them: a code's or a
// number's characters shortened, a code's box narrowed or drawn over the
// description, the unit of measure's box narrowed, the schedule moved, a
// VAT line or an instalment's line deleted) print an office's documents whole (every
// code, number, date and amount, descriptions whole or cut visibly, each
// instalment's date beside its amount, every VAT rate), or refuse them
// naming the field and the property to change, or the part the model has
// no room for and the fields to add. What the designer neither lists when
// it opens the model nor warns of in its limits always prints; the changes
// that would leave a field unable to print whole are refused as they are
// made. Read back from the PDF's words and the dot-matrix lines.
#include <functional>

#include "invoicing/engine/model_design.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/model_parts.h"
#include "invoicing/windows/document_printers_fixture.h"
#include "invoicing/windows/earlier_models_fixture.h"
#include "invoicing/windows/office_documents.h"

namespace crv::test {
namespace {

const char* const kOffice = "UFFICIO.SDF";

// A model of the table: how it is made and, when one field is changed from
// the model it comes from, that change (the designer is asked to take it).
struct TOfficeModel {
  std::string what;
  std::function<TModelContent()> base;
  std::function<void(TModelContent&)> change;  // none: the model as it is
  const char* table = nullptr;                 // the field the change is made to
  const char* column = nullptr;
  bool designerTakesTheChange = true;
  bool everyDocumentPrints = false;  // none is refused
  bool someAreRefused = false;       // and some are, with what to change
};

// The model without the fields `dropped` picks, numbered again.
void Drop(TModelContent& m, const std::function<bool(const ModelFieldRecord&)>& dropped) {
  QList<ModelFieldRecord> kept;
  for (const ModelFieldRecord& f : m.fields)
    if (!dropped(f)) kept << f;
  m.fields = NumberedForSaving(kept);
}

void Edit(TModelContent& m, const char* table, const char* column, const std::function<void(ModelFieldRecord&)>& f) {
  const qsizetype at = FieldOf(m, table, column);
  ASSERT_GE(at, 0) << table << "." << column;
  f(m.fields[at]);
}

// What the designer says of a model: its fields that cannot print whole,
// and how many instalments and VAT rates it holds.
struct TDesignerVerdict {
  QString fields, limits, gaps;
  TPartCounts capacity;
};

// An office whose documents carry up to 27 instalments and six VAT rates.
const TPartCounts kOfficeDocuments{27, kVatRates};

TDesignerVerdict Verdict(const QString& path) {
  TModelDesign design;
  QStringList missing;
  EXPECT_TRUE(design.Load(path, ConfigModelsFolder, &missing).Ok());
  TDesignerVerdict v;
  v.fields = design.PrintProblem();
  v.limits = design.PartLimits(kOfficeDocuments);
  v.gaps = design.PartGaps();
  const TModelPrintPage page = DesignedPrintPage(design.Page, design.Print);
  v.capacity.instalments = PartCapacity(design.Records(), page, TRepeatedPart::Instalments).capacity;
  v.capacity.vatRates = PartCapacity(design.Records(), page, TRepeatedPart::VatRates).capacity;
  return v;
}

// A refusal that says what to change: a field and the property that gives
// its width, or the part and the rows to add.
bool NamesWhatToChange(const QString& said) {
  const bool field = said.contains("Errore nel campo Campo") &&
                     (said.contains("\"Larghezza\"") || said.contains("\"Numero caratteri\"") ||
                      said.contains("\"Punti\""));
  const bool part = said.contains(" del documento: ne stampa ") && said.contains("aggiungere al modello");
  return field || part;
}

class OfficeModelsTest : public DocumentPrintersTest {
 protected:
  // Saves the model as the office has it and asks the designer, on the way,
  // to take the change as an operator would make it.
  TDesignerVerdict Install(const TOfficeModel& m) {
    TModelContent model = m.base();
    const QString path = QDir(ConfigModelsFolder).filePath(kOffice);
    if (m.change && m.table) {
      EXPECT_TRUE(SaveModel(path, model));
      TModelDesign design;
      QStringList missing;
      EXPECT_TRUE(design.Load(path, ConfigModelsFolder, &missing).Ok());
      TModelContent changed = model;
      m.change(changed);
      const qsizetype at = FieldOf(changed, m.table, m.column);
      ModelFieldRecord record = design.Records().value(at);
      const ModelFieldRecord edited = changed.fields.value(at);
      record.Lunghezza = edited.Lunghezza;
      record.Left = edited.Left;
      record.Width = edited.Width;
      record.Allineamento = edited.Allineamento;
      const QString refused = design.ChangeProblem(record);
      EXPECT_EQ(refused.isEmpty(), m.designerTakesTheChange) << refused.toStdString();
      model = changed;
    } else if (m.change) {
      m.change(model);
    }
    // Saved whatever the designer said, as an earlier release saved it.
    EXPECT_TRUE(SaveModel(path, model));
    return Verdict(path);
  }

  // Prints one document; what it printed (PDF words or port lines).
  bool Print(bool goods, bool dotMatrix, CompanyContext* goodsCompany, QString* printed) {
    boxes_.errors.clear();
    if (goods) {
      const bool done = PrintGoodsPdf(*goodsCompany, kOffice, "ufficio.pdf");
      *printed = done ? PdfPageTexts(dir_.filePath("ufficio.pdf")).join('\n') : QString();
      return done;
    }
    if (!dotMatrix) {
      const bool done = PrintLaserPdf(kOffice, "ufficio.pdf");
      *printed = done ? PdfPageTexts(dir_.filePath("ufficio.pdf")).join('\n') : QString();
      return done;
    }
    TPrintOptions& o = PrintOptions();
    o.PortName = "LPT1";
    o.PrintType = 0;
    o.SendPageLength = false;
    QFile::remove(dir_.filePath("lpt1.prn"));
    const bool done = PrintDotMatrix(1, "S", kOffice);
    *printed = QString::fromLatin1(Read("lpt1.prn"));
    return done;
  }

  // The document printed whole, or refused saying what to change; and
  // never refused when the designer neither listed a field nor warned of
  // its size.
  void ExpectWholeOrNamed(const TOfficeModel& m, const TDesignerVerdict& v, bool printed, const QString& text,
                          const TPrintedParts& parts, const TPartCounts& counts, int* refusals) {
    const QString said = boxes_.errors.join('\n');
    if (printed) {
      int cut = 0;
      const QStringList missing = Missing(text, parts, &cut);
      EXPECT_TRUE(missing.isEmpty()) << missing.join(" | ").toStdString();
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
      return;
    }
    ++*refusals;
    EXPECT_FALSE(m.everyDocumentPrints) << said.toStdString();
    EXPECT_TRUE(NamesWhatToChange(said)) << said.toStdString();
    EXPECT_TRUE(said.contains(kOffice)) << said.toStdString();
    const bool warned = !v.fields.isEmpty() || counts.instalments > v.capacity.instalments ||
                        counts.vatRates > v.capacity.vatRates;
    EXPECT_TRUE(warned) << "refused, though the designer said nothing of it: " << said.toStdString();
    // A part the model has no room for is the one the designer's limits
    // name, at the size they name.
    for (TRepeatedPart part : kRepeatedParts) {
      // A part whose lines skip one: the line the designer warned of.
      if (said.contains(QStringLiteral("non stampa le %1 %2 del documento").arg(counts.Of(part)).arg(PartName(part)))) {
        EXPECT_TRUE(v.gaps.contains(QStringLiteral("salta la riga %1 delle %2").arg(v.capacity.Of(part) + 1)
                                        .arg(PartName(part))))
            << v.gaps.toStdString();
        EXPECT_GT(counts.Of(part), v.capacity.Of(part));
      }
      const QString short_ = QStringLiteral("non ha spazio per le %1 %2").arg(counts.Of(part)).arg(PartName(part));
      if (!said.contains(short_)) continue;
      EXPECT_TRUE(v.limits.contains(QStringLiteral("più di %1 %2").arg(v.capacity.Of(part)).arg(PartName(part))))
          << v.limits.toStdString();
      EXPECT_GT(counts.Of(part), v.capacity.Of(part));
    }
  }
};

// The goods invoice's shapes: rows, VAT rates, instalments, article codes
// as long as their column.
const TGoodsShape kGoodsShapes[] = {{3, 1, 1, true},  {14, 2, 3, true, true}, {30, 3, 6, true}, {40, 4, 12, true, true},
                                    {9, 6, 2, true},  {6, 4, 27, true, true}, {20, 5, 15, false}, {2, 2, 1, false, true}};

}  // namespace

TEST_F(OfficeModelsTest, GoodsInvoiceModelsPrintWholeOrSayWhatToChange) {
  GoodsInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  QString error;
  ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();
  const std::vector<TOfficeModel> models = {
      {"FATTURA as shipped", SampleInvoiceModel, {}, nullptr, nullptr, true, true},
      {"FATTURA, the article code's characters 20 -> 10", SampleInvoiceModel,
       [](TModelContent& m) { Edit(m, "T2", "CODART", [](ModelFieldRecord& f) { f.Lunghezza = 10; }); }, "T2",
       "CODART", true, true},
      {"FATTURA, the document number's characters 8 -> 6", SampleInvoiceModel,
       [](TModelContent& m) { Edit(m, "T1", "NRDOC", [](ModelFieldRecord& f) { f.Lunghezza = 6; }); }, "T1", "NRDOC",
       true, true},
      {"FATTURA, the article code's box narrowed to ten characters against the description", SampleInvoiceModel,
       [](TModelContent& m) {
         Edit(m, "T2", "CODART", [](ModelFieldRecord& f) {
           f.Lunghezza = 10;
           f.Left = 128;
           f.Width = 62;
         });
       },
       "T2", "CODART", false, false, true},
      {"FATTURA, the article code's box drawn 15 pixels over the description", SampleInvoiceModel,
       [](TModelContent& m) {
         Edit(m, "T2", "CODART", [](ModelFieldRecord& f) {
           f.Width = 195;
           f.Allineamento = 1;
         });
       },
       "T2", "CODART", false, false, true},
      {"an earlier release's goods model, four VAT rates at most", EarlierGoodsModel, {}, nullptr, nullptr, true,
       false, true},
      {"FATTURA, its fifth VAT line deleted", SampleInvoiceModel,
       [](TModelContent& m) { Drop(m, [](const ModelFieldRecord& f) { return f.Tabella == "TMag1" && f.NomeCampo.endsWith('5'); }); },
       nullptr, nullptr, true, false, true},
      {"FATTURA, the unit of measure's box 15 -> 14 pixels", SampleInvoiceModel,
       [](TModelContent& m) { Edit(m, "T2", "UM", [](ModelFieldRecord& f) { f.Width = 14; }); }, "T2", "UM", true,
       true},
      {"FATTURA with the price against the unit of measure, its box 15 -> 14 pixels",
       [] {
         TModelContent m = SampleInvoiceModel();
         Edit(m, "T2", "PREZZO", [](ModelFieldRecord& f) { f.Left = 514; });
         return m;
       },
       [](TModelContent& m) { Edit(m, "T2", "UM", [](ModelFieldRecord& f) { f.Width = 14; }); }, "T2", "UM", false,
       false, true},
  };
  for (const TOfficeModel& m : models) {
    SCOPED_TRACE(m.what);
    const TDesignerVerdict verdict = Install(m);
    if (m.everyDocumentPrints) EXPECT_EQ(verdict.fields, "");
    Documents d(2024);
    int refusals = 0;
    for (const TGoodsShape& shape : kGoodsShapes) {
      SCOPED_TRACE(std::to_string(shape.rows) + " rows, " + std::to_string(shape.rates) + " rates, " +
                   std::to_string(shape.instalments) + " instalments");
      TPrintedParts parts;
      const TGoodsInvoice invoice = OfficeGoodsInvoice(d, shape, &parts);
      ASSERT_TRUE(company.Write(invoice)) << company.SetupError().toStdString();
      QString text;
      const bool printed = Print(true, false, &company.Context(), &text);
      ExpectWholeOrNamed(m, verdict, printed, text, parts, {shape.instalments, shape.rates}, &refusals);
    }
    if (m.someAreRefused) EXPECT_GT(refusals, 0);
  }
}

TEST_F(OfficeModelsTest, FeeInvoiceModelsPrintWholeOrSayWhatToChange) {
  Prepare(3);
  MapPorts();
  auto rightHalf = [](TModelContent& m) {
    // The schedule moved to the right half of the footer, beside the words.
    for (ModelFieldRecord& f : m.fields)
      if (f.Tabella.startsWith("SCA") || f.Contenuto == "Scadenze") f.Left += 440;
  };
  const std::vector<TOfficeModel> models = {
      {"the fee invoice as shipped", SampleLaserModel, {}, nullptr, nullptr, true, true},
      {"the dot-matrix fee invoice as shipped", SampleDotMatrixModel, {}, nullptr, nullptr, true, true},
      {"the fee invoice, the schedule on the right half", SampleLaserModel, rightHalf, nullptr, nullptr, true, false,
       true},
      {"an earlier release's fee model", EarlierFeeModel},
      {"an earlier release's dot-matrix fee model", EarlierDotMatrixModel},
      {"the fee invoice, its second instalment's line deleted", SampleLaserModel,
       [](TModelContent& m) { Drop(m, [](const ModelFieldRecord& f) { return f.Tabella == "SCA2"; }); }, nullptr,
       nullptr, true, false, true},
      {"the dot-matrix fee invoice, its second instalment's line moved down to a third", SampleDotMatrixModel,
       [](TModelContent& m) {
         for (ModelFieldRecord& f : m.fields)
           if (f.Tabella == "SCA2") {
             f.Tabella = "SCA3";
             f.Top += 18;
           }
       },
       nullptr, nullptr, true, false, true},
  };
  const struct {
    int rows, instalments;
  } shapes[] = {{1, 1}, {5, 6}, {12, 13}, {3, 14}, {20, 27}, {8, 9}};
  for (const TOfficeModel& m : models) {
    SCOPED_TRACE(m.what);
    const TDesignerVerdict verdict = Install(m);
    if (m.everyDocumentPrints) EXPECT_EQ(verdict.fields, "");
    const bool dotMatrix = m.base().page.AGHI == 2;
    Documents d(2025);
    int refusals = 0;
    for (const auto& shape : shapes) {
      SCOPED_TRACE(std::to_string(shape.rows) + " rows, " + std::to_string(shape.instalments) + " instalments");
      const TPrintedParts parts = WriteOfficeFeeInvoice(company_->Db(), d, shape.rows, shape.instalments, dotMatrix);
      QString text;
      const bool printed = Print(false, dotMatrix, nullptr, &text);
      ExpectWholeOrNamed(m, verdict, printed, text, parts, {shape.instalments, 0}, &refusals);
    }
    if (m.someAreRefused) EXPECT_GT(refusals, 0);
  }
}

}  // namespace crv::test
