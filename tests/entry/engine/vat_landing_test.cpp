// A document's VAT rows are held where they land, not where the document
// is registered: a sale in the month of its date, a purchase in the month
// its causal moves it to. A consolidated period refuses rows that would
// land in it, naming the period and why they fall there; nothing is
// written and the period's figures stay as they were settled.
#include "entry/engine/save_vat_document.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/document_edit.h"
#include "sales_fixture.h"

namespace crv::test {
namespace {

class VatLanding : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    // A purchase causal whose VAT goes to the month before.
    Exec(
        "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
        "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
        "('FP', 'FATTURA MESE PREC.', 'Fatt. acquisto', '1', 2, 1, -1, 100, 100, 1, 0, 0, '60-01-01'), "
        "('FS', 'FATTURA MESE SUCC.', 'Fatt. acquisto', '1', 2, 1, 1, 100, 100, 1, 0, 0, '60-01-01')");
  }
  void ConsolidateUpToMarch() {
    Exec("INSERT OR REPLACE INTO IVA_CONSOLIDATA (ANNO, DEF01, DEF02, DEF03) VALUES ('2011', -1, -1, -1)");
  }
  // What the settlement sums: the VAT rows of each period.
  QString Periods() {
    return Value(
               "SELECT coalesce(group_concat(p, ' '), '') FROM (SELECT ANNO || '-' || MESE || ':' || "
               "printf('%.2f', sum(IVADET)) AS p FROM RIGIVA GROUP BY ANNO, MESE ORDER BY ANNO, MESE)")
        .toString();
  }
};

const QString kMarch = QString::fromUtf8("Periodo iva già consolidato: Marzo 2011");

TEST_F(VatLanding, RowsThatWouldFallInAConsolidatedPeriodAreRefusedNamingItWhateverTheRegistrationDate) {
  const struct {
    const char* name;
    const char* reg;
    const char* causal;
    QDate registered, dated;
    const char* says;  // empty: saved
  } cases[] = {
      {"a sale registered in April dated in March", "2", "FV", QDate(2011, 4, 4), QDate(2011, 3, 30),
       "\rI righi iva cadono in Marzo 2011 (data documento 30/03/2011)"},
      {"a purchase of April moved to March by its causal", "1", "FP", QDate(2011, 4, 6), QDate(2011, 4, 1),
       "\rI righi iva cadono in Marzo 2011 (causale: +/- mese competenza liquidaz. iva -1)"},
      {"a purchase of March moved to April by its causal", "1", "FS", QDate(2011, 3, 31), QDate(2011, 3, 30), ""},
      {"a sale registered and dated in April", "2", "FV", QDate(2011, 4, 4), QDate(2011, 4, 4), nullptr},
      {"a purchase of May moved to April", "1", "FP", QDate(2011, 5, 2), QDate(2011, 4, 28), nullptr},
  };
  ConsolidateUpToMarch();
  int nr = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VatDocument d = QString(c.reg) == "2" ? Sale(++nr) : Invoice(++nr);
    d.CODCAU = c.causal;
    d.DATREG = c.registered;
    d.DATDOC = c.dated;
    const int documents = Count("MOVIVA");
    const QString periods = Periods();
    const Outcome r = SaveVatDocument(Company(), d);
    if (!c.says) {
      EXPECT_TRUE(r) << r.Message().toStdString();
      continue;
    }
    EXPECT_EQ(r.kind(), FailureKind::Consolidated);
    EXPECT_EQ(r.Message(), kMarch + QString::fromUtf8(c.says));
    EXPECT_EQ(Count("MOVIVA"), documents) << "nothing written";
    EXPECT_EQ(Periods(), periods);
  }
  EXPECT_EQ(Value("SELECT count(*) FROM RIGIVA WHERE MESE <= '03'").toInt(), 0) << Periods().toStdString();
}

// A sale registered in April and dated in March, saved before March was
// consolidated: its rows are March's. Once March is consolidated its
// change is refused, naming March, though April is open; so is its
// removal.
TEST_F(VatLanding, AStoredDocumentWhoseRowsLieInAConsolidatedPeriodIsHeldWhereverItIsRegistered) {
  VatDocument d = Sale(1);
  d.DATREG = QDate(2011, 4, 3);
  d.DATDOC = QDate(2011, 3, 28);
  ASSERT_TRUE(SaveVatDocument(Company(), d));
  ASSERT_EQ(Periods(), "2011-03:220.00");
  ConsolidateUpToMarch();
  const QString says =
      kMarch + QStringLiteral("\rI righi iva del documento registrato il 03/04/2011 sono in Marzo 2011");
  for (const BookContent content : {BookContent::VatRegister, BookContent::Both}) {
    DocumentEdit edit(Company(), d.IDDOC, content);
    EXPECT_EQ(edit.Refusal().kind(), FailureKind::Consolidated);
    EXPECT_EQ(edit.Refusal().Message(), says);
  }
  EXPECT_TRUE(DocumentEdit(Company(), d.IDDOC, BookContent::Journal).Opened()) << "its entry is the journal's";
  ASSERT_TRUE(ReadDocumentAsSeen(Db(), d.IDDOC, &d.seen));
  d.vatLines[0].IMP = Currency::FromUnits(2000);
  d.vatLines[0].IVA = Currency::FromUnits(440);
  const Outcome r = SaveVatDocument(Company(), d);
  EXPECT_EQ(r.kind(), FailureKind::Consolidated);
  EXPECT_EQ(r.Message(), says);
  EXPECT_EQ(Periods(), "2011-03:220.00") << "the settled figure stays";
}

// A used goods' sale settles its margin in the period of its rows: its
// date corrected to March with the margin's figures left as stored, the
// margin moves to March with the rows. Once March is consolidated, a
// margin there holds its document wherever its rows and its registration
// lie, as an earlier change could leave it.
TEST_F(VatLanding, AUsedGoodsMarginLandsAndIsHeldWhereTheRowsLand) {
  Exec(
      "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, OKAUTOFT, "
      "SOLOALL, OKBENI, KEYCONTO1) VALUES "
      "('BU', 'BENI USATI', 'Beni usati', '2', 1, 1, 0, 100, 100, 1, 0, 0, 1, '70-01-01')");
  const auto margin = [this](qint64 iddoc) {
    return Value("SELECT ANNOIVA || '-' || MESEIVA || ':' || printf('%.2f', GLOB20) FROM MOVIVAMARG WHERE IDDOC = ?",
                 {iddoc})
        .toString();
  };
  const auto usedGoods = [](int nr, const QDate& day) {
    VatDocument d = Sale(nr);
    d.CODCAU = "BU";
    d.DESIVA = "Beni usati";
    d.DATREG = d.DATDOC = day;
    d.flags.OKBENIUSATI = true;
    TRecMovivaMarg m;
    m.TIPOREG = "2";
    m.CODATT = "00001";
    m.GLOB20 = Currency::FromUnits(1220);
    d.sides.usedGoods = m;
    return d;
  };
  VatDocument sale = usedGoods(1, QDate(2011, 4, 4));
  ASSERT_TRUE(SaveVatDocument(Company(), sale));
  ASSERT_EQ(margin(sale.IDDOC), "2011-04:1220.00");
  ASSERT_TRUE(ReadDocumentAsSeen(Db(), sale.IDDOC, &sale.seen));
  sale.sides.usedGoods.reset();
  sale.DATDOC = QDate(2011, 3, 30);
  ASSERT_TRUE(SaveVatDocument(Company(), sale));
  EXPECT_EQ(Periods(), "2011-03:220.00");
  EXPECT_EQ(margin(sale.IDDOC), "2011-03:1220.00") << "the margin goes with the rows";

  VatDocument april = usedGoods(2, QDate(2011, 4, 5));
  ASSERT_TRUE(SaveVatDocument(Company(), april));
  Exec("UPDATE MOVIVAMARG SET MESEIVA = '03' WHERE IDDOC = ?", {april.IDDOC});
  ConsolidateUpToMarch();
  const DocumentEdit held(Company(), april.IDDOC, BookContent::Both);
  EXPECT_EQ(held.Refusal().kind(), FailureKind::Consolidated);
  EXPECT_EQ(held.Refusal().Message(),
            kMarch + QStringLiteral("\rI righi iva del documento registrato il 05/04/2011 sono in Marzo 2011"));
  EXPECT_EQ(margin(april.IDDOC), "2011-03:1220.00");
}

}  // namespace
}  // namespace crv::test
