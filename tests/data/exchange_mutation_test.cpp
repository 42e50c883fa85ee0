#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/dataset_exchange.h"
#include "data/mem_dataset.h"
#include "data/schema/base_schemas.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"
#include "data/schema/structure_routines.h"
#include "platform/codepage.h"
#include "support/mutations.h"

namespace crv {
namespace {

// Damaged field lists of the shipped schema given to the structure routine
// that creates a table: each is refused with a message and leaves no table,
// or makes the table with exactly the listed columns; the file stays whole.
TEST(ReaderMutations, DamagedFieldLists) {
  const SchemaDef& schema = CompanyBaseSchema();
  ASSERT_FALSE(schema.empty());
  QTemporaryDir dir;
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(dir.filePath(QStringLiteral("mutazioni.sqlite")), true)) << db.LastError().toStdString();
  ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA synchronous = OFF")));
  SchemaSession session;
  session.SetConnection(QString(), &db);
  test::Mutator mutator(31);
  int created = 0, refused = 0;
  for (int i = 0; i < 3000; ++i) {
    const TableDef& t = schema.at(size_t(i) % schema.size());
    const QString damaged = QString::fromLatin1(mutator.Next(t.fields.toLatin1()));
    const QString target = QStringLiteral("MUT%1").arg(i);
    SCOPED_TRACE(damaged.toStdString());
    const bool ok = session.CreateTableFromFieldList(target, damaged, t.primaryKey);
    const QStringList failures = session.TakeFailures();
    if (!ok) {
      ++refused;
      ASSERT_EQ(failures, QStringList{QStringLiteral("Non è possibile creare la tabella ") + target});
      ASSERT_FALSE(session.TableExists(target));
      continue;
    }
    ++created;
    ASSERT_TRUE(failures.isEmpty());
    QStringList listed, made;
    for (const FieldDef& f : ExpandHeader(ParseFieldList(damaged))) listed << f.name;
    for (const ColumnInfo& c : session.Columns(target)) made << c.name;
    ASSERT_EQ(made, listed);
    ASSERT_TRUE(db.Execute("DROP TABLE " + QuoteIdentifier(target))) << db.LastError().toStdString();
  }
  // Both answers were met, and the database is sound after them all.
  EXPECT_GT(created, 0);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(db.SelectValue(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
  EXPECT_FALSE(db.InTransaction());
}

// Damaged exchange files read into an in-memory list: rows are taken or
// refused, never a crash; the reader touches no database.
TEST(ReaderMutations, DamagedExchangeFiles) {
  QTemporaryDir dir;
  TMemDataSet source;
  source.FieldDefs().Add("COD", ftString, 6);
  source.FieldDefs().Add("DES", ftString, 30);
  source.FieldDefs().Add("IMP", ftFloat, 0);
  source.FieldDefs().Add("DAT", ftDate, 0);
  source.Open();
  for (int i = 0; i < 20; ++i) {
    source.Append();
    source.FieldByName("COD")->SetAsString(QString::number(i));
    source.FieldByName("DES")->SetAsString(QStringLiteral("Riga \"%1\"; prova, più").arg(i));
    source.FieldByName("IMP")->SetAsFloat(i * 12.5);
    source.FieldByName("DAT")->SetAsDateTime(QDateTime(QDate(2011, 1 + i % 12, 1 + i), QTime(0, 0)));
    source.Post();
  }
  const QString path = dir.filePath(QStringLiteral("scambio.csv"));
  ASSERT_TRUE(ExportDataSetToCsv(source, path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray intact = f.readAll();
  f.close();
  test::Mutator mutator(99);
  int taken = 0, refused = 0;
  for (int i = 0; i < 1500; ++i) {
    const QByteArray damaged = mutator.Next(intact);
    SCOPED_TRACE(damaged.toStdString());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(damaged);
    out.close();
    // The records the file holds as the import reads it, blank lines aside.
    QString text;
    ASSERT_TRUE(ReadTextFile(path, text));
    const QList<QStringList> records = ReadExchangeRecords(text);
    int rows = 0;
    for (int r = 1; r < records.size(); ++r)
      if (!(records[r].size() == 1 && records[r][0].isEmpty())) ++rows;
    TMemDataSet target;
    target.FieldDefs().Add("COD", ftString, 6);
    target.FieldDefs().Add("DES", ftString, 30);
    target.FieldDefs().Add("IMP", ftFloat, 0);
    target.FieldDefs().Add("DAT", ftDate, 0);
    target.Open();
    const bool ok = ImportCsvToDataSet(target, path, i % 2);
    // Taken: one row per record. Refused: the rows before the refused
    // record, none of them half made.
    ASSERT_EQ(target.State(), dsBrowse);
    if (ok) {
      ++taken;
      ASSERT_EQ(target.RecordCount(), rows);
    } else {
      ++refused;
      ASSERT_LT(target.RecordCount(), rows);
    }
  }
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace crv
