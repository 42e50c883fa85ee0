/*
 * Loads the six asset summary lists of a year and compares them with hand-worked rows. A test
 * writes cards, yearly rows and account balances straight into the database, then Load fills the
 * lists the fixture owns, replacing what an earlier Load left there. Three of the lists set the
 * cards against the balance of an account and give a verdict; the others are the asset book and
 * the assets bought and sold. Because cards and rows are inserted without any recalculation, a
 * test that relies on the stored totals of a card has to bring them up to date before loading.
 */
#include "assets/engine/asset_summaries.h"

#include "asset_fixture.h"
#include "data/mem_dataset.h"
#include "ledger/engine/maintenance_runs.h"

namespace crv::test {
namespace {

// Holds the six lists as members, so a test can read each of them by name after Load. The lists
// are defined once in SetUp and loaded as often as a test needs.
class AssetSummaries : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    // The columns of a list must exist before LoadAssetSummaries can fill it, so all six are
    // defined before any test body runs.
    DefineAssetBookList(book);
    DefineAssetValueCheckList(values);
    DefineDepreciationCheckList(depreciation);
    DefineFundCheckList(funds);
    DefineBoughtAssetList(bought);
    DefineSoldAssetList(sold);
    // The four accounts are those the default card of Owned names: asset 12-01-01, fund 13-01-01,
    // ordinary depreciation 66-01-01 and non-deductible depreciation 66-01-02.
    Exec("INSERT INTO SOTTOC (COD, DES, MASTRO, CONTO) VALUES ('12-01-01', 'IMPIANTI', '12', '01'), "
         "('13-01-01', 'F.DO AMM.TO IMPIANTI', '13', '01'), ('66-01-01', 'AMM.TO ORDINARIO', '66', '01'), "
         "('66-01-02', 'AMM.TO INDEDUCIBILE', '66', '01')");
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('12-01-01', 'IMPIANTI', 0), "
         "('13-01-01', 'F.DO AMM.TO IMPIANTI', 0), ('66-01-01', 'AMM.TO ORDINARIO', 0), "
         "('66-01-02', 'AMM.TO INDEDUCIBILE', 0), ('F-00007', 'VERDI SPA', 5), ('C-00003', 'ROSSI SRL', 4)");
    Exec("INSERT INTO FORNITO (COD, DES, KEYCONTO) VALUES ('00007', 'VERDI SPA', 'F-00007')");
    Exec("INSERT INTO CLIENTI (COD, DES, KEYCONTO) VALUES ('00003', 'ROSSI SRL', 'C-00003')");
    // The company's own account for non-deductible depreciation; the lists fall back on it for a
    // card whose AMMIND is empty.
    Company().MutableParacon().AMMIND = "66-01-02";
  }
  // Inserts a card that is owned (TITUTI 0), unsold, fully deductible and booked on the accounts
  // of SetUp. A test passes in more only what differs.
  void Owned(const QString& code, const char* category, const char* bought, double cost, QVariantMap more = {}) {
    QVariantMap c{{"DES", "BENE " + code}, {"CODGRP", "01"},  {"CODSET", "01"},  {"CODCAT", category},
                  {"DATACQ", bought},      {"NRPROT", 5},     {"TOTACQ", cost},  {"PERCDED", 100},
                  {"TITUTI", 0},           {"AMMANNO", 0},    {"ESCREG", 0},     {"TOTVEN", 0},
                  {"RIPTOTINC", 0},        {"RIPQUOTEAMM", 0}, {"RIPQUOTENOAMM", 0},
                  {"CONTOPATR", "12-01-01"}, {"AMMNOR", "66-01-01"}, {"AMMIND", "66-01-02"},
                  {"AMMFDONOR", "13-01-01"}};
    // Entries of more replace the defaults of the same name, so {"CONTOPATR", ""} takes the
    // account away from a card instead of leaving the default one.
    for (auto it = more.begin(); it != more.end(); ++it) c[it.key()] = it.value();
    Card(code, c);
  }
  // The defaults read fiscal year 2011 with the live balances and keep the assets that have no
  // residual value left.
  Outcome Load(int year = 2011, bool saved = false, bool withoutResidualZero = false) {
    AssetSummaryChoice c;
    c.year = year;
    c.savedBalances = saved;
    c.withoutResidualZero = withoutResidualZero;
    return LoadAssetSummaries(Company(), nullptr, c, {&book, &values, &depreciation, &funds, &bought, &sold},
                              RunProgress());
  }
  // The rows of a list as "field=value" of the given fields, "|" between rows.
  static QString Rows(TMemDataSet& list, QStringList fields) {
    // This overload hides the Rows(code) of AssetTest within this class, so the tests here compare
    // list rows and not database rows.
    QStringList rows;
    for (list.First(); !list.Eof(); list.Next()) {
      QStringList cells;
      for (const QString& f : fields) {
        TField* field = list.FieldByName(f);
        // Amounts are fixed to two decimals so the expected text does not depend on how a double
        // prints; an empty text field leaves only its separating blank, hence the runs of blanks
        // in the expected strings.
        cells << (field->DataType() == ftFloat ? QString::number(field->AsFloat(), 'f', 2) : field->AsString());
      }
      rows << cells.join(" ");
    }
    return rows.join(" | ");
  }
  // The cross-check headers: account and verdict.
  static QString Verdicts(TMemDataSet& list) {
    QStringList out;
    // Rows with an empty OKERR are skipped. The verdict stands on one row per account, so the
    // result has one entry for each account checked, in list order.
    for (list.First(); !list.Eof(); list.Next())
      if (!list.FieldByName("OKERR")->AsString().isEmpty())
        out << list.FieldByName("CONTO")->AsString() + " " + list.FieldByName("OKERR")->AsString();
    return out.join(", ");
  }
  void Balance(const QString& key, double debit, double credit) {
    // Writes the live balance of an account. The year is not part of the row, which is why saved
    // balances of past years go into SALDIFISC instead.
    Exec("INSERT INTO SALDI (KEYCONTO, TIPOCONTO, DAREFISC, AVEREFISC) VALUES (?, 0, ?, ?)", {key, debit, credit});
  }

  TMemDataSet book, values, depreciation, funds, bought, sold;
};

TEST_F(AssetSummaries, TheBookGroupsByCategoryWithTheTotals) {
  // Expected figures for 0001: cost 1000 less the 100 of 2010 leaves 900, and the zero quota of
  // 2011 changes nothing but still gets a line.
  Owned("0001", "02", "2010-03-01", 1000, {{"NOTE", "REPARTO 2"}, {"CODFOR", "00007"}});
  Row("0001", "2010", 0, "1", 100);
  Row("0001", "2011", 0, "1", 0);  // shown though zero
  // The sale of 0002 writes off its residual: 500 less quotas of 100 + 20 leaves 380, and the sale
  // then brings the value down to 120, equal to the fund, with a residual of 0.
  Owned("0002", "03", "2011-05-01", 500,
        {{"TOTVEN", 450}, {"DATVEN", "2011-12-01"}, {"NRDOCVEN", "88"}, {"PLUS", 50}, {"CODCLI", "00003"}});
  Row("0002", "2011", 0, "1", 100, 20);
  ASSERT_TRUE(Load());
  // TIPORIGA tells the rows apart: 1 opens a category, C is the card, D a detail, T the asset's
  // totals, S a blank row, 2 the category total, 3 the grand total and 4 the share of the year.
  // The grand total is 1000 + 120 = 1120 in value, 100 + 120 = 220 in fund and 900 in residual.
  EXPECT_EQ(Rows(book, {"TIPORIGA", "COD", "DES", "ANNO", "DESOPE", "VALBENE", "FDOAMM", "RESIDUO", "OKAUXINFO"}),
            "1 01-01-02    0.00 0.00 0.00  | "
            "C 0001  0001-BENE 0001 2010 Acquisto 1000.00 0.00 1000.00  | "
            "D   REPARTO 2 2010 amm.ord. 0.00 100.00 900.00 X | "
            "D   acq. il 01/03/2010 reg. al nr. prot.5 2011 amm.ord. 0.00 100.00 900.00 X | "
            "D   da VERDI SPA   0.00 0.00 0.00 X | "
            "T   » Totali .. 1000.00 100.00 900.00  | "
            "S           0.00 0.00 0.00  | "
            "2   » Tot. categoria 1000.00 100.00 900.00  | "
            "S           0.00 0.00 0.00  | "
            "1 01-01-03    0.00 0.00 0.00  | "
            "C 0002  0002-BENE 0002 2011 Acquisto 500.00 0.00 500.00  | "
            "D   acq. il 01/05/2011 reg. al nr. prot.5 2011 amm.ord. 0.00 120.00 380.00 X | "
            "D   bene ceduto il 01/12/2011 ft num. 88 2011 plus 120.00 120.00 0.00 Y | "
            "D   a ROSSI SRL   0.00 0.00 0.00 X | "
            "T   » Totali .. 120.00 120.00 0.00  | "
            "S           0.00 0.00 0.00  | "
            "2   » Tot. categoria 120.00 120.00 0.00  | "
            "4   » di cui es.2011 0.00 0.00 0.00  | "
            "S           0.00 0.00 0.00  | "
            "3   » Tot. generale 1120.00 220.00 900.00  | "
            "4   » di cui es.2011 0.00 0.00 0.00 ");

  // Without the assets depreciated to nothing, the sold one goes.
  ASSERT_TRUE(Load(2011, false, true));
  // Leaving 0002 out also takes away its 120 and the share-of-year row after the grand total, so
  // the last row is now the type 3 row with 1000.
  EXPECT_EQ(book.Locate("COD", "0002"), false);
  book.Last();
  EXPECT_EQ(book.FieldByName("TIPORIGA")->AsString(), "3");
  EXPECT_EQ(book.FieldByName("VALBENE")->AsFloat(), 1000.0);
}

TEST_F(AssetSummaries, ChecksAgainstBalancesThatMatchTheCardsSayOk) {
  // The card totals are worked so that each account agrees with one balance: 260 is the deductible
  // quotas of 2011 (200 + 60) and 30 the non-deductible one. The 100 of 2010 belongs to the fund
  // but not to the depreciation of the year.
  Owned("0001", "02", "2010-03-01", 1000);
  Row("0001", "2010", 0, "1", 100);
  Row("0001", "2011", 0, "1", 200, 30);
  Owned("0002", "02", "2011-02-01", 400, {{"RIPQUOTEAMM", 40}});
  Row("0002", "2011", 0, "1", 60);
  Owned("0003", "02", "2011-04-01", 300, {{"CONTOPATR", ""}, {"AMMIND", ""}});  // no booking account
  Owned("0004", "02", "2011-04-01", 800, {{"TITUTI", 1}, {"CONTOPATR", "12-01-01"}});
  // The rows above went in without touching the cards, so the funds are recalculated first to make
  // the stored totals follow them.
  ASSERT_TRUE(RecalculateAllAssetFunds(Company()));
  // The leased asset of 800 counts towards the account, while the 300 of 0003 does not, since that
  // card names no asset account.
  Balance("12-01-01", 1000 + 400 + 800, 0);
  Balance("66-01-01", 260, 0);
  Balance("66-01-02", 30, 0);
  // The fund takes both kinds of quota and the carried-over one: 100 for 2010, 200 + 30 for 2011,
  // then 40 carried over and 60 for asset 0002, 430 in all.
  Balance("13-01-01", 0, 100 + 230 + 40 + 60);
  ASSERT_TRUE(Load());
  // Assets without an account are gathered under "..", which has no balance to agree with and so
  // reports Err; the real account is still judged on its own.
  EXPECT_EQ(Verdicts(values), ".. Err, 12-01-01 ok");
  EXPECT_EQ(Verdicts(depreciation), "66-01-01 ok, 66-01-02 ok");
  EXPECT_EQ(Verdicts(funds), "13-01-01 ok");
  EXPECT_TRUE(values.Locate("CONTO", ".."));
  EXPECT_EQ(values.FieldByName("CONTO_DES")->AsString(), "* non riclassificati *");
  EXPECT_EQ(values.FieldByName("COD")->AsString(), "PRO-0003");
  // The code is prefixed by the kind of title: PRO- for an owned asset, LEA- for a leased one.
  EXPECT_TRUE(values.Locate("COD", "LEA-0004"));
  // The non-deductible section takes the company's account for an asset
  // without one.
  EXPECT_TRUE(depreciation.Locate("CONTO_DES", "* N O N    D E D U C I B I L I *"));
  // The account is shown only on the first row of its group. The leased 0004 has no row here, and
  // 0003 appears with zeros because it has no quotas.
  EXPECT_EQ(Rows(funds, {"CONTO", "COD", "TOTAMM", "TOTNOAMM", "TIPORIGA"}),
            "13-01-01 PRO-0001 300.00 30.00  | "
            " PRO-0002 100.00 0.00  | "
            " PRO-0003 0.00 0.00  | "
            "  400.00 30.00 T | "
            "  0.00 0.00 T");
}

// An opening entry counts as the previous balance whatever its day in the
// year, as the balances read it; the movements are the rest.
TEST_F(AssetSummaries, AnOpeningEntryOfAnyDayOfTheYearIsThePreviousBalance) {
  Owned("0001", "02", "2010-03-01", 1000);
  Owned("0002", "02", "2011-05-01", 300);
  // Only 2011 entries count: the openings of 600 and 400 make the previous balance of 1000, the
  // 300 is the movement, and the 999 opening of 2010 must not show up. The sum of 1300 equals the
  // cost of the two cards.
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, OKINI) VALUES "
       "(1, 1, '2011-01-01', '2011', '01', '12-01-01', 600, 0, -1), "
       "(2, 1, '2011-03-15', '2011', '03', '12-01-01', 400, 0, -1), "
       "(3, 1, '2011-05-01', '2011', '05', '12-01-01', 300, 0, 0), "
       "(4, 1, '2010-12-31', '2010', '12', '12-01-01', 999, 0, -1)");
  Balance("12-01-01", 1300, 0);
  ASSERT_TRUE(Load());
  ASSERT_TRUE(values.Locate("CONTO", "12-01-01"));
  EXPECT_EQ(values.FieldByName("SALDOPREC")->AsFloat(), 1000.0);
  EXPECT_EQ(values.FieldByName("DARE")->AsFloat(), 300.0);
  EXPECT_EQ(values.FieldByName("SALDO")->AsFloat(), 1300.0);
  EXPECT_EQ(values.FieldByName("OKERR")->AsString(), "ok");
}

TEST_F(AssetSummaries, APastYearReadsTheSavedBalances) {
  Owned("0001", "02", "2010-03-01", 1000);
  Row("0001", "2010", 0, "1", 100);
  Exec("INSERT INTO SALDIFISC (ANNO, KEYCONTO, TIPOCONTO, DAREFISC, AVEREFISC) VALUES "
       "('2010', '12-01-01', 0, 1000, 0), ('2009', '12-01-01', 0, 0, 0), ('2010', '13-01-01', 0, 0, 100)");
  // If the live 5 were read instead of the saved 1000, the verdict on 12-01-01 could not be ok.
  Balance("12-01-01", 5, 0);  // the live balance of the current year
  EXPECT_TRUE(AssetSummaryUsesSavedBalances(2010, 2011, false));
  EXPECT_FALSE(AssetSummaryUsesSavedBalances(2011, 2011, false));
  // The current year normally reads the live balances; the last argument asks for the saved ones
  // even then.
  EXPECT_TRUE(AssetSummaryUsesSavedBalances(2011, 2011, true));
  ASSERT_TRUE(Load(2010, true));
  EXPECT_TRUE(values.Locate("CONTO", "12-01-01"));
  EXPECT_EQ(values.FieldByName("SALDO")->AsFloat(), 1000.0);
  EXPECT_EQ(values.FieldByName("OKERR")->AsString(), "ok");
  EXPECT_TRUE(funds.Locate("CONTO", "13-01-01"));
  EXPECT_EQ(funds.FieldByName("OKERR")->AsString(), "ok");
}

TEST_F(AssetSummaries, BoughtAndSoldInTheYear) {
  Owned("0001", "02", "2011-03-01", 1000, {{"CODFOR", "00007"}, {"NRDOC", "55"}});
  Owned("0002", "02", "2011-06-01", 500);
  // Carries two document numbers, so the sold list shows 88 only if it reads NRDOCVEN and not the
  // purchase document 1.
  Owned("0003", "02", "2009-01-01", 700,
        {{"TOTVEN", 300}, {"DATVEN", "2011-09-09"}, {"CODCLI", "00003"}, {"NRDOC", "1"}, {"NRDOCVEN", "88"}});
  // A leased asset bought in the year stays out of the bought list, whose total is 1000 + 500 =
  // 1500.
  Owned("0004", "02", "2011-01-01", 900, {{"TITUTI", 1}});
  ASSERT_TRUE(Load());
  EXPECT_EQ(Rows(bought, {"COD", "DES", "TOTACQ", "DESFOR", "NRDOC"}),
            "0001 BENE 0001 1000.00 VERDI SPA 55 | 0002 BENE 0002 500.00   | "
            " Totale -> 1500.00  ");
  EXPECT_EQ(Rows(sold, {"COD", "TOTVEN", "DESCLI", "NRDOC"}), "0003 300.00 ROSSI SRL 88 |  300.00  ");
}

// The accepted range runs from 2000 to the current fiscal year, both ends included; an empty
// string means the year is accepted.
TEST_F(AssetSummaries, YearsOutsideTheBooksAreRefused) {
  EXPECT_EQ(AssetSummaryYearRefusal(1999, 2011), "Anno minore di 2000");
  EXPECT_EQ(AssetSummaryYearRefusal(2012, 2011), "Anno maggiore di esercizio fiscale corrente");
  EXPECT_EQ(AssetSummaryYearRefusal(2011, 2011), "");
  EXPECT_EQ(AssetSummaryYearRefusal(2000, 2011), "");
}

}  // namespace
}  // namespace crv::test
