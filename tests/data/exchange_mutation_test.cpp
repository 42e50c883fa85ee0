#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/dataset_exchange.h"
#include "data/mem_dataset.h"
#include "data/schema/base_schemas.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"
#include "support/mutations.h"

namespace crv {
namespace {

// Damaged field lists of the shipped schema: they parse, and the table text
// is built or refused, without a crash.
TEST(ReaderMutations, DamagedFieldLists) {
  const SchemaDef& schema = CompanyBaseSchema();
  ASSERT_FALSE(schema.empty());
  test::Mutator mutator(31);
  for (int i = 0; i < 3000; ++i) {
    const TableDef& t = schema.at(size_t(i) % schema.size());
    const QString damaged = QString::fromLatin1(mutator.Next(t.fields.toLatin1()));
    const auto fields = ParseFieldList(damaged);
    BuildCreateTableSql(t.name, fields, QStringList{});
  }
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
  for (int i = 0; i < 1500; ++i) {
    const QByteArray damaged = mutator.Next(intact);
    ReadExchangeRecords(QString::fromLatin1(damaged));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(damaged);
    out.close();
    TMemDataSet target;
    target.FieldDefs().Add("COD", ftString, 6);
    target.FieldDefs().Add("DES", ftString, 30);
    target.FieldDefs().Add("IMP", ftFloat, 0);
    target.FieldDefs().Add("DAT", ftDate, 0);
    target.Open();
    try {
      ImportCsvToDataSet(target, path, i % 2);
    } catch (const std::exception&) {
      // a refused value is a clean end
    }
  }
}

}  // namespace
}  // namespace crv
