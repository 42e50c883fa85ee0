// Which empty parameter accounts the company's causals and withholding
// codes need, as the parameters window warns of them.
#include <gtest/gtest.h>

#include "ledger/engine/parameter_account_needs.h"
#include "vat_fixture.h"

namespace crv::test {
namespace {

class ParameterAccountNeedsTest : public VatPostingTest {
 protected:
  // "COLUMN: who, who" for every missing account.
  QStringList Missing() {
    // Reads the parameters at the moment of the call, so accounts a test has just cleared through
    // MutableParacon() count. The list keeps the order the engine returns, and the comparisons
    // below depend on that order.
    QStringList out;
    for (const MissingParameterAccount& m : MissingNeededParameterAccounts(Db(), Company().Paracon()))
      out << QString::fromLatin1(m.account->column) + ": " + m.neededBy.join(", ");
    return out;
  }
};

TEST_F(ParameterAccountNeedsTest, EachCausalNamesTheEmptyAccountsItsDocumentsPostOn) {
  // Only the causals of each case, and no withholding code.
  Exec("DELETE FROM CAUIVA");
  // The next test shows that withholding codes ask for accounts of their own, under the name
  // "codici ritenuta". A row left here could add that name to a case that expects X1 alone.
  Exec("DELETE FROM CODRIT");
  struct Case {
    const char* name;
    const char* causal;  // TIPOREG, TIPOOPE, IVASOSP, DETCOSTI, DETIVA, OKRIT
    const char* emptied;
    QStringList missing;
  };
  // Several cases empty more accounts than they expect back, which checks that an unneeded empty
  // account stays unreported. The purchase with costs 100 deductible empties COSTIIND but expects
  // just CASSA and IVAACQ, while the car at 20 and 40 expects both IVAIND and COSTIIND.
  const Case cases[] = {
      {"purchase", "'1', 1, 1, 100, 100, 0", "IVAACQ, CASSA, COSTIIND", {"CASSA: causale X1", "IVAACQ: causale X1"}},
      {"car bought", "'1', 1, 1, 20, 40, 0", "COSTIIND, IVAIND", {"IVAIND: causale X1", "COSTIIND: causale X1"}},
      {"suspended VAT sale", "'2', 1, 2, 100, 100, 0", "IVAVEN, IVASOSP", {"IVASOSP: causale X1"}},
      {"payment of a suspended VAT sale", "'2', 1, 3, 100, 100, 0", "IVAVEN, IVASOSP",
       {"IVAVEN: causale X1", "IVASOSP: causale X1"}},
      {"takings", "'3', 1, 1, 100, 100, 0", "IVAVEN, IVAACQ", {"IVAVEN: causale X1"}},
      {"professional's fee paid", "'1', 3, 1, 100, 100, 0", "COSTISOSP", {"COSTISOSP: causale X1"}},
      {"agent's commission", "'1', 1, 1, 100, 100, -1", "ENAVERS, ENASUB, DEBCPA",
       {"ENAVERS: causale X1"}},
      {"own fee with withholding", "'2', 1, 1, 100, 100, -1", "ENAVERS, ENASUB, DEBCPA, RIMBSPESE",
       {"DEBCPA: causale X1", "ENASUB: causale X1", "RIMBSPESE: causale X1"}},
  };
  const TRecParacon filled = Company().Paracon();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case inserts its causal under the same code X1, so the previous one has to go first.
    Exec("DELETE FROM CAUIVA");
    Exec(QString("INSERT INTO CAUIVA (COD, DES, TIPOREG, TIPOOPE, IVASOSP, DETCOSTI, DETIVA, OKRIT) VALUES ('X1', '', %1)")
             .arg(c.causal));
    // Starting again from the full set keeps accounts emptied by the previous case from showing up
    // in this one.
    Company().MutableParacon() = filled;
    for (const QString& column : QString(c.emptied).split(", "))
      (Company().MutableParacon().*(FindParameterAccount(column)->field)).clear();
    EXPECT_EQ(Missing(), c.missing);
  }
  Company().MutableParacon() = filled;
  Exec("DELETE FROM CAUIVA");
  EXPECT_EQ(Missing(), QStringList());
}

TEST_F(ParameterAccountNeedsTest, AWithholdingCodeNeedsTheContributionAccountsAndTheWarningNamesThem) {
  Exec("DELETE FROM CAUIVA WHERE COD <> 'FA'");
  Company().MutableParacon().INPSCOSTO.clear();
  EXPECT_EQ(Missing(), QStringList{"INPSCOSTO: codici ritenuta"});
  const QString warning = MissingParameterAccountsWarning(MissingNeededParameterAccounts(Db(), Company().Paracon()));
  EXPECT_TRUE(warning.contains("- INPS straord.  costo azienda (pagina Compensi a terzi): codici ritenuta"))
      << warning.toStdString();
  // INPSCOSTO is still empty at this point. The warning disappears because no withholding code
  // needs the account any more, and an empty list gives an empty text.
  Exec("DELETE FROM CODRIT");
  EXPECT_EQ(MissingParameterAccountsWarning(MissingNeededParameterAccounts(Db(), Company().Paracon())), QString());
}

}  // namespace
}  // namespace crv::test
