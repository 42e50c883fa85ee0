#include "data/ado_connection.h"
#include "data/held_rows.h"
#include "data/schema/base_schemas.h"
#include "data/schema/installation.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/structure_routines.h"
#include "data/schema/update_protocol.h"
#include "data/schema/upkeep_indexes.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "support/installation_fixture.h"

using namespace crv;

namespace {

QStringList Present(const SchemaSession& session, const std::vector<UpkeepIndex>& indexes) {
  QStringList names;
  for (const UpkeepIndex& ix : indexes)
    if (session.IndexExists(ix.target, ix.name)) names << ix.name;
  return names;
}

QStringList AllNames(const std::vector<UpkeepIndex>& indexes) {
  QStringList names;
  for (const UpkeepIndex& ix : indexes) names << ix.name;
  return names;
}

TEST(UpkeepIndexes, AFreshInstallationHasThem) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(inst.GlobalDatabase()));
  SchemaSession session;
  session.SetConnection(kAliasGlobal, &global);
  EXPECT_EQ(Present(session, GlobalUpkeepIndexes()), AllNames(GlobalUpkeepIndexes()));
}

// A global database of an earlier release, at the current version but
// without the indexes, gets them at its next update, keeps its version and
// its access history.
TEST(UpkeepIndexes, AnEarlierDatabaseGetsThemWithoutANewVersion) {
  QTemporaryDir dir;
  const QString path = dir.filePath("GLOBAL.MDB");
  ASSERT_TRUE(CreateDatabaseFile(path, GlobalBaseSchema(), "1.0"));
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(path));
  SchemaSession session;
  session.SetConnection(kAliasGlobal, &global);
  auto update = [&](bool* changed) {
    TDataUpdateGlobal updater(session);
    return UpdateDatabaseVersion(global, [&](bool& c, QString& v) { updater.UpdateDatabase(c, v); }, changed);
  };
  ASSERT_EQ(update(nullptr), GlobalSchemaVersion);
  for (const UpkeepIndex& ix : GlobalUpkeepIndexes()) ASSERT_TRUE(session.DropIndexIfPresent(ix.target, ix.name));
  ASSERT_TRUE(global.Execute("INSERT INTO LASDITTE (CODOP, CODDITTA, DATACC) VALUES ('SYS', '0001', '2011-03-01 09:00:00')"));
  ASSERT_TRUE(HasMissingIndexes(session, GlobalUpkeepIndexes()));

  bool changed = true;
  EXPECT_EQ(update(&changed), GlobalSchemaVersion);
  EXPECT_FALSE(changed);
  EXPECT_EQ(Present(session, GlobalUpkeepIndexes()), AllNames(GlobalUpkeepIndexes()));
  EXPECT_FALSE(HasMissingIndexes(session, GlobalUpkeepIndexes()));
  EXPECT_EQ(global.SelectValue("SELECT COUNT(*) FROM LASDITTE").toInt(), 1);
  // The operator's latest accesses are read through them, newest first.
  QList<QVariantList> plan;
  ASSERT_TRUE(global.Select("EXPLAIN QUERY PLAN SELECT CODDITTA FROM LASDITTE WHERE CODOP = ? "
                            "ORDER BY DATACC DESC LIMIT 15",
                            {QStringLiteral("SYS")}, &plan));
  QString details;
  for (const QVariantList& row : plan) details += row.value(3).toString() + "; ";
  EXPECT_TRUE(details.contains("LASDITTE_CODOPDATACC")) << details.toStdString();
  EXPECT_FALSE(details.contains("TEMP B-TREE")) << details.toStdString();
}

// Every company database has the posting and inquiry indexes from its own
// update: a new one, and one of an earlier release at the current version
// that lacks them, which keeps its version.
TEST(UpkeepIndexes, ACompanyGetsThemFromItsUpdate) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  QTemporaryDir dir;
  const QString path = dir.filePath("KV-0001.MDB");
  ASSERT_TRUE(CreateDatabaseFile(path, CompanyBaseSchema(), "1.0"));
  QString error;
  ASSERT_TRUE(UpdateCompanyDatabase(path, "0001", &error)) << error.toStdString();
  TMAdoConnection company;
  ASSERT_TRUE(company.Open(path));
  SchemaSession session;
  session.SetConnection(kAliasCompany, &company);
  EXPECT_EQ(Present(session, CompanyUpkeepIndexes()), AllNames(CompanyUpkeepIndexes()));

  for (const UpkeepIndex& ix : CompanyUpkeepIndexes()) ASSERT_TRUE(session.DropIndexIfPresent(ix.target, ix.name));
  company.Close();
  ASSERT_TRUE(UpdateCompanyDatabase(path, "0001", &error)) << error.toStdString();
  ASSERT_TRUE(company.Open(path));
  EXPECT_EQ(Present(session, CompanyUpkeepIndexes()), AllNames(CompanyUpkeepIndexes()));
  EXPECT_EQ(ReadSchemaVersion(company), CompanySchemaVersion);
  // An account's lines of a period are read through the account-and-date index.
  QList<QVariantList> plan;
  ASSERT_TRUE(company.Select("EXPLAIN QUERY PLAN SELECT DARE FROM MOVCON WHERE KEYCONTO = ? AND DATREG >= ? "
                             "ORDER BY DATREG",
                             {QStringLiteral("05-01-01"), QStringLiteral("2011-01-01")}, &plan));
  QString details;
  for (const QVariantList& row : plan) details += row.value(3).toString() + "; ";
  EXPECT_TRUE(details.contains("MOVCON_CONTODATA")) << details.toStdString();
}

// Index names of a table, each with its columns, from SQLite's own lists.
QStringList IndexColumns(TMAdoConnection& db, const QString& table) {
  QList<QVariantList> indexes;
  EXPECT_TRUE(db.Select("SELECT name FROM pragma_index_list(?) ORDER BY name", {table}, &indexes));
  QStringList out;
  for (const QVariantList& ix : indexes) {
    QList<QVariantList> columns;
    EXPECT_TRUE(db.Select("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {ix.value(0)}, &columns));
    QStringList names;
    for (const QVariantList& c : columns) names << c.value(0).toString();
    out << ix.value(0).toString() + "(" + names.join(',') + ")";
  }
  return out;
}

// A company brought to the current version indexes the journal lines by
// account once, at the head of the account-and-date index, and its VAT
// documents by registration date once: each further index is one more
// page written at a random place for every line posted.
TEST(RepeatedIndexes, ACurrentCompanyIndexesAccountAndDateOnce) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  TMAdoConnection company;
  ASSERT_TRUE(company.Open(inst.AddCompany("0001", "ROSSI SRL")));
  const QStringList lines = IndexColumns(company, "MOVCON");
  EXPECT_EQ(lines.filter(QRegularExpression(R"(\(KEYCONTO[,)])")),
            QStringList{"MOVCON_CONTODATA(KEYCONTO,DATREG,IDDOC,IDRIG)"})
      << lines.join(' ').toStdString();
  const QStringList documents = IndexColumns(company, "MOVIVA");
  EXPECT_EQ(documents.filter(QRegularExpression(R"(\(DATREG\)$)")).size(), 1) << documents.join(' ').toStdString();
  // A copy made before, with the indexes again, loses them at its opening.
  ASSERT_TRUE(company.Execute("CREATE INDEX MOVCON_KEYCONTO2 ON MOVCON (KEYCONTO)"));
  ASSERT_TRUE(company.Execute("CREATE INDEX MOVIVA_FASTDATREG ON MOVIVA (DATREG)"));
  ASSERT_TRUE(EnsureCompanyIndexes(company));
  EXPECT_EQ(IndexColumns(company, "MOVCON"), lines);
  EXPECT_EQ(IndexColumns(company, "MOVIVA"), documents);
}

// The plan of one statement, its steps joined.
QString VatIndexPlan(TMAdoConnection& db, const QString& sql) {
  sqlite3_stmt* plan = nullptr;
  const QByteArray explain = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
  EXPECT_EQ(sqlite3_prepare_v2(db.Handle(), explain.constData(), -1, &plan, nullptr), SQLITE_OK) << explain.constData();
  QStringList steps;
  while (plan && sqlite3_step(plan) == SQLITE_ROW)
    steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
  sqlite3_finalize(plan);
  return steps.join("; ");
}

// A current company indexes its journal lines, VAT documents and VAT lines
// only where a statement seeks: each further index is one more page
// written for every document posted. The program's searches on them still
// seek, and a copy made before, with the indexes again, loses them at its
// opening.
TEST(RepeatedIndexes, PostedTablesAreIndexedWhereAStatementSeeks) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  TMAdoConnection company;
  ASSERT_TRUE(company.Open(inst.AddCompany("0001", "ROSSI SRL")));
  ASSERT_TRUE(EnsureCompanyIndexes(company));
  const QStringList documents = IndexColumns(company, "MOVIVA"), lines = IndexColumns(company, "RIGIVA"),
                    journal = IndexColumns(company, "MOVCON");
  for (const char* gone : {"(NRDOC)", "(SERIE)", "(CODCLI)", "(CODFOR)", "(CODANA)", "(TIPOREG)"})
    EXPECT_FALSE(documents.join(' ').contains(gone)) << gone << ": " << documents.join(' ').toStdString();
  for (const char* gone : {"(IDDOC)", "(CODATT)", "(MESE)", "(TVENT)", "(TIPOREG)", "(TIPOAUTOFT)"})
    EXPECT_FALSE(lines.join(' ').contains(gone)) << gone << ": " << lines.join(' ').toStdString();
  for (const char* gone : {"(IDDOC)", "(ANNO)", "(MESE)"})
    EXPECT_FALSE(journal.join(' ').contains(gone)) << gone << ": " << journal.join(' ').toStdString();
  const struct {
    const char* sql;
    const char* index;
  } searches[] = {
      // the duplicate check of a document being entered
      {"SELECT NRPROT, DATREG, TOTFATT FROM MOVIVA WHERE CODANA = ? AND DATDOC = ? AND CAST(NRDOC AS INTEGER) = ? "
       "AND IDDOC <> ? AND TIPOREG = ? AND SERIE = ? ORDER BY IDDOC LIMIT 1",
       "(DATDOC=?)"},
      // the same check of a row of an external entries' file
      {"SELECT count(*) FROM MOVIVA WHERE +TIPOREG = ? AND coalesce(CODANA, '') = ? AND DATDOC = ? AND "
       "CAST(NRDOC AS INTEGER) = ? AND coalesce(SERIE, '') = ? AND abs(TOTFATT - ?) < 0.005",
       "(DATDOC=?)"},
      {"SELECT IDDOC FROM MOVIVA WHERE TIPOREG = ? AND DATREG >= ? LIMIT 1", "MOVIVA_REGISTRODATREG"},
      {"SELECT DISTINCT TIPOREG FROM MOVIVA WHERE TIPOREG IN ('1', '2', '3')", "MOVIVA_REGISTRODATREG"},
      {"SELECT MAX(NRPROT) FROM MOVIVA WHERE CODATT = ? AND TIPOREG = ? AND NRSEZ = ? AND ANNO = ?",
       "MOVIVA_PROTOCOLLO"},
      {"SELECT ANNO, MESE FROM RIGIVA WHERE IDDOC = ? AND IDRIG = 1", "sqlite_autoindex_RIGIVA"},
      {"SELECT IMP FROM RIGIVA WHERE IDDOC = ?", "sqlite_autoindex_RIGIVA"},
      {"SELECT sum(IVA) FROM RIGIVA WHERE CODATT = ? AND ANNO = ? AND MESE = ?", "RIGIVA_PERIODO"},
      // a settlement's ventilated purchases of a period
      {"SELECT RIGIVA.CODIVA, sum(RIGIVA.IMPDET) FROM RIGIVA WHERE RIGIVA.ANNO=? AND RIGIVA.CODATT=? AND "
       "RIGIVA.MESE>=? AND RIGIVA.MESE<=? AND RIGIVA.TIPOREG IN ('1','5','7','9') AND RIGIVA.TVENT='S' "
       "GROUP BY RIGIVA.CODIVA",
       "RIGIVA_PERIODO"},
      // its suspended purchases and its self-invoices
      {"SELECT RIGIVA.CODIVA, sum(RIGIVA.IVADET) FROM RIGIVA WHERE RIGIVA.ANNO=? AND RIGIVA.CODATT=? AND "
       "RIGIVA.MESE>=? AND RIGIVA.MESE<=? AND RIGIVA.TIPOREG='D' GROUP BY RIGIVA.CODIVA",
       "RIGIVA_PERIODO"},
      {"SELECT RIGIVA.TIPOAUTOFT, sum(RIGIVA.IVADET) FROM RIGIVA WHERE RIGIVA.ANNO=? AND RIGIVA.CODATT=? AND "
       "RIGIVA.MESE>=? AND RIGIVA.MESE<=? AND RIGIVA.TIPOAUTOFT<>0 GROUP BY RIGIVA.TIPOAUTOFT",
       "RIGIVA_PERIODO"},
      {"SELECT RIGIVA.MESE, Sum(RIGIVA.IMPDET) FROM RIGIVA LEFT JOIN CODIVA ON RIGIVA.CODIVA = CODIVA.COD WHERE "
       "RIGIVA.ANNO=? AND CODIVA.TIVA=8 AND RIGIVA.TIPOREG IN ('1') GROUP BY RIGIVA.MESE",
       "RIGIVA_ANNO"},
      // a journal entry's lines, read again, checked and removed
      {"SELECT IDRIG, KEYCONTO, DARE, AVERE FROM MOVCON WHERE IDDOC = ? ORDER BY IDRIG", "sqlite_autoindex_MOVCON"},
      {"SELECT KEYCONTO, DARE, AVERE FROM MOVCON WHERE IDDOC = ? AND KEYCONTO <> ? ORDER BY IDRIG",
       "sqlite_autoindex_MOVCON"},
      {"DELETE FROM MOVCON WHERE IDDOC IN (SELECT IDDOC FROM GIOCON WHERE IDWIZAR = ?)", "sqlite_autoindex_MOVCON"},
      {"SELECT count(*) FROM GIOCON g WHERE g.IDWIZAR = ? AND (SELECT abs(sum(m.DARE) - sum(m.AVERE)) FROM MOVCON m "
       "WHERE m.IDDOC = g.IDDOC) > 0.001",
       "sqlite_autoindex_MOVCON"},
  };
  for (const auto& search : searches) {
    const QString plan = VatIndexPlan(company, search.sql);
    EXPECT_TRUE(plan.contains("SEARCH") && plan.contains(search.index)) << search.sql << ": " << plan.toStdString();
  }
  const char* const earlier[][2] = {{"MOVIVA", "NRDOC"},  {"MOVIVA", "CODANA"}, {"MOVIVA", "TIPOREG"},
                                     {"RIGIVA", "IDDOC"},  {"RIGIVA", "CODATT"}, {"RIGIVA", "MESE"},
                                     {"RIGIVA", "TVENT"},  {"RIGIVA", "TIPOREG"}, {"RIGIVA", "TIPOAUTOFT"},
                                     {"MOVCON", "IDDOC"},  {"MOVCON", "ANNO"},   {"MOVCON", "MESE"}};
  for (const auto& [table, column] : earlier) {
    const QString sql = QString("CREATE INDEX %1_%2 ON %1 (%2)").arg(table, column);
    ASSERT_TRUE(company.Execute(sql)) << sql.toStdString();
  }
  ASSERT_TRUE(EnsureCompanyIndexes(company));
  EXPECT_EQ(IndexColumns(company, "MOVIVA"), documents);
  EXPECT_EQ(IndexColumns(company, "RIGIVA"), lines);
  EXPECT_EQ(IndexColumns(company, "MOVCON"), journal);
}

// The indexes whose columns lead the longer one go, whatever their order of
// creation; the longer one, another order, a unique index and the key
// stay; without the longer index nothing goes.
TEST(RepeatedIndexes, TheLeadingColumnsOfALongerIndexGo) {
  QTemporaryDir dir;
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(dir.filePath("X.MDB"), true));
  for (const char* sql :
       {"CREATE TABLE MOVCON (IDDOC INTEGER, IDRIG INTEGER, KEYCONTO TEXT, DATREG TEXT, PRIMARY KEY (IDDOC, IDRIG))",
        "CREATE INDEX MOVCON_KEYCONTO2 ON MOVCON (KEYCONTO)", "CREATE INDEX MOVCON_DATACONTO ON MOVCON (DATREG, KEYCONTO)",
        "CREATE UNIQUE INDEX MOVCON_UNICO ON MOVCON (KEYCONTO)", "CREATE INDEX MOVCON_IDDOC ON MOVCON (IDDOC)"})
    ASSERT_TRUE(db.Execute(sql)) << sql;
  ASSERT_TRUE(DropIndexesLeading(db, "MOVCON", "MOVCON_CONTODATA"));
  EXPECT_EQ(IndexColumns(db, "MOVCON").size(), 5);
  ASSERT_TRUE(db.Execute("CREATE INDEX MOVCON_CONTODATA ON MOVCON (KEYCONTO, DATREG, IDDOC)"));
  ASSERT_TRUE(db.Execute("CREATE INDEX MOVCON_CONTO ON MOVCON (keyconto, datreg)"));
  ASSERT_TRUE(DropIndexesLeading(db, "MOVCON", "MOVCON_CONTODATA"));
  EXPECT_EQ(IndexColumns(db, "MOVCON"),
            QStringList({"MOVCON_CONTODATA(KEYCONTO,DATREG,IDDOC)", "MOVCON_DATACONTO(DATREG,KEYCONTO)",
                         "MOVCON_IDDOC(IDDOC)", "MOVCON_UNICO(KEYCONTO)", "sqlite_autoindex_MOVCON_1(IDDOC,IDRIG)"}));
}

// The later copies go, the first stays, a unique index, a partial one and
// other column lists are left alone.
TEST(RepeatedIndexes, TheLaterCopiesGo) {
  QTemporaryDir dir;
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(dir.filePath("X.MDB"), true));
  for (const char* sql :
       {"CREATE TABLE MOVCON (IDDOC INTEGER, IDRIG INTEGER, KEYCONTO TEXT, DATREG TEXT, PRIMARY KEY (IDDOC, IDRIG))",
        "CREATE INDEX MOVCON_SENZADATA ON MOVCON (KEYCONTO) WHERE DATREG IS NULL",
        "CREATE INDEX MOVCON_KEYCONTO2 ON MOVCON (KEYCONTO)",
        "CREATE INDEX MOVCON_CONTODATA ON MOVCON (KEYCONTO, DATREG)",
        "CREATE INDEX MOVCON_FASTKEYCONTO ON MOVCON (keyconto)",
        "CREATE UNIQUE INDEX MOVCON_UNICO ON MOVCON (KEYCONTO)",
        "CREATE INDEX MOVCON_DATACONTO ON MOVCON (DATREG, KEYCONTO)",
        "CREATE INDEX MOVCON_ANCORA ON MOVCON (KEYCONTO)"})
    ASSERT_TRUE(db.Execute(sql)) << sql;
  ASSERT_TRUE(DropRepeatedIndexes(db, "MOVCON"));
  EXPECT_EQ(IndexColumns(db, "MOVCON"),
            QStringList({"MOVCON_CONTODATA(KEYCONTO,DATREG)", "MOVCON_DATACONTO(DATREG,KEYCONTO)",
                         "MOVCON_KEYCONTO2(KEYCONTO)", "MOVCON_SENZADATA(KEYCONTO)", "MOVCON_UNICO(KEYCONTO)",
                         "sqlite_autoindex_MOVCON_1(IDDOC,IDRIG)"}));
  // Once clean, a second pass changes nothing.
  ASSERT_TRUE(DropRepeatedIndexes(db, "MOVCON"));
  EXPECT_EQ(IndexColumns(db, "MOVCON").size(), 6);
}

// The plan steps of the statements a piece of work runs on a connection,
// each as "statement: step".
QStringList UpkeepPlanSteps(TMAdoConnection& db, const std::function<void()>& work) {
  QStringList statements;
  auto collect = [](unsigned, void* context, void* statement, void*) -> int {
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
      static_cast<QStringList*>(context)->append(QString::fromUtf8(sql));
    return 0;
  };
  sqlite3_trace_v2(db.Handle(), SQLITE_TRACE_STMT, collect, &statements);
  work();
  sqlite3_trace_v2(db.Handle(), 0, nullptr, nullptr);
  QStringList steps;
  for (const QString& sql : statements) {
    sqlite3_stmt* plan = nullptr;
    const QByteArray explain = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db.Handle(), explain.constData(), -1, &plan, nullptr), SQLITE_OK) << explain.constData();
    while (plan && sqlite3_step(plan) == SQLITE_ROW)
      steps << sql + ": " + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
  }
  return steps;
}

// On the document tables that grow with the years, the release of an
// operator's held rows at the first opening of a window seeks the held
// rows instead of reading the table; it frees that operator's rows only.
TEST(HeldRows, TheReleaseSeeksTheHeldRowsOfTheDocumentTables) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  TMAdoConnection company;
  ASSERT_TRUE(company.Open(inst.AddCompany("0001", "ROSSI SRL")));
  for (const QString table : {"GIOCON", "MOVIVA", "PARCFAT", "TMAG"}) {
    const QString steps = UpkeepPlanSteps(company, [&] { ASSERT_TRUE(ReleaseHeldRows(company, table, "AAA")); }).join("; ");
    EXPECT_TRUE(steps.contains(table + "_BLOCCHI")) << steps.toStdString();
    EXPECT_FALSE(steps.contains("SCAN " + table)) << steps.toStdString();
  }
  ASSERT_TRUE(company.Execute("INSERT INTO IDDOC (ID) VALUES (1), (2), (3)"));
  for (const char* row : {"(1, 1, 'AAA')", "(2, 1, 'BBB')", "(3, 0, '...')"})
    ASSERT_TRUE(company.Execute(QStringLiteral("INSERT INTO GIOCON (IDDOC, STATMODE, STATOP) VALUES ") + row))
        << company.LastError().toStdString();
  int released = -1;
  ASSERT_TRUE(ReleaseHeldRows(company, "GIOCON", "AAA", &released));
  EXPECT_EQ(released, 1);
  QList<QVariantList> rows;
  ASSERT_TRUE(company.Select("SELECT IDDOC, STATMODE, STATOP FROM GIOCON ORDER BY IDDOC", {}, &rows));
  EXPECT_EQ(rows, (QList<QVariantList>{{1, 0, "..."}, {2, 1, "BBB"}, {3, 0, "..."}}));
}

}  // namespace
