// The invoice of a goods document: its rates become the VAT rows, and the
// save writes the goods rows and header with the document, whole or not at all.
#include <map>

#include "data/mem_dataset.h"
#include "entry/engine/goods_document.h"
#include "entry/engine/purchase_save.h"
#include "ledger/engine/document_archive.h"
#include "sales_fixture.h"
#include "support/balanced_books.h"

namespace crv::test {
namespace {

// A goods document of two articles and two VAT rates, linked to the sales that the tests save. The
// VAT rows come from the rates and not from the articles, which both carry code 22.
class GoodsInvoices : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('10', 'ALIQUOTA 10%', 'IVA 10%', 1, 10)");
    // The fields must be defined before the first Append, as the rows are filled by field name.
    DefineWarehouseLineSet(lines_);
    for (const char* article : {"VITI", "BULLONI"}) {
      lines_.Append();
      lines_.FieldByName("CODART")->SetAsString(article);
      lines_.FieldByName("QTA")->SetAsFloat(10);
      lines_.FieldByName("CODIVA")->SetAsString("22");
      lines_.Post();
    }
    goods_.CODCLIFOR = "00001";
    goods_.rates = {{"22", C(1000), C(220)}, {"10", C(200), C(20)}};
    // The document only points at the rows, so they are kept in the fixture and outlive each save.
    goods_.lines = &lines_;
  }
  TMemDataSet lines_;
  TGoodsDocument goods_;
};

// Follows the goods through creation, change and deletion. Only the second VAT row is checked in
// detail, because code 10 is the one this fixture adds.
TEST_F(GoodsInvoices, TheRatesBecomeTheVatRowsAndTheSaveKeepsTheGoodsWithTheDocument) {
  TVatLines vat;
  ASSERT_TRUE(GoodsVatLines(Company(), goods_, &vat));
  ASSERT_EQ(vat.size(), 2u);
  EXPECT_EQ(vat[1].CODIVA, "10");
  EXPECT_EQ(vat[1].DESIVA, "IVA 10%");
  EXPECT_EQ(vat[1].PERCIVA, C(10));
  EXPECT_EQ(vat[1].DET, C(100));
  EXPECT_EQ(vat[1].TVENT, "N");

  // 1000 + 200 taxable and 220 + 20 of VAT make 1440, and the entry lines are rewritten to balance
  // at that total.
  VatDocument d = Sale(4);
  d.vatLines = vat;
  d.TOTFATT = C(1440);
  d.entryLines = {{"C-00001", "", C(1440), Currency(), "", "", ""},
                  {"70-01-01", "", Currency(), C(1200), "", "", ""},
                  {"28-01-01", "", Currency(), C(240), "", "", ""}};
  d.goods = &goods_;
  VatDocumentSaveResult result;
  ASSERT_TRUE(SaveVatDocument(Company(), d, &result));
  EXPECT_EQ(Value("SELECT group_concat(trim(CODART) || ' ' || trim(CODANA), ', ') FROM RIGMAG WHERE IDDOC = ?",
                  {d.IDDOC})
                .toString(),
            "VITI C-00001, BULLONI C-00001");
  // The header has numbered columns for the rates, filled in the order of the VAT rows; the third
  // code stays empty with two rates.
  EXPECT_EQ(Value("SELECT printf('%s %d %.2f %.2f %s %s %.2f %.2f %s', TIPOREG, NRALI, TOTIMP, TOTIVA, trim(CIVA1), "
                  "trim(CIVA2), TOTIMP2, TOTIVA2, coalesce(CIVA3, '')) FROM TMAG WHERE IDDOC = ?",
                  {d.IDDOC})
                .toString()
                .toStdString(),
            "2 2 1200.00 240.00 22 10 200.00 20.00 ");

  // A change of the rows refills the header; the deletion takes both away.
  d.vatLines.pop_back();
  // Without the 10% row the invoice is back to 1220, so the total and the entry lines must change
  // with it to stay in balance.
  d.TOTFATT = C(1220);
  d.entryLines = Sale(4).entryLines;
  ASSERT_TRUE(SaveVatDocument(Company(), d, &result));
  EXPECT_EQ(Value("SELECT NRALI || ' ' || TOTIMP FROM TMAG WHERE IDDOC = ?", {d.IDDOC}).toString(), "1 1000.0");
  ASSERT_TRUE(DeleteEntryDocument(Company(), "2", d.IDDOC));
  EXPECT_EQ(Count("TMAG"), 0);
  EXPECT_EQ(Count("RIGMAG"), 0);
}

TEST_F(GoodsInvoices, ADeletedInvoiceTakesItsOwnGoodsAndNoOtherDocuments) {
  // Saved through the goods link, deleted later from the invoice window
  // alone: its goods must not stay behind as a movement of no document.
  VatDocument first = Sale(4), second = Sale(5);
  // Both invoices share one goods object, yet each save writes rows under its own IDDOC, which is
  // what lets the deletion tell them apart.
  first.goods = second.goods = &goods_;
  ASSERT_TRUE(SaveVatDocument(Company(), first, nullptr));
  ASSERT_TRUE(SaveVatDocument(Company(), second, nullptr));
  ASSERT_TRUE(DeleteEntryDocument(Company(), "2", first.IDDOC));
  for (const char* table : {"MOVIVA", "TMAG", "RIGMAG"}) {
    const QString of = QString("SELECT count(*) FROM %1 WHERE IDDOC = ?").arg(table);
    EXPECT_EQ(Value(of, {first.IDDOC}).toInt(), 0) << table;
    EXPECT_GT(Value(of, {second.IDDOC}).toInt(), 0) << table;
  }
  // Two articles for each invoice make four rows, and only the second invoice's two remain.
  EXPECT_EQ(Count("RIGMAG"), 2);
}

TEST_F(GoodsInvoices, MoreRatesThanTheGoodsHeaderKeepsAreRefused) {
  VatDocument d = Sale(4);
  // Seven rows are one more than the header can hold. The copies are zeroed and the first is
  // restored, so the totals still agree and the number of rates is the only reason to refuse.
  d.vatLines.assign(7, d.vatLines[0]);
  for (TVatLine& l : d.vatLines) l.IMP = l.IVA = Currency();
  d.vatLines[0] = Sale(4).vatLines[0];
  d.goods = &goods_;
  const Outcome r = SaveVatDocument(Company(), d, nullptr);
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("massimo 6 aliquote")) << r.Message().toStdString();
  EXPECT_EQ(Count("MOVIVA"), 0);
}

// Makes each goods table fail in turn and checks that a new save, a change and a deletion all
// leave the accounting tables untouched too.
TEST_F(GoodsInvoices, AFailingGoodsTableLeavesEveryTableAsItWas) {
  VatDocument saved = Sale(4);
  saved.goods = &goods_;
  // Saved before the triggers exist, so that there is a document to change and delete while they
  // are in force.
  ASSERT_TRUE(SaveVatDocument(Company(), saved, nullptr));
  const QStringList tables = {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI", "PROGSEZ", "TMAG", "RIGMAG"};
  for (const QString& failing : {QString("TMAG"), QString("RIGMAG")}) {
    SCOPED_TRACE(failing.toStdString());
    // The state to return to, taken again for each failing table.
    std::map<QString, QStringList> before;
    for (const QString& t : tables) before[t] = DumpTable(Db(), t);
    // Any write to the failing table aborts. The trigger names don't include the table, so they
    // must be dropped at the end of the round before the next one can create its own.
    for (const char* when : {"INSERT", "UPDATE", "DELETE"})
      Exec(QString("CREATE TRIGGER fail_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")
               .arg(when, failing));
    VatDocument fresh = Sale(5);
    fresh.goods = &goods_;
    const Outcome r = SaveVatDocument(Company(), fresh, nullptr);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.Message().startsWith("Errore durante la memorizzazione dei dati di magazzino"))
        << r.Message().toStdString();
    // The copy keeps the saved IDDOC, so this is a change of the existing document and not a
    // second insertion.
    VatDocument changed = saved;
    changed.DESIVA = "Cambiata";
    EXPECT_FALSE(SaveVatDocument(Company(), changed, nullptr));
    EXPECT_FALSE(DeleteEntryDocument(Company(), "2", saved.IDDOC));
    // Compared once after all three attempts, row by row, so that a partial write by any of them
    // shows up.
    for (const QString& t : tables) EXPECT_EQ(DumpTable(Db(), t), before[t]) << t.toStdString();
    for (const char* when : {"INSERT", "UPDATE", "DELETE"}) Exec(QString("DROP TRIGGER fail_%1").arg(when));
  }
}

}  // namespace
}  // namespace crv::test
