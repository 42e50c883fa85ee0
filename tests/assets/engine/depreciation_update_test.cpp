/*
 * Follows the yearly depreciation update from list to database. Load fills a list with the assets
 * depreciable in a year, a kind is chosen or figures are typed on its rows, and Write replaces the
 * year's rows of the listed assets and brings the card totals into line. The list is the only
 * thing carried between the steps, so edits made to it before Write are what gets stored. The
 * tests cover who is listed, how existing rows are summed, how quotas are split and capped, and
 * that a failed write changes nothing.
 */
#include "assets/engine/depreciation_update.h"

#include "asset_fixture.h"
#include "data/mem_dataset.h"
#include "ledger/engine/maintenance_runs.h"
#include "support/balanced_books.h"

namespace crv::test {
namespace {

// Wraps the three steps of the update, Load, ChooseKind and Write, around one list member; a test
// must call Load first, since the others work on the rows it left.
class DepreciationUpdate : public AssetTest {
 protected:
  // An owned asset in service from its purchase date, not sold.
  void Owned(const QString& code, const char* bought, double cost, double rate, QVariantMap more = {}) {
    // RESIDUO starts at the full cost even when a test adds rows later, because those rows are
    // inserted without updating the card.
    QVariantMap columns{{"DES", "BENE " + code}, {"DATACQ", bought}, {"DATINI", bought}, {"TOTACQ", cost},
                        {"PNOR", rate},           {"PANT", rate},     {"PRID", rate / 2}, {"PERCDED", 100},
                        {"TITUTI", 0},            {"AMMANNO", 0},     {"TOTVEN", 0},      {"TETTOMAX", 0},
                        {"CODCAT", "01"},         {"RIPTOTINC", 0},   {"RIPQUOTEAMM", 0}, {"RIPQUOTENOAMM", 0},
                        {"RESIDUO", cost}};
    for (auto it = more.begin(); it != more.end(); ++it) columns[it.key()] = it.value();
    Card(code, columns);
  }
  void Load(int year) {
    // Defines the list again on each call, so a test can load a second year or read back what it
    // has just written.
    DefineDepreciationList(list);
    const Outcome r = LoadDepreciationList(Company(), year, list);
    ASSERT_TRUE(r) << r.Message().toStdString();
  }
  QString Listed() {
    QStringList codes;
    for (list.First(); !list.Eof(); list.Next()) codes << list.FieldByName("COD")->AsString();
    // Leaves the list on its first row, so a test can read the first asset's fields right after
    // checking the codes.
    list.First();
    return codes.join(",");
  }
  // Every row of the list set to a kind and computed, as the operator's
  // choice does.
  void ChooseKind(int year, const QString& kind) {
    for (list.First(); !list.Eof(); list.Next()) {
      // The kind has to be posted before the computation, which works on the current row of the
      // list and takes the kind from there.
      list.Edit();
      list.FieldByName("TIPO")->SetAsString(kind);
      list.Post();
      ComputeListRowForKind(Company(), year, list);
    }
    list.First();
  }
  Outcome Write(int year) { return WriteDepreciationUpdate(Company(), year, list, RunProgress()); }
  Currency At(const char* code, const char* field) {
    // Moves the list to the asset, and the tests rely on it: a plain FieldByName after At reads
    // another field of that same asset.
    EXPECT_TRUE(list.Locate("COD", QString::fromLatin1(code))) << code;
    return list.FieldByName(field)->AsCurrency();
  }
  // Cards whose stored totals differ from their rows and carried-over values.
  QString CardsOutOfStep() {
    // Recomputes every stored total from the rows and the carried-over values. The outer join with
    // coalesce counts a card without rows as zero, and the 0.001 tolerance absorbs floating-point
    // noise while still catching a difference of one cent. No mismatch gives an empty string.
    return Value(
               "SELECT group_concat(COD) FROM (SELECT c.COD FROM CESPITINEW c LEFT JOIN (SELECT COD, total(INC) i, "
               "total(AMM) a, total(NOAMM) n FROM MOVCESPNEW GROUP BY COD) m ON m.COD = c.COD WHERE "
               "abs(c.TOTINC - (c.RIPTOTINC + coalesce(m.i, 0))) > 0.001 OR "
               "abs(c.VALBENE - (c.TOTACQ + c.RIPTOTINC + coalesce(m.i, 0))) > 0.001 OR "
               "abs(c.NOAMM - round((100 - c.PERCDED) * c.VALBENE / 100, 2)) > 0.001 OR "
               "abs(c.QUOTEAMM - (c.RIPQUOTEAMM + coalesce(m.a, 0) + coalesce(m.n, 0))) > 0.001 OR "
               "abs(c.QUOTENOAMM - (c.RIPQUOTENOAMM + coalesce(m.n, 0))) > 0.001 OR "
               "abs(c.RESIDUO - (c.VALBENE - c.QUOTEAMM)) > 0.001 ORDER BY c.COD)")
        .toString();
  }

  TMemDataSet list;
};

TEST_F(DepreciationUpdate, TheListHoldsTheOwnedAssetsDepreciableInTheYear) {
  Owned("0001", "2010-03-01", 1000, 20);
  // Bought on the last day of 2011, which still counts as within the year.
  Owned("0002", "2011-12-31", 1000, 20);
  Owned("0003", "2010-03-01", 1000, 20, {{"TITUTI", 1}});           // leased
  Owned("0004", "2010-03-01", 1000, 20, {{"AMMANNO", -1}});         // in full when bought
  Owned("0005", "2010-03-01", 1000, 20, {{"TOTVEN", 500}});         // sold
  Owned("0006", "2012-01-02", 1000, 20);                            // bought after
  Owned("0007", "2010-03-01", 1000, 20, {{"DATINI", QVariant()}});  // not in service
  Owned("0008", "2010-03-01", 1000, 20, {{"DATINI", "2012-01-01"}});
  // A card written with a purchase: the columns it never set are empty.
  Card("0009", {{"DES", "DA ACQUISTO"}, {"DATACQ", "2011-05-05"}, {"DATINI", "2011-05-05"}, {"TOTACQ", 500},
                {"TITUTI", 0}, {"PERCDED", 100}, {"RESIDUO", 500}});
  Load(2011);
  EXPECT_EQ(Listed(), "0001,0002,0009");
}

TEST_F(DepreciationUpdate, TheYearsRowsAreSummedWithoutIncreases) {
  Owned("0001", "2005-03-01", 1000, 10);
  // The two quota rows add up to 150 deductible and 15 non-deductible; the kind shown is the "2"
  // of row 0. The increase of 300 is no quota and stays out of both sums.
  Row("0001", "2007", 0, "2", 50, 5);
  Row("0001", "2007", -1, "1", 100, 10);
  Row("0001", "2007", 1, "6", 0, 0, 300);
  Owned("0002", "2005-03-01", 1000, 10);
  Row("0002", "2007", 1, "4", 70);
  Owned("0003", "2005-03-01", 1000, 10);
  Load(2007);
  ASSERT_EQ(Listed(), "0001,0002,0003");
  EXPECT_EQ(list.FieldByName("TIPO")->AsString(), "2");
  EXPECT_EQ(list.FieldByName("CALCDES")->AsString(), "AMM.TO ORD+ANTICIPATO");
  EXPECT_EQ(At("0001", "CALCAMM"), C(150));
  EXPECT_EQ(At("0001", "CALCNOAMM"), C(15));
  EXPECT_EQ(At("0002", "CALCAMM"), C(70));
  EXPECT_EQ(list.FieldByName("TIPO")->AsString(), "4");
  // An asset without rows in the year is listed all the same, with no quota and no kind, ready for
  // the operator's choice.
  EXPECT_EQ(At("0003", "CALCAMM"), Currency());
  EXPECT_EQ(list.FieldByName("TIPO")->AsString(), "");
  // The anticipated half of a kind "2" row is apart in the totals.
  const DepreciationTotals t = ListTotals(Company(), list);
  // The 150 of asset 0001 is halved into 75 anticipated and 75 ordinary, and the manual 70 of 0002
  // goes entirely to the ordinary total.
  EXPECT_EQ(t.AMMANT, C(75));
  EXPECT_EQ(t.AMMORD, C(75 + 70));
  EXPECT_EQ(t.NOAMM, C(15));
}

TEST_F(DepreciationUpdate, KindsAdmittedByYear) {
  // Kinds 1 to 7 are admitted, except that 2 stops with 2007; 0, 8 and an empty kind are refused
  // in any of the years tried.
  const struct {
    int year;
    const char* kind;
    QString refusal;
  } cases[] = {{2011, "1", ""},  {2011, "7", ""},    {2011, "6", ""}, {2011, "0", "Valore non ammesso"},
               {2011, "8", "Valore non ammesso"}, {2011, "", "Valore non ammesso"},
               {2007, "2", ""},  {2008, "2", kNoAnticipatedSince2008}, {2011, "2", kNoAnticipatedSince2008}};
  for (const auto& c : cases) EXPECT_EQ(DepreciationKindRefusal(c.year, c.kind), c.refusal) << c.year << c.kind;
}

TEST_F(DepreciationUpdate, TheUpdateRewritesTheListedAssetsOnly) {
  Owned("0001", "2010-03-01", 1000, 20);
  Row("0001", "2010", 0, "1", 100);
  // The wrong 999 must not count against the residual: the new quota is worked from the rows of
  // the other years, giving 1000 - 100 - 200 = 700.
  Row("0001", "2011", 0, "1", 999);
  Row("0001", "2011", 1, "4", 11);                                           // by hand: replaced too
  Owned("0002", "2009-03-01", 2000, 10, {{"RIPTOTINC", 200}, {"RIPQUOTEAMM", 300}, {"RIPQUOTENOAMM", 50}});
  Row("0002", "2011", 1, "6", 0, 0, 100, 12);                                // an increase: kept
  Owned("0003", "2010-03-01", 1000, 20, {{"TITUTI", 1}});
  Row("0003", "2011", 0, "1", 200);
  Owned("0004", "2010-03-01", 1000, 20, {{"TOTVEN", 500}, {"DATVEN", "2011-06-30"}});
  Row("0004", "2011", 0, "1", 100);
  Owned("0005", "2010-03-01", 1000, 20, {{"AMMANNO", -1}});
  Row("0005", "2011", 0, "5", 1000);
  Load(2011);
  ASSERT_EQ(Listed(), "0001,0002");
  ChooseKind(2011, "1");
  EXPECT_EQ(At("0001", "CALCAMM"), C(200));
  EXPECT_EQ(At("0001", "RESIDUO"), C(700));
  // 10 % of the cost with the increases carried over and of the year.
  EXPECT_EQ(At("0002", "CALCAMM"), C(230));
  ASSERT_TRUE(Write(2011));

  EXPECT_EQ(Rows("0001"), "2010/0 1 100.00 0.00 0.00 | 2011/0 1 200.00 0.00 0.00");
  // The new quota takes number 0 beside the increase, which keeps its number 1.
  EXPECT_EQ(Rows("0002"), "2011/0 1 230.00 0.00 0.00 | 2011/1 6 0.00 0.00 100.00");
  EXPECT_EQ(Rows("0003"), "2011/0 1 200.00 0.00 0.00");
  EXPECT_EQ(Rows("0004"), "2011/0 1 100.00 0.00 0.00");
  EXPECT_EQ(Rows("0005"), "2011/0 5 1000.00 0.00 0.00");
  // Rows written by the update carry OKAUTOCREATE -1, which sets them apart from rows added by
  // hand.
  EXPECT_EQ(Value("SELECT group_concat(DES || ' ' || PERC || ' ' || OKSTP || ' ' || OKAUTOCREATE) FROM MOVCESPNEW "
                  "WHERE COD = '0001' AND ANNO = '2011'")
                .toString(),
            "AMM.TO ORDINARIO 20.0 0 -1");
  EXPECT_EQ(CardsOutOfStep(), "") << "every card's totals follow its rows";

  // Read again, the list shows what was written.
  Load(2011);
  EXPECT_EQ(At("0001", "CALCAMM"), C(200));
  EXPECT_EQ(list.FieldByName("TIPO")->AsString(), "1");
  EXPECT_EQ(list.FieldByName("RESIDUO")->AsCurrency(), C(700));
  EXPECT_EQ(At("0002", "CALCAMM"), C(230));
  EXPECT_EQ(list.FieldByName("CALCDES")->AsString(), "AMM.TO ORDINARIO");
}

TEST_F(DepreciationUpdate, KindTwoIsSplitIntoAnAnticipatedAndAnOrdinaryRow) {
  Owned("0001", "2005-03-01", 100000, 15);
  Owned("0002", "2005-03-01", 1000, 15);
  Row("0002", "2007", 0, "1", 150);
  Owned("0003", "2005-03-01", 1000, 15);
  Load(2007);
  // The operator types the quota of the first asset and a manual rate of
  // nothing on the third; the second gets no kind.
  ASSERT_TRUE(list.Locate("COD", "0001"));
  // The figures are posted without ComputeListRowForKind, which would work them out anew and lose
  // what the operator typed.
  list.Edit();
  list.FieldByName("TIPO")->SetAsString("2");
  list.FieldByName("CALCPERC")->SetAsFloat(30.01);
  // An odd number of cents, so the halves cannot be equal: the ordinary row takes the extra cent,
  // 2000.02 against 2000.01, and likewise 0.02 against 0.01 for the non-deductible part and 15.01
  // against 15.0 for the rate.
  list.FieldByName("CALCAMM")->SetAsCurrency(C(4000.03));
  list.FieldByName("CALCNOAMM")->SetAsCurrency(C(0.03));
  list.Post();
  ASSERT_TRUE(list.Locate("COD", "0002"));
  list.Edit();
  list.FieldByName("TIPO")->SetAsString("");
  list.Post();
  ASSERT_TRUE(list.Locate("COD", "0003"));
  list.Edit();
  list.FieldByName("TIPO")->SetAsString("4");
  list.FieldByName("CALCDES")->SetAsString("MANUALE");
  list.Post();
  const DepreciationTotals t = ListTotals(Company(), list);
  // The 150 of asset 0002 still counts as ordinary here although its kind was cleared; only
  // writing removes it.
  EXPECT_EQ(t.AMMORD, C(2000.02 + 150));
  EXPECT_EQ(t.AMMANT, C(2000.01));
  ASSERT_TRUE(Write(2007));
  // Row -1 holds the ordinary half as kind 1 and row 0 the anticipated half as kind 2.
  EXPECT_EQ(Rows("0001"), "2007/-1 1 2000.02 0.02 0.00 | 2007/0 2 2000.01 0.01 0.00");
  EXPECT_EQ(Value("SELECT group_concat(DES || ' ' || PERC, ', ') FROM (SELECT * FROM MOVCESPNEW WHERE COD = '0001' "
                  "ORDER BY NRIG)")
                .toString(),
            "AMM.TO ORDINARIO 15.01, AMM.TO ANTICIPATO 15.0");
  EXPECT_EQ(Rows("0002"), "") << "an asset left without a kind loses the year's rows";
  EXPECT_EQ(Rows("0003"), "2007/0 4 0.00 0.00 0.00") << "a manual row is written without quotas";
  Load(2007);
  // Loading adds the two halves back together, so the split loses no cent.
  EXPECT_EQ(At("0001", "CALCAMM"), C(4000.03));
  EXPECT_EQ(list.FieldByName("TIPO")->AsString(), "2");
}

// A car of 30,000.00 with a deductible cap of 18,075.99 at 40 %: over its
// life its deductible quotas add up to 40 % of the cap, and it is still
// depreciated down to nothing.
TEST_F(DepreciationUpdate, ACappedCarEndsAtNothingWithItsDeductibleShareOfTheCap) {
  Owned("0001", "2011-01-10", 30000, 25, {{"PERCDED", 40}, {"TETTOMAX", 18075.99}, {"NOAMM", 18000}});
  QStringList deductible;
  for (int year = 2011; year <= 2016; ++year) {
    // Each year is loaded after the previous one was written, because the residual and the
    // deductible part already taken come from the earlier rows.
    Load(year);
    ASSERT_EQ(Listed(), "0001") << year;
    ChooseKind(year, "1");
    ASSERT_TRUE(Write(year));
    deductible << Value("SELECT printf('%.2f', total(AMM)) FROM MOVCESPNEW WHERE ANNO = ?", {QString::number(year)})
                      .toString();
  }
  // The deductible share is 18075.99 x 40 % = 7230.40. A full year gives 25 % of it, 1807.60, and
  // the first year half of that, 903.80. After 2014 there is 6326.60 taken, so 2015 gets only the
  // last 903.80 and 2016 nothing.
  EXPECT_EQ(deductible.join(" "), "903.80 1807.60 1807.60 1807.60 903.80 0.00");
  EXPECT_EQ(Value("SELECT printf('%.2f', total(AMM)) FROM MOVCESPNEW").toString(), "7230.40");
  EXPECT_EQ(Value("SELECT printf('%.2f', RESIDUO) || ' ' || printf('%.2f', QUOTEAMM) FROM CESPITINEW").toString(),
            "0.00 30000.00");
}

TEST_F(DepreciationUpdate, ARowThatCannotBeWrittenLeavesEverythingAsItWas) {
  for (const char* code : {"0001", "0002", "0003"}) {
    Owned(code, "2010-03-01", 1000, 20);
    Row(code, "2011", 0, "1", 150);
  }
  // Totals that disagree with the rows, whose quota is 150, so that a card recalculated and not
  // put back would show up as a difference.
  Exec("UPDATE CESPITINEW SET QUOTEAMM = 123, RESIDUO = 877");
  Load(2011);
  ChooseKind(2011, "1");
  // Taken after the list was loaded and computed, so only the effect of Write is compared.
  const QStringList before = DumpTable(Db(), "MOVCESPNEW") + DumpTable(Db(), "CESPITINEW");
  Exec("CREATE TABLE written (n INTEGER)");
  Exec("INSERT INTO written VALUES (0)");
  // The first insert goes through and the second is aborted. In SQLite, ABORT undoes only the
  // failing statement, so the earlier deletions and the first new row disappear only if the whole
  // update is rolled back.
  Exec("CREATE TRIGGER refuse_second BEFORE INSERT ON MOVCESPNEW BEGIN UPDATE written SET n = n + 1; "
       "SELECT RAISE(ABORT, 'disco pieno') WHERE (SELECT n FROM written) = 2; END");
  const Outcome r = Write(2011);
  EXPECT_FALSE(r);
  // The database's own message must reach the caller, so the operator learns why nothing was
  // written.
  EXPECT_TRUE(r.Message().contains("disco pieno")) << r.Message().toStdString();
  EXPECT_EQ(DumpTable(Db(), "MOVCESPNEW") + DumpTable(Db(), "CESPITINEW"), before);
}

}  // namespace
}  // namespace crv::test
