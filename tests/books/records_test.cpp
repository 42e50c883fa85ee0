/*
 * Checks the loaders that copy a company's rows into global records such as RecCauiva, RecCodFor
 * and RecParacon, and the helpers that build and classify account keys. The tests insert rows with
 * Exec, call a loader and then read the globals. These keep their content between calls, so
 * several steps load something missing to see that the old content is cleared. LoadParacon answers
 * an Outcome whose message tells an empty table from a busy company, and is blank when no company
 * is open.
 */
#include <gtest/gtest.h>

#include "books/account_keys.h"
#include "books/company_values.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "common/folders.h"
#include "common/formats.h"
#include "data/busy_wait.h"
#include "data/row_routines.h"
#include "support/company_holder.h"
#include "support/routines_fixture.h"

namespace crv {
namespace {

using test::RoutinesTest;

// C and F keys get an upper case letter and keep the account as given. The parts of other keys are
// brought to two digits: 1 becomes 01, and 123 loses its first digit to give 23. An empty ledger
// gives no key at all.
TEST_F(RoutinesTest, AccountKeys) {
  struct Case {
    const char *ledger, *account, *sub, *key;
  } cases[] = {{"c", "0001", "", "C-0001"}, {"F", "12", "", "F-12"}, {"1", "2", "", "01-02"},
               {"123", "4", "56", "23-04-56"}, {"5", "", "", "05"}, {"", "1", "1", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(MakeAccountKey(c.ledger, c.account, c.sub), c.key) << c.key;

  Exec("INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('01', 'Attivo', 1), ('60', 'Costi', 2)");
  Exec("INSERT INTO SOTTOC (COD, DES, CLASSIFICAZIONE) VALUES ('01-02-03', 'Banca', 1)");
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('01-02-03', 'Banca', 0),"
       " ('C-0001', 'Rossi', 1)");
  EXPECT_TRUE(IsBalanceSheetAccount("C-0001"));
  EXPECT_FALSE(IsIncomeStatementAccount("C-0001"));
  EXPECT_TRUE(IsBalanceSheetAccount("01-02-03"));
  // The ledger is enough to decide: 60 has TIPO 2, and no row for 60-01 was inserted.
  EXPECT_TRUE(IsIncomeStatementAccount("60-01"));
  EXPECT_TRUE(IsBankAccount("01-02-03"));
  EXPECT_FALSE(IsBankAccount(""));
  EXPECT_EQ(GetAccountDescription("C-0001"), "Rossi");
  EXPECT_EQ(LastAccountKind, 1);
  EXPECT_EQ(GetAccountDescription("99"), "");
  // An unknown account resets the kind, which was 1 after the customer above.
  EXPECT_EQ(LastAccountKind, 0);
  EXPECT_TRUE(IsGeneralAccount("01-02-03"));
  EXPECT_FALSE(IsGeneralAccount("C-0001"));
}

TEST_F(RoutinesTest, RegisterLoaders) {
  struct Case {
    const char* tiporeg;
    int segno;
    double factor;
  } cases[] = {{"1", 1, -1}, {"1", 2, 1}, {"2", 1, 1}, {"2", 2, -1}};
  // The two registers have opposite signs, and SEGNO 2 turns each round: register 1 gives -1 then
  // 1, register 2 gives 1 then -1.
  for (const Case& c : cases) {
    Exec("DELETE FROM CAUIVA");
    Exec("INSERT INTO CAUIVA (COD, TIPOREG, SEGNO, IVASOSP) VALUES ('A', ?, ?, 0)",
         {c.tiporeg, c.segno});
    ASSERT_TRUE(LoadCurrentVatCausal("A"));
    EXPECT_EQ(RecCauiva.signFactor, c.factor) << c.tiporeg << c.segno;
    // The row holds 0, yet the record must read 1.
    EXPECT_EQ(RecCauiva.IVASOSP, 1);
  }
  EXPECT_FALSE(LoadCurrentVatCausal("B"));
  EXPECT_FALSE(RecCauiva.found);

  Exec("INSERT INTO CODRIT (COD, DES, PERCRIT) VALUES ('R1', 'Ritenuta', 20)");
  Exec("INSERT INTO FORNITO (COD, DES, CODRIT) VALUES ('F1', 'Bianchi', 'R1')");
  // Loading a supplier also loads the withholding code named in its CODRIT. The row has no STATO,
  // and IT is filled in.
  ASSERT_TRUE(LoadCurrentSupplier("F1"));
  EXPECT_EQ(RecCodFor.STATO, "IT");
  EXPECT_TRUE(RecCodrit.found);
  EXPECT_EQ(RecCodrit.PERCRIT, 20);
  EXPECT_FALSE(LoadCurrentSupplier(""));
  EXPECT_FALSE(RecCodrit.found);  // a cleared supplier clears its withholding code

  // The customer's defaults for its documents and its opt-outs.
  Exec("INSERT INTO CLIENTI (COD, DES, STATO, DISABLE, NOINTRA, CODIVA, CODPAG, CONTROPARTITA) VALUES "
       "('C1', 'Rossi', 'FR', -1, 'X', '22', 'P30', '70-01-02')");
  ASSERT_TRUE(LoadCurrentCustomer("C1"));
  EXPECT_TRUE(RecCodCli.DISABLE);
  EXPECT_EQ(QStringList({RecCodCli.STATO, RecCodCli.NOINTRA, RecCodCli.CODIVA, RecCodCli.CODPAG,
                         RecCodCli.CONTROPARTITA}),
            QStringList({"FR", "X", "22", "P30", "70-01-02"}));

  Exec("INSERT INTO CODIVA (COD, DES, DESIVA, PERCIVA) VALUES ('20', 'Iva 20', 'Aliquota 20', 20)");
  ASSERT_TRUE(LoadCurrentVatCode("20"));
  EXPECT_EQ(RecIva.PERCIVA, Currency::FromUnits(20));
  // The text comes from DESIVA, not from DES.
  EXPECT_EQ(GetVatCodeDescription("20"), "Aliquota 20");

  // ORDIVA runs against the codes: 000 gets 150 and 149 gets 1, so 149 comes first when ordered by
  // it. Of the 150 rows no more than 99 are loaded.
  for (int i = 0; i < 150; ++i)
    Exec("INSERT INTO CODATT (COD, ORDIVA) VALUES (?, ?)",
         {QStringLiteral("%1").arg(i, 3, 10, QChar('0')), 150 - i});
  EXPECT_EQ(LoadActivityCodes(true), 99);
  EXPECT_EQ(ActivityCodes.first(), "149");
  EXPECT_EQ(LoadActivityCodes(false), 99);
}

TEST_F(RoutinesTest, AccountingParameters) {
  Exec("INSERT INTO PARACON (COD, ANNOFISCALE, MESECHIUSURA, MONETABASE, NRDECBASE, NRDECDIVISA,"
       " PERCENPALS, PERCENPALSDITTA, OKPARTITE) VALUES ('01', 2010, 6, 'Euro', 2, 3, 10.555, 1, -1)");
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF03, DEF07) VALUES ('2010', -1, -1)");
  Exec("INSERT INTO ANADITTA (COD, RAGSOC, CODFISC, SESSO) VALUES ('01', ' Rossi Srl ', 'RSS', 2)");
  CompanyAccountingType = 0;
  ASSERT_TRUE(LoadParacon("01"));
  // With 2010 as the year and 6 as the closing month, the year runs from July 2010 to June 2011.
  EXPECT_EQ(RecParacon.yearStart, QDate(2010, 7, 1));
  EXPECT_EQ(RecParacon.yearEnd, QDate(2011, 6, 30));
  EXPECT_EQ(RecParacon.nextYearStart, QDate(2011, 7, 1));
  // DEF03 and DEF07 are both marked; the date is the last day of month 07.
  EXPECT_EQ(RecParacon.lastConsolidatedVat, QDate(2010, 7, 31));
  EXPECT_EQ(RecParacon.sex, "F");
  EXPECT_EQ(CompanyRegistryName, "Rossi Srl");
  EXPECT_EQ(CurrentYearText, "2010");
  EXPECT_TRUE(CurrentCompanyDecimals().accountsInEuro);
  EXPECT_EQ(CurrentCompanyDecimals().foreign, 3);
  // 10.555 - 1 = 9.555: the half goes up to 9.56 here and down to 9.55 with Lire below.
  EXPECT_DOUBLE_EQ(RecParacon.enpalsDifference, 9.56);
  EXPECT_FALSE(RecParacon.openItemsOff);

  // Lire accounts round halves of positive values down.
  Exec("UPDATE PARACON SET MONETABASE = 'Lire', MESECHIUSURA = 12");
  ASSERT_TRUE(LoadParacon("01"));
  EXPECT_FALSE(CurrentCompanyDecimals().accountsInEuro);
  EXPECT_EQ(RecParacon.yearEnd, QDate(2010, 12, 31));
  EXPECT_DOUBLE_EQ(RecParacon.enpalsDifference, 9.55);

  const Outcome missing = LoadParacon("02");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Message(), "Tabella parametri contabili vuota");
  // A failed load puts defaults in place, so the 2010 loaded before it is not left behind.
  EXPECT_EQ(RecParacon.ANNOFISCALE, 2002);
  EXPECT_EQ(RecParacon.MONETABASE, "Lire");

  // PARAF24 is added by a later schema step: a missing table is "empty".
  const Outcome noF24 = LoadParaF24("01");
  EXPECT_FALSE(noF24);
  EXPECT_EQ(noF24.Message(), "Tabella parametri registrazione Mod.F24 vuota");
  // Closing comes last, as the steps above need the company's tables.
  dc.DBDitta.Close();
  const Outcome noCompany = LoadParacon("01");
  EXPECT_FALSE(noCompany);
  EXPECT_TRUE(noCompany.Message().isEmpty());  // no company open: no message
}

// Another workstation in the middle of a commit holds the company past the
// busy timeout: its parameters are busy, not missing, and read once it
// lets go.
TEST_F(RoutinesTest, TheParametersOfABusyCompanyAreBusyNotMissing) {
  Exec("INSERT INTO PARACON (COD, ANNOFISCALE, MESECHIUSURA, MONETABASE, NRDECBASE) VALUES ('01', 2010, 12, 'Euro', 2)");
  dc.DBDitta.SetBusyTimeout(300);
  test::CompanyHolder writer;
  ASSERT_TRUE(writer.Hold(CRV_COMPANY_HOLDER_PATH, dir.filePath("ditta.sqlite"), "write"));
  const Outcome busy = LoadParacon("01");
  EXPECT_FALSE(busy);
  EXPECT_EQ(busy.Message(), kCompanyBusyRead);
  // Once the holder lets go, the same connection reads the row without being reopened.
  ASSERT_TRUE(writer.Release());
  ASSERT_TRUE(LoadParacon("01"));
  EXPECT_EQ(RecParacon.ANNOFISCALE, 2010);
}

// Prints head with the company's name until its registry row holds one.
TEST_F(RoutinesTest, RegistryNameFallsBackToTheCompanyName) {
  Exec("INSERT INTO PARACON (COD, ANNOFISCALE, MESECHIUSURA) VALUES ('01', 2010, 12)");
  CurrentCompanyName = "ROSSI SRL";
  // No case gives a town, so a load that kept the old one would still show ROMA.
  CompanyTown = "ROMA";
  struct Case {
    const char* registryRow;  // nullptr: no row
    const char* name;
  };
  const Case cases[] = {{nullptr, "ROSSI SRL"},
                        {"INSERT INTO ANADITTA (COD, RAGSOC) VALUES ('01', '  ')", "ROSSI SRL"},
                        {"UPDATE ANADITTA SET RAGSOC = 'Rossi & C.'", "Rossi & C."}};
  // The order counts, as the third case updates the row the second inserts. A RAGSOC of blanks is
  // treated like a missing row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registryRow ? c.registryRow : "no row");
    if (c.registryRow) Exec(c.registryRow);
    ASSERT_TRUE(LoadParacon("01"));
    EXPECT_EQ(CompanyRegistryName, c.name);
    EXPECT_EQ(CompanyTown, "");
  }
}

}  // namespace
}  // namespace crv
