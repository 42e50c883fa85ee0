// The sub-account editor's save: only the columns that differ are written.
#include <gtest/gtest.h>

#include "analysis/engine/sub_account_codes.h"
#include "analysis_fixture.h"

namespace crv::test {
namespace {

// The save is observed through triggers rather than by comparing values, so a column rewritten
// with the value it already had is still caught.
class SubAccountCodesTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CLASSE, CODFISC, RICAFISCIND, PERCIND, "
         "RICADARE, VAROP) VALUES ('30-02-01', '30', '02', '01', 'Consulenze', '0301', 'K240', 'K241', 50, "
         "'4.B.7', 'ABC')");
    // Every SET of a code column leaves its name here.
    Exec("CREATE TABLE WRITTEN (COL TEXT)");
    // SQLite fires UPDATE OF when the column is named in SET, whether or not its value changes.
    for (const char* c : {"DES", "CLASSE", "CODFISC", "RICAFISCIND", "PERCIND", "RICAPLURI", "RICACOMODO",
                          "RICACAPITALE", "RICADARE", "RICAAVERE", "VAROP", "VARDAT"})
      Exec(QString("CREATE TRIGGER written_%1 AFTER UPDATE OF %1 ON SOTTOC BEGIN INSERT INTO WRITTEN VALUES ('%1'); END")
               .arg(c));
  }
  QStringList Written() {
    QList<QVariantList> rows;
    EXPECT_TRUE(Db().Select("SELECT COL FROM WRITTEN ORDER BY rowid", {}, &rows));
    QStringList out;
    for (const QVariantList& r : rows) out << r[0].toString();
    return out;
  }
};

TEST_F(SubAccountCodesTest, OnlyTheChangedColumnsAreWritten) {
  SubAccountCodes codes;
  bool found = false;
  ASSERT_TRUE(ReadSubAccountCodes(Db(), "30-02-01", &codes, &found).Ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(codes.PERCIND, Currency::FromUnits(50));

  // Starts true, so the false expected below has to come from the call. The columns the insert
  // left out must not count as differences either.
  bool changed = true;
  ASSERT_TRUE(WriteChangedSubAccountCodes(Db(), codes, &changed).Ok());
  EXPECT_FALSE(changed);
  EXPECT_EQ(Written().join(","), "");

  // DES differs from the stored row, yet it must stay out of the update, as must VAROP.
  codes.DES = "Altro";  // never written
  codes.PERCIND = Currency::FromText("12,5");
  codes.RICACOMODO = "COM-05";
  ASSERT_TRUE(WriteChangedSubAccountCodes(Db(), codes, &changed).Ok());
  EXPECT_TRUE(changed);
  // The log is not emptied between saves; the first one left no entry, so these names come from
  // the second. They are sorted because the order of columns in the update does not matter.
  QStringList written = Written();
  written.sort();
  EXPECT_EQ(written.join(","), "PERCIND,RICACOMODO");
  EXPECT_EQ(Value("SELECT PERCIND FROM SOTTOC").toDouble(), 12.5);
  EXPECT_EQ(Value("SELECT DES || '/' || VAROP FROM SOTTOC").toString(), "Consulenze/ABC");

  bool again = false;
  ASSERT_TRUE(ReadSubAccountCodes(Db(), "30-02-01", &codes, &again).Ok());
  // The decimal comma survives the round trip: 12,5 is stored as the number 12.5 and read back as
  // the same amount.
  EXPECT_EQ(codes.PERCIND, Currency::FromText("12,5"));
}

// Reading an absent key is a success with found set to false, while writing to it is a failure, so
// a save cannot pass unnoticed when there is no row to update.
TEST_F(SubAccountCodesTest, AMissingSubAccountIsNotFound) {
  SubAccountCodes codes;
  bool found = true;
  ASSERT_TRUE(ReadSubAccountCodes(Db(), "99-99-99", &codes, &found).Ok());
  EXPECT_FALSE(found);
  codes.COD = "99-99-99";
  bool changed = false;
  EXPECT_FALSE(WriteChangedSubAccountCodes(Db(), codes, &changed).Ok());
}

}  // namespace
}  // namespace crv::test
