// How many instalments and VAT rates a model prints, as the designer says
// when it opens it and as both printers hold it to: the rows added below
// the last one stop at the first field in their way, and a document with
// more is refused naming the fields to add.
#include <gtest/gtest.h>

#include "installer/sample_models.h"
#include "invoicing/engine/model_parts.h"
#include "invoicing/engine/model_store.h"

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
  EXPECT_EQ(ModelPartLimits("/modelli/FATTURA.SDF", records, page),
            "Il modello FATTURA.SDF non stampa:\n"
            "- i documenti con più di 27 scadenze: per stamparli aggiungere al modello le righe delle scadenze "
            "seguenti (campi SCA28 DATASC e TOTSC ...) o lasciare libero lo spazio sotto e accanto all'ultima riga");

  const TModelContent noted = ThreeRatesAndANote();
  const QList<ModelFieldRecord> fields = noted.fields;
  EXPECT_EQ(PartCapacity(fields, page, TRepeatedPart::VatRates).capacity, 4);
  EXPECT_TRUE(ModelPartLimits("FATTURA.SDF", fields, page)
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

}  // namespace crv
