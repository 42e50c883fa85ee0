// The company data module: its tables, line sets and document ids.
#include <gtest/gtest.h>

#include "data/ado_table.h"
#include "data/format_float.h"
#include "ledger/engine/data_corvela.h"
#include "posting_fixture.h"

namespace crv::test {
namespace {

using DataCorvelaTest = PostingTest;

// The module registers itself in the global DataCorvela while it lives and clears it when
// destroyed, which is why it sits in an inner block. The step callback has already run once when
// the constructor returns.
TEST_F(DataCorvelaTest, OpensInOrderAndNamesTheTableThatFails) {
  int steps = 0;
  {
    TDataCorvela module(Db(), [&steps] { ++steps; });
    EXPECT_EQ(DataCorvela, &module);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(module.TableOpen("MOVCON"));
    // In this mode OpenTables succeeds without opening CODIVA, and Table opens a table when it is
    // first asked for. An unknown name gives null.
    module.OpenTablesOnDemand = true;
    ASSERT_TRUE(module.OpenTables());
    EXPECT_FALSE(module.TableOpen("CODIVA"));
    EXPECT_EQ(steps, 1);
    // On demand: the first use opens it.
    ASSERT_NE(module.Table("SALDI"), nullptr);
    EXPECT_TRUE(module.TableOpen("SALDI"));
    EXPECT_EQ(module.Table("NOPE"), nullptr);

    // Without the on-demand mode the tables are opened in a fixed order up to the first failure.
    // The five before SALDICENTRO stay open and MASTRI, which comes after it, is not reached.
    module.OpenTablesOnDemand = false;
    Exec("ALTER TABLE SALDICENTRO RENAME TO SALDICENTRO_X");
    const Outcome r = module.OpenTables();
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.Message().startsWith("Impossibile aprire tabella SaldiCentro\r")) << r.Message().toStdString();
    // Something must follow the carriage return, so that the cause is shown along with the table's
    // name.
    EXPECT_GT(r.Message().size(), int(strlen("Impossibile aprire tabella SaldiCentro\r")));
    for (const char* opened : {"CODIVA", "RIGIVA", "MOVCON", "GIOCON", "DESCONTI"}) EXPECT_TRUE(module.TableOpen(opened));
    EXPECT_FALSE(module.TableOpen("MASTRI"));
    // Once the table is back, a second call must get past the tables still open from the failed
    // one.
    Exec("ALTER TABLE SALDICENTRO_X RENAME TO SALDICENTRO");
    ASSERT_TRUE(module.OpenTables());
    EXPECT_TRUE(module.TableOpen("MASTRI"));
    bool balancesClosed = false;
    // The balances window's table is not the module's own, so CloseTables has to close it through
    // this hook.
    module.CloseBalancesWindowTable = [&balancesClosed] { return balancesClosed = true; };
    ASSERT_TRUE(module.CloseTables());
    EXPECT_TRUE(balancesClosed);
    for (const auto& t : TDataCorvela::kTables) EXPECT_FALSE(module.TableOpen(t.table)) << t.table;
  }
  EXPECT_EQ(DataCorvela, nullptr);
}

TEST_F(DataCorvelaTest, LineSetsHaveTheirShape) {
  // The definitions need only a data set each, so a plain struct takes the place of the module and
  // no table is opened.
  struct {
    TMemDataSet tpMOVCON, tpRIGIVA;
  } module;
  DefineEntryLineSet(module.tpMOVCON);
  DefineVatLineSet(module.tpRIGIVA);
  EXPECT_TRUE(module.tpMOVCON.Active());
  EXPECT_EQ(module.tpMOVCON.FieldByName("KEYCONTO")->DisplayLabel, "Conto");
  EXPECT_EQ(module.tpMOVCON.FieldByName("KEYCONTO")->Size(), 8);
  EXPECT_TRUE(module.tpMOVCON.FieldByName("DESCONTO")->ReadOnly);
  EXPECT_FALSE(module.tpMOVCON.FieldByName("NRIG")->Visible);
  EXPECT_EQ(module.tpMOVCON.FieldByName("UNIPRO_DES")->DisplayLabel, "Unità produttiva");
  EXPECT_EQ(module.tpRIGIVA.FieldByName("CODIVA")->DisplayLabel, "CI");
  // Amounts keep the company's cents on screen; zero shows blank.
  const QString amount = module.tpRIGIVA.FieldByName("IMP")->DisplayFormat;
  EXPECT_EQ(FormatFloat(amount, 529.1), "529,10");
  EXPECT_EQ(FormatFloat(module.tpMOVCON.FieldByName("DARE")->DisplayFormat, 2934.1), "2.934,10");
  // Trimmed, because a format may show zero as blanks instead of an empty text.
  EXPECT_EQ(FormatFloat(amount, 0).trimmed(), "");
  EXPECT_FALSE(module.tpRIGIVA.FieldByName("PERCIVA")->Visible);
}

// An id already in the header is kept and a new one is drawn only when the field is null, so
// saving a document again does not renumber it.
TEST_F(DataCorvelaTest, EnsureIddoc) {
  TMemDataSet header;
  header.FieldDefs().Add("IDDOC", ftInteger);
  header.Open();
  header.Append();
  header.FieldByName("IDDOC")->SetAsInteger(41);
  bool stored = false;
  EXPECT_EQ(EnsureIddoc(Company(), header, "IDDOC", &stored), 41);
  EXPECT_TRUE(stored);
  EXPECT_EQ(Count("IDDOC"), 0);  // nothing drawn
  header.FieldByName("IDDOC")->Clear();
  const qint64 drawn = EnsureIddoc(Company(), header, "IDDOC", &stored);
  EXPECT_GT(drawn, 0);
  EXPECT_TRUE(stored);
  EXPECT_EQ(header.FieldByName("IDDOC")->AsLargeInt(), drawn);
  // Without the column: an id all the same, not kept anywhere.
  TMemDataSet other;
  other.FieldDefs().Add("COD", ftString, 4);
  other.Open();
  other.Append();
  // Ids grow, so this one must exceed the last drawn. The flag was true from the call before and
  // has to be set back to false.
  EXPECT_GT(EnsureIddoc(Company(), other, "IDDOC", &stored), drawn);
  EXPECT_FALSE(stored);
}

}  // namespace
}  // namespace crv::test
