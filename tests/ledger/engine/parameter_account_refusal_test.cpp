// A journal line whose parameter account is missing is never dropped: the
// build is refused naming the account, and with the account filled the
// line is there and the entry balances.
#include <gtest/gtest.h>

#include <functional>

#include "entry/engine/auto_vat_document.h"
#include "ledger/engine/parameter_accounts.h"
#include "ledger/engine/vat_entry_lines.h"
#include "vat_fixture.h"

namespace crv::test {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

// A document of 1000 taxable and 220 VAT, all deductible, of the register
// ("1" purchase, "2" sale, "3" takings) on its counterpart.
VatPosting Invoice(const QString& kind) {
  VatPosting p;
  p.causal.found = true;
  p.causal.TIPOREG = kind.toInt();
  // SEGNO is 2 for a purchase and 1 for both sales and takings. Takings also share the sale's
  // counterpart account and customer below.
  p.causal.SEGNO = kind == "1" ? 2 : 1;
  p.causal.TIPOOPE = 1;
  p.causal.DETCOSTI = 100;
  p.causal.IVASOSP = 1;
  p.causal.KEYCONTO1 = kind == "1" ? "60-01-01" : "05-01-01";
  p.document.TIPOREG = kind;
  p.document.CODANA = kind == "1" ? "F-00001" : "C-00012";
  p.document.TOTFATT = C(1220);
  p.totals.TOTIMP = C(1000);
  p.totals.TOTIVA = C(220);
  // The whole 220 is deductible here, so a setup that wants undeductible VAT has to lower this
  // figure and put the difference in TOTIVAIND.
  p.totals.TOTIVADET = C(220);
  // The withholding code's own accounts are filled so that a case with contributions can be
  // refused just for the parameter account it is about.
  p.withholdingCode.RITVERS = "25-01-01";
  p.withholdingCode.RITSUB = "15-01-01";
  return p;
}

struct NeedCase {
  const char* column;  // the parameter account the document needs
  const char* kind;    // its register
  // Turns the plain invoice into one that needs the column. It may change the posting or the
  // parameters, and it runs on full parameters before the account is emptied.
  std::function<void(VatPosting&, TRecParacon&)> setup;
};

class ParameterAccountRefusalTest : public VatPostingTest {};

TEST_F(ParameterAccountRefusalTest, EachParameterAccountIsNeededByItsDocument) {
  // A column appears more than once when different registers reach it, as CASSA does for a
  // purchase and for takings paid at once. Rows with an empty setup need their account for the
  // plain invoice itself.
  const NeedCase cases[] = {
      {"CASSA", "1", [](VatPosting& v, TRecParacon&) { v.document.PAGONLINE = 1; }},
      {"CASSA", "3", [](VatPosting& v, TRecParacon&) { v.document.PAGONLINE = 1; }},
      {"IVAACQ", "1", [](VatPosting&, TRecParacon&) {}},
      {"IVAVEN", "2", [](VatPosting&, TRecParacon&) {}},
      {"IVAVEN", "3", [](VatPosting&, TRecParacon&) {}},
      {"IVASOSP", "1", [](VatPosting& v, TRecParacon&) { v.causal.IVASOSP = 2; }},
      {"IVAIND", "1",
       [](VatPosting& v, TRecParacon&) {
         // The split still adds up to the invoice's VAT: 120 deductible plus 100 undeductible is
         // 220.
         v.totals.TOTIVADET = C(120);
         v.totals.TOTIVAIND = C(100);
       }},
      {"COSTIIND", "1",
       [](VatPosting& v, TRecParacon&) {
         // Costs are 20 per cent deductible and VAT 40 per cent: 88 of the 220 is deductible and
         // 132 is not. Both figures have to move together to keep the total.
         v.causal.DETCOSTI = 20;
         v.totals.TOTIVADET = C(88);
         v.totals.TOTIVAIND = C(132);
       }},
      {"COSTISOSP", "1", [](VatPosting&, TRecParacon& p) { p.accountingType = 3; }},
      {"COMPSOSP", "2", [](VatPosting&, TRecParacon& p) { p.accountingType = 2; }},
      {"DEBCPA", "2", [](VatPosting& v, TRecParacon&) { v.withholding.CPA = C(40); }},
      {"RIMBSPESE", "2", [](VatPosting& v, TRecParacon&) { v.withholding.RIMBORSI = C(60); }},
      {"ENASUB", "2",
       [](VatPosting& v, TRecParacon&) {
         // On a sale the contribution goes to ENASUB, whereas the same field on a purchase needs
         // ENAVERS and ENACOSTO, as the next two cases show.
         v.withholding.ENASARCO = C(30);
         v.withholding.TOTTRATT = C(30);
       }},
      {"ENAVERS", "1",
       [](VatPosting& v, TRecParacon&) {
         v.withholding.ENASARCO = C(40);
         v.withholding.TOTTRATT = C(40);
       }},
      {"ENACOSTO", "1",
       [](VatPosting& v, TRecParacon&) {
         // Same document as the ENAVERS case: one contribution posts on two accounts, and each
         // case empties one of them to show that either is enough to refuse the build.
         v.withholding.ENASARCO = C(40);
         v.withholding.TOTTRATT = C(40);
       }},
      {"ENPVERS", "1",
       [](VatPosting& v, TRecParacon&) {
         v.withholding.ENPALS = C(30);
         v.withholding.ENPALSDITTA = C(60);
         // TOTTRATT holds the 30 of ENPALS and leaves out the 60 of ENPALSDITTA. The INPS cases do
         // likewise, with 10 withheld and 20 in INPSAZ left out.
         v.withholding.TOTTRATT = C(30);
       }},
      {"ENPCOSTO", "1",
       [](VatPosting& v, TRecParacon&) {
         v.withholding.ENPALS = C(30);
         v.withholding.ENPALSDITTA = C(60);
         v.withholding.TOTTRATT = C(30);
       }},
      {"INPSVERS1", "1",
       [](VatPosting& v, TRecParacon&) {
         v.withholding.INPS1 = C(10);
         v.withholding.INPSAZ = C(20);
         v.withholding.TOTTRATT = C(10);
       }},
      {"INPSVERS2", "1",
       [](VatPosting& v, TRecParacon&) {
         // The amount sits in INPS2 instead of INPS1, which is what moves the need from INPSVERS1
         // to INPSVERS2.
         v.withholding.INPS2 = C(10);
         v.withholding.INPSAZ = C(20);
         v.withholding.TOTTRATT = C(10);
       }},
      {"INPSCOSTO", "1",
       [](VatPosting& v, TRecParacon&) {
         v.withholding.INPS1 = C(10);
         v.withholding.INPSAZ = C(20);
         v.withholding.TOTTRATT = C(10);
       }},
      {"ABBATT", "1", [](VatPosting& v, TRecParacon&) { v.openItem.ABBUONO = C(20); }},
      {"ABBPAS", "3", [](VatPosting& v, TRecParacon&) { v.openItem.ABBUONO = C(-5); }},
  };
  const TRecParacon filled = Company().Paracon();
  for (const NeedCase& c : cases) {
    SCOPED_TRACE(c.column);
    const QString column = QString::fromLatin1(c.column);
    const QString account = ParameterAccountOf(filled, column);
    // An account already empty in the fixture would make the case meaningless, since emptying it
    // would change nothing and the search for its line would look for an empty key.
    ASSERT_FALSE(account.isEmpty());
    auto build = [&](bool emptied, QString* refusal) {
      VatPosting posting = Invoice(QString::fromLatin1(c.kind));
      // The order matters: restore the full parameters, let the setup change them, then empty the
      // account. Restoring later would undo the setup, such as accountingType = 3 for COSTISOSP.
      Company().MutableParacon() = filled;
      c.setup(posting, Company().MutableParacon());
      // FindParameterAccount gives a pointer to the record's member, so the column name from the
      // table picks which field is cleared.
      if (emptied) (Company().MutableParacon().*(FindParameterAccount(column)->field)).clear();
      TEntryLines lines = BuildVatEntryLines(Company(), posting, refusal);
      // Through the chart too, as every caller keeps its lines.
      const Outcome described = DescribeVatEntryLines(Company(), posting, lines, *refusal);
      // The describing step must hand on a refusal from the build unchanged, and must add none of
      // its own when the build succeeded.
      EXPECT_EQ(described.Message(), *refusal);
      return lines;
    };

    QString refusal;
    const TEntryLines lines = build(false, &refusal);
    EXPECT_EQ(refusal, QString());
    Currency debit, credit;
    bool onAccount = false;
    // Two checks work together: the account must have a line, and the sums over the lines must
    // match. A dropped line would upset the balance even if another line used the same account.
    for (const TEntryLine& l : lines) {
      debit += l.DARE;
      credit += l.AVERE;
      onAccount = onAccount || l.KEYCONTO == account;
    }
    EXPECT_TRUE(onAccount);
    EXPECT_EQ(debit, credit);

    build(true, &refusal);
    // Allowances without their own account go to cash; every other
    // missing account is named.
    EXPECT_EQ(refusal, column.startsWith("ABB") ? QString() : MissingParameterAccountMessage(column));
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
  VatPosting posting = Invoice("1");
  posting.withholding.ENASARCO = C(40);
  posting.withholding.TOTTRATT = C(40);
  // The account is filled in but has no place in the chart. The build accepts it, because it looks
  // for empty accounts, and the refusal comes from DescribeVatEntryLines.
  Company().MutableParacon().ENAVERS = "25-09-09";
  QString refusal;
  TEntryLines lines = BuildVatEntryLines(Company(), posting, &refusal);
  EXPECT_EQ(refusal, QString());
  EXPECT_EQ(DescribeVatEntryLines(Company(), posting, lines, refusal).Message(),
            UnknownParameterAccountMessage("ENAVERS", "25-09-09"));
  Company().MutableParacon() = filled;

  posting = Invoice("1");
  posting.withholding.TOTRIT = C(200);
  posting.withholding.CODRIT = "1040";
  // This account belongs to the withholding code and not to the parameters, so the message points
  // to code 1040 and its table. The 200 withheld is what makes the account necessary.
  posting.withholdingCode.RITVERS.clear();
  BuildVatEntryLines(Company(), posting, &refusal);
  EXPECT_EQ(refusal, "Sottoconto ritenute da versare non indicato nel codice ritenuta 1040 (Tabella codici ritenute)");
}

TEST_F(ParameterAccountRefusalTest, AnAutomaticDocumentMissingAnAccountWritesNothingAndSaysWhy) {
  // DETCOSTI 20 leaves part of the cost undeductible, which is why a document on this causal needs
  // COSTIIND.
  Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, IVASOSP, OKAUTOFT, "
       "KEYCONTO1) VALUES ('FX', 'AUTOVETTURE', 'Acq. auto', '1', 2, 1, 0, 20, 1, 0, '60-01-01')");
  const TRecParacon filled = Company().Paracon();
  Company().MutableParacon().COSTIIND.clear();
  AutoVatDocument d = BeginAutoVatDocument(Company(), "00001", "A", "", QDate(2011, 4, 5), "FX");
  d.CODFOR = "00001";
  d.DATDOC = QDate(2011, 4, 5);
  d.NRDOC = "7";
  AddAutoVatLine(Company(), d, "20", "N", C(1000), C(200), C(40));
  d.TOTFATT = C(1200);
  // Building the lines alone and posting the document must give the same reason, so a caller that
  // previews the entry sees what the posting would say.
  EXPECT_EQ(BuildAutoVatEntryLines(Company(), d, true).Message(), MissingParameterAccountMessage("COSTIIND"));
  const Outcome posted = PostAutoVatDocument(Company(), d);
  EXPECT_FALSE(posted);
  EXPECT_EQ(posted.Message(), MissingParameterAccountMessage("COSTIIND"));
  // The refusal must leave the VAT tables, the journal and the balances empty alike, with no
  // half-written document.
  for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI"}) EXPECT_EQ(Count(table), 0) << table;
  Company().MutableParacon() = filled;
}

}  // namespace
}  // namespace crv::test
