// The empty transfer database: every mirror is the company table's twin.
#include <QFile>

#include "data/schema/upkeep_columns.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/exchange_fixture.h"

namespace crv::test {
namespace {

// name, type, not-null and primary-key position of each column, in order.
QStringList Columns(TMAdoConnection& db, const QString& table) {
  QList<QVariantList> rows;
  db.Select("SELECT name, type, pk FROM pragma_table_info(?)", {table}, &rows);
  QStringList out;
  for (const QVariantList& r : rows) out << r[0].toString() + " " + r[1].toString() + " " + r[2].toString();
  return out;
}

class TransferTemplateTest : public ExchangeTest {};

TEST_F(TransferTemplateTest, TheInstallersTemplateMirrorsTheCompany) {
  const Outcome r = InstallTransferTemplate();
  ASSERT_TRUE(r) << r.Message().toStdString();
  TMAdoConnection t;
  ASSERT_TRUE(t.Open(TransferTemplatePath()));
  ASSERT_EQ(TransferMirrorTables().size(), 31);
  for (const QString& table : TransferMirrorTables()) {
    const QStringList columns = Columns(t, table);
    EXPECT_FALSE(columns.isEmpty()) << table.toStdString();
    // The company's, less the program's own columns: a package keeps the
    // layout peers read.
    QStringList company = Columns(company_.Db(), table);
    const QStringList own = CompanyUpkeepColumnsOf(table);
    company.removeIf([&](const QString& c) { return own.contains(c.section(' ', 0, 0).toUpper()); });
    EXPECT_EQ(columns, company) << table.toStdString();
  }
  EXPECT_TRUE(Columns(company_.Db(), "MOVCON").join(',').contains("IDDOCRIF"));
  EXPECT_FALSE(Columns(t, "MOVCON").join(',').contains("IDDOCRIF"));
  EXPECT_EQ(t.SelectValue("SELECT group_concat(name) FROM pragma_table_info('INFO')").toString(),
            "COD,MONETABASE,DATAORA,MOV_DAL,MOV_AL,NOTE,NOMEPROC,VERSIONE,SEDE,SERIAL");
  EXPECT_EQ(t.SelectValue("SELECT group_concat(name) FROM pragma_table_info('INFO') WHERE pk > 0").toString(), "COD");
  // The deletions a transfer carries, as the company keeps them; where its
  // documents came from, as the company's map of them less its own column.
  EXPECT_EQ(Columns(t, "MOVCANC"), Columns(company_.Db(), "MOVCANC"));
  EXPECT_EQ(t.SelectValue("SELECT group_concat(name) FROM pragma_table_info('IMP_IDDOC')").toString(),
            "FILIALE,TABNAME,ORIGID,DESTID,VARDAT,NOTIMPORT");
  // The mirrors, the deletions, the origins and INFO, empty, and no
  // secondary index.
  EXPECT_EQ(t.SelectValue("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'").toInt(),
            34);
  EXPECT_EQ(t.SelectValue("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL").toInt(), 0);
  EXPECT_EQ(t.SelectValue("SELECT count(*) FROM CLIENTI").toInt(), 0);
}

TEST_F(TransferTemplateTest, ACompanyWithoutAMirroredTableWritesNothing) {
  const QString lacking = Outside("lacking.mdb");
  ASSERT_TRUE(QFile::copy(Source(), lacking));
  {
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(lacking));
    ASSERT_TRUE(db.Execute("DROP TABLE SOTTOC"));
  }
  const QString target = Outside("T-vuoto.mdb");
  ASSERT_TRUE(WriteTransferTemplate(Source(), target));
  const QByteArray before = [&] {
    QFile f(target);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  const Outcome r = WriteTransferTemplate(lacking, target);
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("SOTTOC")) << r.Message().toStdString();
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);  // the earlier template stays
  EXPECT_FALSE(QFile::exists(target + ".part"));
}

}  // namespace
}  // namespace crv::test
