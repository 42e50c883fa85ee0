#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "data/lists/list_columns.h"
#include "data/lists/list_files.h"
#include "data/lists/list_query.h"
#include "data/lists/list_test_folders.h"
#include "support/mutations.h"
#include "support/source_tree.h"

namespace crv {
namespace {

// Damaged copies of the shipped list definitions: every section loads, its
// columns are set up and a value shown, and the walk over the file and its
// links ends, without a crash or a hang.
TEST(ListFileMutations, DamagedDefinitionsLoadOrFailCleanly) {
  const QDir toolkit(test::SourceTreePath(QStringLiteral("config/toolkit")));
  const QStringList names = toolkit.entryList({QStringLiteral("*.LST")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(names.isEmpty());
  test::ListFoldersFixture folders;
  QList<QByteArray> intactLists;
  for (const QString& name : names) {
    QFile f(toolkit.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    intactLists << f.readAll();
    folders.WriteStandard(QFileInfo(name).completeBaseName(), intactLists.last());
  }
  ListCompanyValues company;
  company.fiscalYear = 2026;
  company.today = QDate(2026, 3, 15);
  test::Mutator mutator(1212);
  int loaded = 0;
  for (int i = 0; i < 1500; ++i) {
    const int n = i % int(names.size());
    const QString list = QFileInfo(names.at(n)).completeBaseName();
    folders.WriteStandard(list, mutator.Next(intactLists.at(n)));
    TObjLib lib;
    WalkListFile(list, TListObjectKinds{lkAny}, &lib, nullptr);
    for (int k = 0; k < lib.Count() && k < 8; ++k) {
      TObjRec rec;
      if (!LoadListDefinition(&rec, list, lib.At(k)->Section)) continue;
      ++loaded;
      ListQuery query;
      query.Build(rec, {}, company);
      for (const ListColumn& c : SetupListColumns(rec, query, QString(), rec.OrderBy))
        ListColumnText(c, 1234.5, rec);
    }
    folders.WriteStandard(list, intactLists.at(n));
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace crv
