// How many instalments and VAT rates a model prints, as the designer says
// when it opens it and as both printers hold it to: the rows added below
// the last one stop at the first field in their way, and a document with
// more is refused naming the fields to add.
#include <gtest/gtest.h>

#include "installer/sample_models.h"
#include "invoicing/engine/model_content.h"
#include "invoicing/engine/model_parts.h"
#include "invoicing/engine/model_store.h"

#include <functional>

namespace crv {
namespace {

qsizetype FieldOf(const QList<ModelFieldRecord>& fields, const QString& table, const QString& column) {
  for (qsizetype i = 0; i < fields.size(); ++i)
    if (fields[i].Tabella.trimmed() == table && fields[i].NomeCampo.trimmed() == column) return i;
  return -1;
}

// The shipped invoice with its VAT summary cut back to three lines and a
// note where the fifth would go.
TModelContent ThreeRatesAndANote() {
  TModelContent model = SampleInvoiceModel();
  QList<ModelFieldRecord> kept;
  for (const ModelFieldRecord& f : model.fields) {
    const QString column = f.NomeCampo.trimmed();
    if (f.Tabella == "TMag1" && (column.endsWith('4') || column.endsWith('5') || column.endsWith('6'))) continue;
    kept << f;
  }
  ModelFieldRecord note = kept[FieldOf(kept, "TMag1", "DIVA3")];
  note.TipoRec = "C";
  note.Tabella = note.NomeCampo = "";
  note.Contenuto = "Contributo CONAI assolto";
  note.Top = 880;
  kept << note;
  model.fields = NumberedForSaving(kept);
  return model;
}

}  // namespace

TEST(ModelParts, TheRowsAddedStopAtTheFirstFieldInTheirWay) {
  const TModelContent shipped = SampleInvoiceModel();
  const TModelPrintPage page = DesignedPrintPage(shipped.page, shipped.print);
  const QList<ModelFieldRecord> records = NumberedForSaving(shipped.fields);
  EXPECT_EQ(PartCapacity(records, page, TRepeatedPart::Instalments).capacity, 27);
  EXPECT_EQ(PartCapacity(records, page, TRepeatedPart::VatRates).capacity, 6);
  // Told only to an office whose documents carry more than it holds.
  EXPECT_EQ(ModelPartLimits("/modelli/FATTURA.SDF", records, page, {27, 6}), "");
  EXPECT_EQ(ModelPartLimits("/modelli/FATTURA.SDF", records, page, {36, 6}),
            "Il modello FATTURA.SDF non stampa:\n"
            "- i documenti con più di 27 scadenze: per stamparli aggiungere al modello le righe delle scadenze "
            "seguenti (campi SCA28 DATASC e TOTSC ...) o lasciare libero lo spazio sotto e accanto all'ultima riga");

  const TModelContent noted = ThreeRatesAndANote();
  const QList<ModelFieldRecord> fields = noted.fields;
  EXPECT_EQ(PartCapacity(fields, page, TRepeatedPart::VatRates).capacity, 4);
  EXPECT_TRUE(ModelPartLimits("FATTURA.SDF", fields, page, {1, 6})
                  .contains("- i documenti con più di 4 aliquote IVA: per stamparli aggiungere al modello le righe "
                            "delle aliquote seguenti (campi TMag1 CIVA5, DIVA5, TOTIMP5 e TOTIVA5 ...)"));
  // Four rates print on a fourth line; five are refused, whatever the
  // instalments.
  QList<ModelFieldRecord> laidOut;
  ASSERT_TRUE(LayOutDocumentParts(fields, page, "FATTURA.SDF", {27, 4}, &laidOut).Ok());
  const qsizetype fourth = FieldOf(laidOut, "TMag1", "TOTIVA4");
  ASSERT_GE(fourth, 0);
  EXPECT_EQ(laidOut[fourth].Top, 862);
  EXPECT_GE(FieldOf(laidOut, "SCA27", "TOTSC"), 0);
  const Outcome five = LayOutDocumentParts(fields, page, "FATTURA.SDF", {1, 5}, &laidOut);
  EXPECT_EQ(five.Message(),
            "Il modello FATTURA.SDF non ha spazio per le 5 aliquote IVA del documento: ne stampa 4; aggiungere al "
            "modello le righe delle aliquote seguenti (campi TMag1 CIVA5, DIVA5, TOTIMP5 e TOTIVA5 ...) o lasciare "
            "libero lo spazio sotto e accanto all'ultima riga");
}

// The shipped models with one line of a part deleted, or short of a field:
// the part prints its lines up to the gap and no further, the designer
// says so, and a document with more is refused naming the fields to add.
TEST(ModelParts, ALineMissingStopsThePartThereAndNamesTheFieldsToAdd) {
  auto without = [](TModelContent model, const std::function<bool(const ModelFieldRecord&)>& dropped) {
    QList<ModelFieldRecord> kept;
    for (const ModelFieldRecord& f : model.fields)
      if (!dropped(f)) kept << f;
    model.fields = NumberedForSaving(kept);
    return model;
  };
  const TModelContent invoice = without(SampleInvoiceModel(), [](const ModelFieldRecord& f) {
    return f.Tabella == "TMag1" && f.NomeCampo.endsWith('5');
  });
  const TModelContent fees = without(SampleLaserModel(), [](const ModelFieldRecord& f) { return f.Tabella == "SCA2"; });
  const TModelContent shortLine = without(SampleLaserModel(), [](const ModelFieldRecord& f) {
    return f.Tabella == "SCA2" && f.NomeCampo == "TOTSC";
  });
  TModelContent dotMatrix = without(SampleDotMatrixModel(), [](const ModelFieldRecord& f) { return f.Tabella == "SCA1"; });
  const struct {
    const char* what;
    TModelContent model;
    TRepeatedPart part;
    int whole, last;
    QString gap, refusal;
  } cases[] = {
      {"VAT line 5 deleted", invoice, TRepeatedPart::VatRates, 4, 6,
       "Il modello M.SDF salta la riga 5 delle aliquote IVA (mancano i campi TMag1 CIVA5, DIVA5, TOTIMP5 e TOTIVA5): "
       "stampa solo i documenti fino a 4 aliquote IVA",
       "Il modello M.SDF non stampa le %1 aliquote IVA del documento: ne stampa 4; aggiungere al modello i campi che "
       "mancano alla riga 5 delle aliquote IVA (TMag1 CIVA5, DIVA5, TOTIMP5 e TOTIVA5)"},
      {"instalment 2 deleted", fees, TRepeatedPart::Instalments, 1, 3,
       "Il modello M.SDF salta la riga 2 delle scadenze (mancano i campi SCA2 DATASC e TOTSC): stampa solo i documenti "
       "fino a 1 scadenza",
       "Il modello M.SDF non stampa le %1 scadenze del documento: ne stampa 1; aggiungere al modello i campi che "
       "mancano alla riga 2 delle scadenze (SCA2 DATASC e TOTSC)"},
      {"instalment 2 without its amount", shortLine, TRepeatedPart::Instalments, 1, 3,
       "Il modello M.SDF salta la riga 2 delle scadenze (mancano i campi SCA2 TOTSC): stampa solo i documenti fino a "
       "1 scadenza",
       "Il modello M.SDF non stampa le %1 scadenze del documento: ne stampa 1; aggiungere al modello i campi che "
       "mancano alla riga 2 delle scadenze (SCA2 TOTSC)"},
      {"dot-matrix, instalment 1 deleted", dotMatrix, TRepeatedPart::Instalments, 0, 2,
       "Il modello M.SDF salta la riga 1 delle scadenze (mancano i campi SCA1 DATASC e TOTSC): non stampa i documenti "
       "con scadenze",
       "Il modello M.SDF non stampa le %1 scadenze del documento: ne stampa 0; aggiungere al modello i campi che "
       "mancano alla riga 1 delle scadenze (SCA1 DATASC e TOTSC)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TModelPrintPage page = DesignedPrintPage(c.model.page, c.model.print);
    const QList<ModelFieldRecord>& records = c.model.fields;
    const TPartLines lines = PartLinesOf(records, c.part);
    EXPECT_TRUE(lines.Gap());
    EXPECT_EQ(lines.whole, c.whole);
    EXPECT_EQ(lines.last, c.last);
    EXPECT_EQ(PartCapacity(records, page, c.part).capacity, c.whole);
    EXPECT_EQ(PartGapMessage("/modelli/M.SDF", records), c.gap);
    // Told once, as a gap, not again among the limits.
    EXPECT_FALSE(ModelPartLimits("M.SDF", records, page, {99, 6}).contains(PartName(c.part)));
    // As many as the lines before the gap print, with no row added; one
    // more is refused naming the line to mend, however many the page has
    // room for.
    TPartCounts counts{1, 1};
    QList<ModelFieldRecord> laidOut;
    if (c.whole > 0) {
      (c.part == TRepeatedPart::Instalments ? counts.instalments : counts.vatRates) = c.whole;
      ASSERT_TRUE(LayOutDocumentParts(records, page, "M.SDF", counts, &laidOut).Ok());
      EXPECT_EQ(laidOut.size(), records.size());
    }
    for (int more : {c.whole + 1, c.last, c.last + 1}) {
      (c.part == TRepeatedPart::Instalments ? counts.instalments : counts.vatRates) = more;
      const Outcome refused = LayOutDocumentParts(records, page, "M.SDF", counts, &laidOut);
      EXPECT_FALSE(refused.Ok()) << more;
      EXPECT_EQ(refused.Message(), c.refusal.arg(more)) << more;
    }
  }
  // The whole shipped models skip no line.
  for (const TModelContent& shipped : {SampleInvoiceModel(), SampleLaserModel(), SampleDotMatrixModel()})
    EXPECT_EQ(PartGapMessage("M.SDF", shipped.fields), "");
}

}  // namespace crv

namespace crv {

// A damaged file whose tail repeats one field: each copy is named as one,
// the field itself is judged as it would be alone, and the rows a part adds
// repeat the field once, not its copies.
TEST(ModelParts, ACopiedFieldIsJudgedOnceAndItsCopiesAreNamed) {
  TModelContent model = SampleInvoiceModel();
  const qsizetype amount = FieldOf(model.fields, "SCA3", "TOTSC");
  ASSERT_GE(amount, 0);
  for (int n = 0; n < 40; ++n) model.fields << model.fields[amount];
  const QList<ModelFieldRecord> records = NumberedForSaving(model.fields);
  const TModelPrintPage page = DesignedPrintPage(model.page, model.print);
  const QStringList problems = FieldContentProblems(records, page);
  const QStringList alone = FieldContentProblems(NumberedForSaving(SampleInvoiceModel().fields), page);
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (i < alone.size()) {
      EXPECT_EQ(problems[i], alone[i]) << i;
      continue;
    }
    EXPECT_EQ(problems[i], QStringLiteral("è una copia del campo Campo%1 e stamperebbe sopra al suo testo "
                                          "(cancellare la copia)")
                               .arg(amount + 1))
        << i;
  }
  QList<ModelFieldRecord> laidOut;
  ASSERT_TRUE(LayOutDocumentParts(records, page, "M.SDF", {27, 1}, &laidOut).Ok());
  int amounts = 0;
  for (const ModelFieldRecord& r : laidOut) amounts += r.NomeCampo == "TOTSC" && RepetitionOfField(r, TRepeatedPart::Instalments) > 3;
  EXPECT_EQ(amounts, 24) << "one amount for each instalment added";
}

}  // namespace crv
