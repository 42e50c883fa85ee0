// A journal line whose parameter account is missing is never dropped: the
// builder fails naming the account, and with the account filled the line
// is there and the entry balances.
#include <gtest/gtest.h>

#include <functional>

#include "ledger/engine/auto_postings.h"
#include "ledger/engine/parameter_accounts.h"
#include "ledger/engine/vat_entry_lines.h"
#include "vat_fixture.h"

namespace crv::test {
namespace {

enum class Builder { Purchase, Sale, Receipts };

struct NeedCase {
  const char* column;  // the parameter account the document needs
  Builder builder;
  const char* causal;
  std::function<void(TRecParacon&)> setup;
};

class ParameterAccountRefusalTest : public VatPostingTest {
 protected:
  void SetUp() override {
    VatPostingTest::SetUp();
    DefineEntryLineSet(lines_);
  }
  // A document of 1000 taxable and 220 VAT, all deductible.
  static void Invoice() {
    VatLineTotals.TOTIMP = C(1000);
    VatLineTotals.TOTIVA = C(220);
    VatLineTotals.TOTIVADET = C(220);
    RecFattAcq.TOTFATT = C(1220);
    RecFattAcq.CODANA = "F-00001";
    RecFattVen.TOTFATT = C(1220);
    RecFattVen.CODANA = "C-00012";
    RecCorrisp.TOTFATT = C(1220);
    RecCorrisp.CODCLI = "C-00012";
  }
  Outcome Build(const NeedCase& c) {
    ResetAll();
    PostingFlags.SkipTaxableLines = false;
    Causal(c.causal);
    Invoice();
    c.setup(Company().MutableParacon());
    switch (c.builder) {
      case Builder::Purchase: return BuildPurchaseEntryLines(Company(), lines_, true, QString(), &totals_);
      case Builder::Sale: return BuildSaleEntryLines(Company(), lines_, true, QString(), &totals_);
      case Builder::Receipts: return BuildReceiptsEntryLines(Company(), lines_, true, &totals_);
    }
    return Outcome::Failure("builder");
  }
  bool HasLineOn(const QString& account) {
    for (lines_.First(); !lines_.Eof(); lines_.Next())
      if (lines_.FieldByName("KEYCONTO")->AsString() == account) return true;
    return false;
  }

  TMemDataSet lines_;
  EntryLineTotals totals_;
};

TEST_F(ParameterAccountRefusalTest, EachParameterAccountIsNeededByItsDocument) {
  const NeedCase cases[] = {
      {"CASSA", Builder::Purchase, "FA", [](TRecParacon&) { RecFattAcq.PAGONLINE = 1; }},
      {"CASSA", Builder::Receipts, "CO", [](TRecParacon&) { RecCorrisp.PAGONLINE = 1; }},
      {"IVAACQ", Builder::Purchase, "FA", [](TRecParacon&) {}},
      {"IVAVEN", Builder::Sale, "FV", [](TRecParacon&) {}},
      {"IVAVEN", Builder::Receipts, "CO", [](TRecParacon&) {}},
      {"IVASOSP", Builder::Purchase, "SO", [](TRecParacon&) {}},
      {"IVAIND", Builder::Purchase, "FA",
       [](TRecParacon&) {
         VatLineTotals.TOTIVADET = C(120);
         VatLineTotals.TOTIVAIND = C(100);
       }},
      {"COSTIIND", Builder::Purchase, "FA",
       [](TRecParacon&) {
         RecCauiva.DETCOSTI = 20;
         VatLineTotals.TOTIVADET = C(88);
         VatLineTotals.TOTIVAIND = C(132);
       }},
      {"COSTISOSP", Builder::Purchase, "FA", [](TRecParacon& p) { p.accountingType = 3; }},
      {"COMPSOSP", Builder::Sale, "FV", [](TRecParacon& p) { p.accountingType = 2; }},
      {"DEBCPA", Builder::Sale, "FV", [](TRecParacon&) { RecCompter.CPA = C(40); }},
      {"RIMBSPESE", Builder::Sale, "FV", [](TRecParacon&) { RecCompter.RIMBORSI = C(60); }},
      {"ENASUB", Builder::Sale, "FV",
       [](TRecParacon&) {
         RecCompter.ENASARCO = C(30);
         RecCompter.TOTTRATT = C(30);
       }},
      {"ENAVERS", Builder::Purchase, "FA",
       [](TRecParacon&) {
         RecCompter.ENASARCO = C(40);
         RecCompter.TOTTRATT = C(40);
       }},
      {"ENACOSTO", Builder::Purchase, "FA",
       [](TRecParacon&) {
         RecCompter.ENASARCO = C(40);
         RecCompter.TOTTRATT = C(40);
       }},
      {"ENPVERS", Builder::Purchase, "FA",
       [](TRecParacon&) {
         RecCompter.ENPALS = C(30);
         RecCompter.ENPALSDITTA = C(60);
         RecCompter.TOTTRATT = C(30);
       }},
      {"ENPCOSTO", Builder::Purchase, "FA",
       [](TRecParacon&) {
         RecCompter.ENPALS = C(30);
         RecCompter.ENPALSDITTA = C(60);
         RecCompter.TOTTRATT = C(30);
       }},
      {"INPSVERS1", Builder::Purchase, "FA",
       [](TRecParacon&) {
         RecCompter.INPS1 = C(10);
         RecCompter.INPSAZ = C(20);
         RecCompter.TOTTRATT = C(10);
       }},
      {"INPSVERS2", Builder::Purchase, "FA",
       [](TRecParacon&) {
         RecCompter.INPS2 = C(10);
         RecCompter.INPSAZ = C(20);
         RecCompter.TOTTRATT = C(10);
       }},
      {"INPSCOSTO", Builder::Purchase, "FA",
       [](TRecParacon&) {
         RecCompter.INPS1 = C(10);
         RecCompter.INPSAZ = C(20);
         RecCompter.TOTTRATT = C(10);
       }},
      {"ABBATT", Builder::Purchase, "FA", [](TRecParacon&) { RecNewPart.ABBUONO = C(20); }},
      {"ABBPAS", Builder::Receipts, "CO", [](TRecParacon&) { RecNewPart.ABBUONO = C(-5); }},
  };
  const TRecParacon filled = Company().Paracon();
  for (const NeedCase& c : cases) {
    SCOPED_TRACE(c.column);
    const QString account = ParameterAccountOf(filled, QString::fromLatin1(c.column));
    ASSERT_FALSE(account.isEmpty());

    Company().MutableParacon() = filled;
    const Outcome built = Build(c);
    EXPECT_TRUE(built) << built.Message().toStdString();
    EXPECT_TRUE(HasLineOn(account));
    EXPECT_EQ(totals_.debit, totals_.credit);

    Company().MutableParacon() = filled;
    (Company().MutableParacon().*(FindParameterAccount(QString::fromLatin1(c.column))->field)).clear();
    const Outcome refused = Build(c);
    // Allowances without their own account go to cash; every other
    // missing account is named.
    const bool allowance = QString::fromLatin1(c.column).startsWith(QLatin1String("ABB"));
    EXPECT_EQ(refused.Message(), allowance ? QString() : MissingParameterAccountMessage(QString::fromLatin1(c.column)));
    EXPECT_EQ(bool(refused), allowance);
  }
  Company().MutableParacon() = filled;
}

TEST_F(ParameterAccountRefusalTest, TheMessageNamesTheAccountAndWhereToFillIt) {
  EXPECT_EQ(MissingParameterAccountMessage("ENAVERS"),
            "Conto contributi ENASARCO da versare non indicato nei parametri contabili\n"
            "(Opzioni di contabilità, pagina Compensi a terzi: \"ENASARCO da versare\")");
  EXPECT_TRUE(MissingParameterAccountMessage("COSTIIND")
                  .startsWith("Conto costi indeducibili non indicato nei parametri contabili"));
}

TEST_F(ParameterAccountRefusalTest, AnAccountTheChartLacksOrAWithholdingCodeWithoutItsAccountRefuses) {
  const TRecParacon filled = Company().Paracon();
  Company().MutableParacon().ENAVERS = "25-09-09";
  Outcome r = Build({"ENAVERS", Builder::Purchase, "FA", [](TRecParacon&) {
                       RecCompter.ENASARCO = C(40);
                       RecCompter.TOTTRATT = C(40);
                     }});
  EXPECT_EQ(r.Message(), UnknownParameterAccountMessage("ENAVERS", "25-09-09"));
  EXPECT_TRUE(r.Message().contains("25-09-09"));
  Company().MutableParacon() = filled;

  Exec("UPDATE CODRIT SET RITVERS = '' WHERE COD = '1040'");
  r = Build({"", Builder::Purchase, "FA", [](TRecParacon&) {
               RecCompter.TOTRIT = C(200);
               RecCompter.CODRIT = "1040";
             }});
  EXPECT_EQ(r.Message(), "Sottoconto ritenute da versare non indicato nel codice ritenuta 1040 (Tabella codici ritenute)");
}

TEST_F(ParameterAccountRefusalTest, AnAutomaticDocumentMissingAnAccountWritesNothingAndSaysWhy) {
  Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, IVASOSP, OKAUTOFT, "
       "KEYCONTO1) VALUES ('FX', 'AUTOVETTURE', 'Acq. auto', '1', 2, 1, 0, 20, 1, 0, '60-01-01')");
  const TRecParacon filled = Company().Paracon();
  Company().MutableParacon().COSTIIND.clear();
  RecAutoMoviva = RecAutoMovivaBlank;
  BeginAutoVatDocument(Company(), "00001", "A", "", QDate(2011, 4, 5), "FX");
  RecAutoMoviva.CODFOR = "00001";
  RecAutoMoviva.DATDOC = QDate(2011, 4, 5);
  RecAutoMoviva.NRDOC = 7;
  AddAutoVatLine(Company(), "20", "N", 1000, 200, 40);
  RecAutoMoviva.TOTFATT = C(1200);
  const Outcome built = BuildAutoVatEntryLines(Company(), true);
  EXPECT_EQ(built.Message(), MissingParameterAccountMessage("COSTIIND"));
  QString message;
  EXPECT_EQ(PostAutoVatDocument(Company(), &message), 0);
  EXPECT_EQ(message, MissingParameterAccountMessage("COSTIIND"));
  for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI"}) EXPECT_EQ(Count(table), 0) << table;
  Company().MutableParacon() = filled;
  RecAutoMoviva = RecAutoMovivaBlank;
}

}  // namespace
}  // namespace crv::test
