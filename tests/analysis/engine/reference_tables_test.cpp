// Every reference table the analyses read from the shared tables, taken
// away in turn (renamed, or left without a column the analysis reads): the
// routine that reads it fails with the one message that names the table,
// never SQLite's text, and computes nothing from the others.
#include <gtest/gtest.h>

#include <functional>

#include "analysis/engine/basel_analysis.h"
#include "analysis/engine/eu_analysis.h"
#include "analysis/engine/fiscal_run.h"
#include "analysis/engine/reclassification_list.h"
#include "analysis/engine/reference_tables.h"
#include "analysis_fixture.h"

namespace crv::test {
namespace {

class ReferenceTablesTest : public AnalysisTest {
 public:
  Outcome Basel() {
    BaselTables t;
    const Outcome r = LoadBaselReferenceTables(Tables(), &t);
    if (!r) EXPECT_TRUE(t.balance.isEmpty() && t.basel.isEmpty() && t.analysis.isEmpty() && t.ratios.isEmpty());
    return r;
  }
  Outcome Eu() {
    EuAnalysisInputs in;
    in.year = 2011;
    EuAnalysis a;
    return LoadEuAnalysis(Company(), Tables(), in, {}, &a);
  }
  Outcome Fiscal() {
    FiscalRun run;
    if (Outcome r = PrepareFiscalRun(Tables(), 0, &run); !r) return r;
    FiscalRunOptions options;
    options.source = {"2011", false};
    return ComputeSimulation(Company(), Tables(), options, &run);
  }
  Outcome Codes() {
    ReclassificationCodeTables codes;
    return LoadReclassificationCodeTables(Tables(), &codes);
  }
};

TEST_F(ReferenceTablesTest, AMissingOrDamagedTableIsNamedAndStopsItsAnalysis) {
  struct Case {
    const char* table;
    std::function<Outcome(ReferenceTablesTest*)> run;
  };
  const Case cases[] = {
      {"BILANCIOUEE", &ReferenceTablesTest::Basel}, {"BASILEA01", &ReferenceTablesTest::Basel},
      {"BASILEA02", &ReferenceTablesTest::Basel},   {"BASILEA03", &ReferenceTablesTest::Basel},
      {"RICAUEE", &ReferenceTablesTest::Eu},        {"FISC2007", &ReferenceTablesTest::Fiscal},
      {"IRAP2010DIC", &ReferenceTablesTest::Fiscal}, {"RICAPLURI", &ReferenceTablesTest::Fiscal},
      {"RICACOMODO", &ReferenceTablesTest::Fiscal}, {"RICACAPITALE", &ReferenceTablesTest::Fiscal},
      {"RICAPARSET", &ReferenceTablesTest::Fiscal}, {"RICAECO", &ReferenceTablesTest::Codes},
  };
  for (const Case& c : cases) {
    const QString table = QString::fromLatin1(c.table);
    SCOPED_TRACE(c.table);
    ASSERT_TRUE(c.run(this).Ok()) << "whole tables first";
    // Missing: renamed away.
    Exec(Tables(), "ALTER TABLE " + table + " RENAME TO " + table + "_VECCHIA");
    Outcome r = c.run(this);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Message(), ReferenceTableMessage(table));
    // Damaged: a table of the name without the columns read.
    Exec(Tables(), "CREATE TABLE " + table + " (X TEXT)");
    r = c.run(this);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Message(), ReferenceTableMessage(table));
    Exec(Tables(), "DROP TABLE " + table);
    Exec(Tables(), "ALTER TABLE " + table + "_VECCHIA RENAME TO " + table);
  }
  // An emptied table is named as a missing one: an analysis of zeros
  // would say nothing of what is wrong.
  const Case emptied[] = {{"BILANCIOUEE", &ReferenceTablesTest::Basel},
                          {"BASILEA03", &ReferenceTablesTest::Basel},
                          {"RICAUEE", &ReferenceTablesTest::Eu}};
  for (const Case& c : emptied) {
    const QString table = QString::fromLatin1(c.table);
    SCOPED_TRACE(c.table);
    Exec(Tables(), "ALTER TABLE " + table + " RENAME TO " + table + "_VECCHIA");
    Exec(Tables(), "CREATE TABLE " + table + " AS SELECT * FROM " + table + "_VECCHIA WHERE 0");
    const Outcome r = c.run(this);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Message(), ReferenceTableMessage(table));
    Exec(Tables(), "DROP TABLE " + table);
    Exec(Tables(), "ALTER TABLE " + table + "_VECCHIA RENAME TO " + table);
  }
}

}  // namespace
}  // namespace crv::test
