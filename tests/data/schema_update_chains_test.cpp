/*
 * Drives databases from their base schema to the current version through chains of steps, and
 * checks what happens when a step is refused, fails or runs on data already converted. An updater
 * takes a session, which maps aliases to connections, and an environment of callbacks for locks,
 * waiting and messages; it moves a version string forward as steps succeed. Tests stop a chain at
 * a chosen version by refusing the lock after a number of steps, or rewind the stored version to
 * run later steps again over prepared rows. The last tests run the chain itself with steps of
 * their own, to fix the order of lock, transaction, rollback and message.
 */
#include "data/ado_connection.h"
#include "data/schema/base_schemas.h"
#include "data/schema/installation.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/structure_routines.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/installation_fixture.h"

using namespace crv;

namespace {

// A company database made from the "1.0" template.
class SchemaCompanyChain : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("KV-0001.MDB");
    ASSERT_TRUE(CreateDatabaseFile(path, CompanyBaseSchema(), "1.0"));
    ASSERT_TRUE(db.Open(path));
    session.SetConnection(kAliasCompany, &db);
    env.companyCode = "0001";
    env.operatorCode = "SYS";
    // Failure texts are collected instead of shown, so a test can compare exactly what the
    // operator would read.
    env.notices.failure = [this](const QString& text) { failures << text; };
  }
  // Starts from the version stored in the database unless one is given, and returns the version
  // the updater left in the variable. Tests compare it with ReadSchemaVersion, since the two must
  // agree after a stop. A new updater is made on each call, so nothing but the database and the
  // environment carries over.
  QString Update(QString from = QString(), bool* changed = nullptr) {
    TDataUpdateCo updater(session, env);
    bool c = false;
    QString version = from.isEmpty() ? ReadSchemaVersion(db) : from;
    updater.UpdateDatabase(c, version);
    if (changed) *changed = c;
    return version;
  }
  QVariant Value(const QString& sql, const QVariantList& p = {}) { return db.SelectValue(sql, p); }
  // Moves back the stored version alone; tables and columns stay as they are. The steps run next
  // therefore meet a structure that already has their changes, and must pass over it while still
  // converting the data.
  void SetRel(const QString& rel) { ASSERT_TRUE(db.Execute("UPDATE VERSIONE SET REL=?", {rel})); }

  QTemporaryDir dir;
  QString path;
  TMAdoConnection db;
  SchemaSession session;
  UpdateEnvironment env;
  QStringList failures;  // what the operator is told
};

}  // namespace

TEST_F(SchemaCompanyChain, TemplateReachesTheCurrentVersionInOneOpening) {
  bool changed = false;
  EXPECT_EQ(Update(QString(), &changed), "6.8");
  EXPECT_TRUE(changed);
  EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
  EXPECT_EQ(ReadSchemaVersion(db), "6.8");
  for (const char* t : {"BILFISC", "ARCDOC", "PARAF24", "FLAGVALUE", "CESPITICAT", "NOTEFISC"})
    EXPECT_TRUE(session.TableExists(t)) << t;
  EXPECT_TRUE(session.FieldExists("CESPITINEW", "TOTNOSOGG"));
  // The journal lines' account index, once: at the head of the
  // account-and-date index.
  EXPECT_TRUE(session.IndexExists("MOVCON", "CONTODATA"));
  // These two would index the account alone, which CONTODATA already serves through its first
  // column.
  EXPECT_FALSE(session.IndexExists("MOVCON", "KEYCONTO2"));
  EXPECT_FALSE(session.IndexExists("MOVCON", "FASTKEYCONTO"));
  for (const auto& c : session.Columns("PARCFAT"))
    if (c.name == "PROFORMA") EXPECT_EQ(c.declaredType, "TEXT(1)");
  for (const auto& c : session.Columns("SOTTOC"))
    if (c.name == "RICAFISCIND") EXPECT_EQ(c.declaredType, "TEXT(7)");
  // At the target nothing runs and nothing changes.
  EXPECT_EQ(Update(QString(), &changed), "6.8");
  EXPECT_FALSE(changed);
}

TEST_F(SchemaCompanyChain, AnotherStationHoldingTheCompanyStopsTheUpdate) {
  env.lockCompany = [](const QString&, const QString&) { return false; };
  // Starts true so that the false checked below must have been written by the call.
  bool changed = true;
  EXPECT_EQ(Update(QString(), &changed), "1.0");
  EXPECT_FALSE(changed);
  EXPECT_EQ(failures,
            QStringList{"Tutti i terminali devono essere chiusi per eseguire l'aggiornamento."});
  EXPECT_EQ(ReadSchemaVersion(db), "1.0");
}

TEST_F(SchemaCompanyChain, AssetStatusIsRecodedOnceEvenWhenALaterStepStops) {
  ASSERT_EQ(Update(), "6.8");
  SetRel("3.4");
  // One row for each status the step may meet: four that are recoded, and 7, which has no rule.
  ASSERT_TRUE(db.Execute("INSERT INTO CESPITINEW (COD, OKCOM) VALUES ('0001',0),('0002',1),"
                         "('0003',2),('0004',3),('0005',7)"));
  // Exclusive access is refused from the second step on: 3.5 is done.
  int locks = 0;
  // The lock is asked for once at each step, so granting the first request and refusing the second
  // stops the chain between 3.5 and the next version.
  env.lockCompany = [&locks](const QString&, const QString&) { return ++locks == 1; };
  EXPECT_EQ(Update(), "3.5");
  EXPECT_EQ(ReadSchemaVersion(db), "3.5");  // stored with the step itself
  env.lockCompany = nullptr;
  EXPECT_EQ(Update(), "6.8");
  QList<QVariantList> rows;
  ASSERT_TRUE(db.Select("SELECT OKCOM FROM CESPITINEW ORDER BY COD", {}, &rows));
  QList<int> okcom;
  for (const auto& r : rows) okcom << r[0].toInt();
  // The recoding is 0 to 5, 1 to 2, 2 to 5 and 3 to 0, with 7 unchanged. Its results are also
  // among its inputs, so a second pass would turn the 2 and the 0 into 5 and give 5, 5, 5, 5, 7.
  // That is why the version has to be stored together with the step.
  EXPECT_EQ(okcom, (QList<int>{5, 2, 5, 0, 7}));
}

TEST_F(SchemaCompanyChain, FailedStepLeavesNothingBehind) {
  int steps = 0;
  // Six granted locks are six steps, from 1.0 to 1.6; the seventh request is refused.
  env.lockCompany = [&steps](const QString&, const QString&) { return ++steps <= 6; };
  ASSERT_EQ(Update(), "1.6");
  env.lockCompany = nullptr;
  // The step to 1.7 adds fields, creates ARCDOC, then converts the value
  // dates from NEWSCAD, which is missing: the whole step is undone.
  ASSERT_TRUE(db.Execute("INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA) VALUES (1,1,5,1)"));
  ASSERT_TRUE(db.Execute("DROP TABLE NEWSCAD"));
  EXPECT_EQ(Update(), "1.6");
  EXPECT_EQ(ReadSchemaVersion(db), "1.6");
  // The table and both fields were made before the conversion failed. SQLite rolls back CREATE
  // TABLE and ADD COLUMN like any row, provided that the whole step runs in one transaction.
  EXPECT_FALSE(session.TableExists("ARCDOC"));
  EXPECT_FALSE(session.FieldExists("PAGAME", "TIPORATESUC"));
  EXPECT_FALSE(session.FieldExists("NEWPAGRIG", "DATVAL"));
}

TEST_F(SchemaCompanyChain, ProformaFlagBecomesTextKeyedWithTheDocument) {
  int steps = 0;
  // Seventeen steps lead from 1.0 to 2.7, the last version where the flag is still a number.
  env.lockCompany = [&steps](const QString&, const QString&) { return ++steps <= 17; };
  ASSERT_EQ(Update(), "2.7");
  env.lockCompany = nullptr;
  // The same document under two flags: a key on IDDOC alone would lose or refuse one of these rows
  // during the conversion.
  ASSERT_TRUE(db.Execute("INSERT INTO PARCFAT (PROFORMA, IDDOC) VALUES (1, 10), (2, 10)"));
  EXPECT_EQ(Update(), "6.8");
  EXPECT_EQ(Value("SELECT typeof(PROFORMA) FROM PARCFAT WHERE IDDOC=10 LIMIT 1").toString(), "text");
  EXPECT_EQ(Value("SELECT count(*) FROM PARCFAT WHERE PROFORMA='2'").toInt(), 1);
  // The text '1' now clashes with the converted row, which shows that the key survived the rebuild
  // on both columns.
  EXPECT_FALSE(db.Execute("INSERT INTO PARCFAT (PROFORMA, IDDOC) VALUES ('1', 10)"));
  // Already text: the step passes unchanged.
  SetRel("2.7");
  EXPECT_EQ(Update(), "6.8");
  EXPECT_EQ(Value("SELECT count(*) FROM PARCFAT").toInt(), 2);
}

TEST_F(SchemaCompanyChain, ReclassificationCodesFollowTheRulesInOrder) {
  ASSERT_EQ(Update(), "6.8");
  ASSERT_TRUE(db.Execute(
      "INSERT INTO SOTTOC (COD, CODFISC, RICAFISCIND, PERCIND, RICAPLURI, RICADARE, RICAAVERE) VALUES "
      "('01','K299.07','K283',50,'',NULL,NULL), ('02','X1','',10,'PLU-20',NULL,NULL), "
      "('03','K250.1','K9',5,'','2.A.VII.14','2.A.VII.14'), ('04','K1','',5,'',NULL,NULL)"));
  // The rows were written at the current version; going back to 5.1 makes the later steps treat
  // them as old data.
  SetRel("5.1");
  EXPECT_EQ(Update(), "6.8");
  QList<QVariantList> rows;
  ASSERT_TRUE(db.Select("SELECT CODFISC, RICAFISCIND, PERCIND, RICAPLURI, RICADARE, RICAAVERE "
                        "FROM SOTTOC ORDER BY COD", {}, &rows));
  ASSERT_EQ(rows.size(), 4);
  // Row 01 had K299.07 with K283 as its indirect code: the main code becomes K280.1, and the
  // indirect code and its 50 per cent are cleared.
  EXPECT_EQ(rows[0][0].toString(), "K280.1");
  EXPECT_EQ(rows[0][1].toString(), "");
  EXPECT_EQ(rows[0][2].toDouble(), 0.0);
  // Row 02 gets its code from PLU-20, whatever the X1 it had, and the source field is then
  // emptied.
  EXPECT_EQ(rows[1][0].toString(), "K231.02");
  EXPECT_EQ(rows[1][3].toString(), "");
  // Row 03 has its own code renamed, and the same replacement made on both the debit and the
  // credit side.
  EXPECT_EQ(rows[2][0].toString(), "K250B");
  EXPECT_EQ(rows[2][4].toString(), "2.A.VII.99");
  EXPECT_EQ(rows[2][5].toString(), "2.A.VII.99");
  // Row 04 matches no rule, so its code and its percentage of 5 must come through untouched.
  EXPECT_EQ(rows[3][0].toString(), "K1");
  EXPECT_EQ(rows[3][2].toDouble(), 5.0);
}

TEST_F(SchemaCompanyChain, IndirectDepreciationAccountIsBoundNotSpliced) {
  ASSERT_EQ(Update(), "6.8");
  // Once C++ and SQL have read their escapes, the stored value is A"B'C. It has both kinds of
  // quote, so it would break a statement that had it pasted in between either.
  ASSERT_TRUE(db.Execute("INSERT INTO PARACON (COD, AMMIND) VALUES ('01', 'A\"B''C')"));
  ASSERT_TRUE(db.Execute("INSERT INTO CESPITINEW (COD) VALUES ('0001')"));
  // A step after 4.0 copies the account from PARACON to the assets, and the asset above was
  // inserted without one.
  SetRel("4.0");
  EXPECT_EQ(Update(), "6.8");
  EXPECT_EQ(Value("SELECT AMMIND FROM CESPITINEW").toString(), "A\"B'C");
}

TEST(SchemaGlobalChain, StepsSkipWhatIsThereAndAMissingRegistry) {
  QTemporaryDir dir;
  const QString path = dir.filePath("G.MDB");
  ASSERT_TRUE(CreateDatabaseFile(path, GlobalBaseSchema(), "1.0"));
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(path));
  // The column the first step adds is already there.
  ASSERT_TRUE(global.Execute("ALTER TABLE \"USER\" ADD COLUMN NOMENUFISC TEXT(1)"));
  // The value in NOCLOSEIVA is what the steps must carry over to NOOPENIVA, checked at the end.
  ASSERT_TRUE(global.Execute("INSERT INTO \"USER\" (COD, NOCLOSEIVA) VALUES ('SYS','X')"));
  SchemaSession session;
  // No connection is set for the registry alias: steps that concern the registry must pass without
  // one and leave no failure.
  session.SetConnection(kAliasGlobal, &global);
  UpdateEnvironment env;
  QStringList failures;
  env.notices.failure = [&](const QString& text) { failures << text; };
  TDataUpdateGlobal updater(session, env);
  bool changed = false;
  const QString v = UpdateDatabaseVersion(
      global, [&](bool& c, QString& ver) { updater.UpdateDatabase(c, ver); }, &changed);
  EXPECT_EQ(v, "1.6");
  EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
  EXPECT_EQ(global.SelectValue("SELECT NOOPENIVA FROM \"USER\"").toString(), "X");
}

TEST(SchemaUpdateProtocol, LockWaitIsPacedAndCancellable) {
  UpdateEnvironment env;
  int attempts = 0, polls = 0;
  QStringList waits;
  // The lock is never granted, so the wait can end only through cancelWait, which answers true at
  // its third call.
  env.tryAcquireNamedLock = [&](const QString&) { ++attempts; return false; };
  env.cancelWait = [&] { return ++polls >= 3; };
  env.notices.waitShow = [&](const QString& text) { waits << text; };
  env.lockPollMs = 20;
  bool ran = false;
  std::vector<SchemaStep> steps{{"1.0", "1.1", "t", 1, [&] { ran = true; return true; }}};
  // No database or session is given: the lock comes before the steps, and here no step is reached.
  ChainRun run;
  run.lockName = "UPDATEGLOBAL";
  run.environment = &env;
  bool changed = true;
  QString version = "1.0";
  RunSchemaChain(run, steps, changed, version);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(changed);
  EXPECT_EQ(version, "1.0");
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(attempts, 3);  // one at once, then one after each of the two uncancelled pauses
  // One message for the whole wait, not one for each attempt.
  EXPECT_EQ(waits, QStringList{"Aggiornamento archivi in corso da un altro posto di lavoro. Attendere ..."});
}

TEST(SchemaUpdateProtocol, ChainStopsAtTheFirstFailureAndTellsItAfterTheRollback) {
  QTemporaryDir dir;
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(dir.filePath("chain.db"), true));
  SchemaSession session;
  session.SetConnection(kAliasCompany, &db);
  UpdateEnvironment env;
  QStringList told;
  QList<bool> toldInTransaction;
  // Notes whether a transaction is open at the moment of each message, which can't be told once
  // the chain has returned.
  env.notices.failure = [&](const QString& text) {
    told << text;
    toldInTransaction << db.InTransaction();
  };
  std::vector<SchemaStep> steps{
      {"1.0", "1.1", "", 1, [&] { return db.Execute("CREATE TABLE T (COD TEXT)"); }},
      {"1.1", "1.2", "", 1,
       [&]() -> bool {
         EXPECT_TRUE(db.Execute("INSERT INTO T VALUES ('half')"));
         // Its result is ignored on purpose of the scene: the failure stays in the session as a
         // text, to be told along with the exception thrown next.
         session.CreateIndexIfMissing("T", "IX", "NOCOLUMN");
         throw std::runtime_error("rotto");
       }},
      {"1.2", "1.3", "", 1, [] { return true; }}};
  ChainRun run;
  run.database = &db;
  run.session = &session;
  run.environment = &env;
  bool changed = false;
  QString version = "1.0";
  RunSchemaChain(run, steps, changed, version);
  // True although the chain failed, because the step to 1.1 had already been completed and stays.
  EXPECT_TRUE(changed);
  EXPECT_EQ(version, "1.1");
  // The session's failure first, then the step's own; both once the step's
  // transaction was rolled back, so no box holds the write lock.
  EXPECT_EQ(told, QStringList({"Non è possibile creare l'indice IX per la tabella T", "rotto"}));
  EXPECT_EQ(toldInTransaction, QList<bool>({false, false}));
  // T comes from the first step, which stands; the row 'half' went with the rollback of the
  // second.
  EXPECT_EQ(db.SelectValue("SELECT count(*) FROM T").toInt(), 0);
  // No step starts from 9.9, so nothing runs, and changed must be set back from the true left by
  // the previous run.
  version = "9.9";
  RunSchemaChain(run, steps, changed, version);
  EXPECT_FALSE(changed);
}

TEST(SchemaFixture, CompaniesForOtherTestsAreAtTheCurrentVersion) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  const QString company = inst.AddCompany("0001", "ROSSI SNC");
  ASSERT_FALSE(company.isEmpty()) << inst.Error().toStdString();
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(company));
  // AddCompany has to bring the database up to date itself, since no update is run here.
  EXPECT_EQ(ReadSchemaVersion(db), "6.8");
  EXPECT_EQ(db.SelectValue("SELECT count(*) FROM SEZIONALI").toInt(), 2);
}
