// A definitive print on a multi-company book writes into two databases: the
// marks and progressives into the company's, the book's row into the
// office-wide one. They are one unit: a write or a commit refused by either
// database, or a workstation killed in the middle of the commit, leaves
// both as they were or both complete.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "data/ado_connection.h"
#include "printing/tools/journal_book_print.h"
#include "support/company_context_fixture.h"
#include "support/database_dump.h"
#include "support/stuck_bound.h"

namespace crv {
namespace {

class BookStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    ASSERT_TRUE(global.Open(company.Installation().GlobalDatabase())) << global.LastError().toStdString();
    Exec(global, "INSERT INTO MULTIAZ (COD, DES, TOTPAG, TOTUTI) VALUES ('L1', 'LIBRO GIORNALE', 500, 100)");
    for (int id = 1; id <= 3; ++id)
      Exec(company.Db(), "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, OKBOLL) VALUES (?, '2011-01-10', 'SCRITTURA', 0)",
           {id});
    company.Context().MutableParacon().OKMULTIAZ = true;
  }

  static void Exec(TMAdoConnection& db, const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(db.Execute(sql, params)) << sql.toStdString() << ": " << db.LastError().toStdString();
  }

  Outcome Store() { return test::StoreJournalOnBook(company.Context(), company.Db(), &global); }

  // What a stored print leaves in each database.
  void ExpectStored() {
    EXPECT_EQ(company.Db().SelectValue("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1").toInt(), 3);
    EXPECT_EQ(company.Db()
                  .SelectValue("SELECT STPNRPAG || ' ' || STPNRDOC FROM PROGSEZ WHERE CODATT = '*' AND TIPOREG = '5'")
                  .toString(),
              "15 9");
    EXPECT_EQ(global.SelectValue("SELECT UTIPAG1 || '-' || UTIPAG2 || ' ' || STPPAG1 || '-' || STPPAG2 FROM "
                                 "MOVMULTIAZ WHERE COD = 'L1'")
                  .toString(),
              "101-103 13-15");
    EXPECT_EQ(global.SelectValue("SELECT TOTUTI FROM MULTIAZ WHERE COD = 'L1'").toInt(), 103);
  }

  test::CompanyContextFixture company;
  TMAdoConnection global;
};

TEST_F(BookStoreTest, AWriteOrACommitRefusedByEitherDatabaseLeavesBothAsTheyWere) {
  // A trigger refuses the write; a deferred reference that no row satisfies
  // lets every write through and refuses the commit.
  const QString refuse = "CREATE TRIGGER crv_fault BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'rifiutato'); END";
  const QString dangle = "CREATE TRIGGER crv_fault AFTER INSERT ON %1 BEGIN INSERT INTO crv_child VALUES (1); END";
  struct Case {
    const char* name;
    bool inGlobal;
    QString fault;
    const char* table;
  } cases[] = {
      {"the company's write", false, refuse, "PROGSEZ"},
      {"the book's write", true, refuse, "MOVMULTIAZ"},
      {"the company's commit", false, dangle, "PROGSEZ"},
      {"the book's commit", true, dangle, "MOVMULTIAZ"},
  };
  for (TMAdoConnection* db : {&company.Db(), &global}) {
    Exec(*db, "CREATE TABLE crv_parent (ID INTEGER PRIMARY KEY)");
    Exec(*db, "CREATE TABLE crv_child (PID INTEGER REFERENCES crv_parent(ID) DEFERRABLE INITIALLY DEFERRED)");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMAdoConnection& faulty = c.inGlobal ? global : company.Db();
    Exec(faulty, c.fault.arg(c.table));
    const QString companyBefore = test::DatabaseDump(company.Db()), globalBefore = test::DatabaseDump(global);
    EXPECT_FALSE(Store());
    EXPECT_EQ(test::DatabaseDump(company.Db()), companyBefore);
    EXPECT_EQ(test::DatabaseDump(global), globalBefore);
    EXPECT_FALSE(company.Db().InTransaction());
    Exec(faulty, "DROP TRIGGER crv_fault");
  }
  const Outcome stored = Store();
  ASSERT_TRUE(stored) << stored.Message().toStdString();
  ExpectStored();
  // Nothing of the book's database stays attached to the company's.
  QList<QVariantList> attached;
  ASSERT_TRUE(company.Db().Select("PRAGMA database_list", {}, &attached));
  EXPECT_EQ(attached.size(), 1);
}

TEST_F(BookStoreTest, AWorkstationKilledInTheMiddleOfTheCommitLeavesBothAsTheyWereOrBothComplete) {
  const QString companyBefore = test::DatabaseDump(company.Db()), globalBefore = test::DatabaseDump(global);
  const QString path = company.DatabasePath(), globalPath = company.Installation().GlobalDatabase();
  struct Case {
    const char* moment;
    bool complete;
  } cases[] = {{"begun", false}, {"written", false}, {"finished", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    QProcess station;
    station.start(CRV_BOOK_STATION_PATH, {path, globalPath, c.moment});
    ASSERT_TRUE(station.waitForFinished(test::kStuckMs));
    ASSERT_EQ(station.exitStatus(), QProcess::CrashExit) << station.readAllStandardError().toStdString();
    // Killed with its transaction's journal still there: the next reader
    // finds it and settles both files.
    EXPECT_TRUE(QFile::exists(path + "-journal"));
    if (c.complete) {
      ExpectStored();
    } else {
      EXPECT_EQ(test::DatabaseDump(company.Db()), companyBefore);
      EXPECT_EQ(test::DatabaseDump(global), globalBefore);
    }
    EXPECT_EQ(company.Db().SelectValue("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(global.SelectValue("PRAGMA integrity_check").toString(), "ok");
  }
}

}  // namespace
}  // namespace crv
