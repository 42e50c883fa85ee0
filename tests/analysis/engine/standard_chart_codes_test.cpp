// The codes the standard chart of accounts carries into every new company
// obey the rules against the sample tables of a new installation.
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "common/company_paths.h"
#include "data/schema/standard_company.h"
#include "ledger/engine/reclassification_codes.h"

namespace crv::test {
namespace {

using StandardChartCodesTest = AnalysisTest;

// The chart is written to disk and read back through its own connection, while the rules and
// reference tables come from the fixture's shared tables. A code renamed or dropped on either side
// fails here.
TEST_F(StandardChartCodesTest, EveryCodeExistsAndIsAccepted) {
  QString code, error;
  ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &code, &error)) << error.toStdString();
  TMAdoConnection standard;
  ASSERT_TRUE(standard.Open(GetCompanyDatabasePath(code)));
  QList<QVariantList> rows;
  ASSERT_TRUE(standard.Select("SELECT COD, IFNULL(CODFISC, ''), IFNULL(RICADARE, ''), IFNULL(RICAAVERE, ''), "
                          "IFNULL(RICACOMODO, ''), IFNULL(RICACAPITALE, ''), IFNULL(CLASSE, '') FROM SOTTOC",
                          {}, &rows));
  // Without a floor, an empty chart would skip the loop and the test would pass with nothing
  // checked.
  ASSERT_GT(rows.size(), 100);
  int coded = 0;
  for (const QVariantList& r : rows) {
    const QString cod = r[0].toString();
    ReclassificationVerdict verdict;
    // The two empty arguments are RICAFISCIND and RICAPLURI, which the query does not read, so
    // only CODFISC and the two EU items are judged.
    ASSERT_TRUE(CheckReclassificationCodes(Tables(), {r[1].toString(), "", r[2].toString(), r[3].toString(), ""},
                                           &verdict)
                    .Ok());
    EXPECT_EQ(verdict.kind, ReclassificationVerdict::Accepted) << cod.toStdString() << " " << verdict.refusal.toStdString();
    // Each column is an index into the SELECT above, so the two must change together.
    const struct {
      int column;
      const char* table;
    } links[] = {{1, "FISC2007"}, {2, "RICAUEE"}, {3, "RICAUEE"}, {4, "RICACOMODO"}, {5, "RICACAPITALE"}, {6, "RICAECO"}};
    for (const auto& l : links) {
      const QString code = r[l.column].toString();
      if (code.isEmpty()) continue;
      // Acceptance alone is not enough: the rules give a missing code no group and let it through.
      EXPECT_TRUE(SharedCodeExists(Tables(), l.table, code)) << cod.toStdString() << ": " << code.toStdString();
    }
    coded += !r[2].toString().isEmpty();
  }
  EXPECT_GE(coded, rows.size() - 3) << "all but the closing accounts have an EU item";
}

}  // namespace
}  // namespace crv::test
