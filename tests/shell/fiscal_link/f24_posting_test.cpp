#include <QDir>
#include <gtest/gtest.h>

#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/lists/list_files.h"
#include "data/lists/list_query.h"
#include "support/fiscal_package_fixture.h"
#include "support/source_tree.h"

namespace crv {
namespace {

// The journal's "Registraz. pag.ti F24" lists the package's forms of the
// company through the MODF24 list; reading and marking a form belong to the
// tax-return link (tests/taxlinks).
TEST(F24PostingList, TheFormsListHoldsTheCompanysForms) {
  test::FiscalPackageFixture pkg;
  ASSERT_TRUE(pkg.Ok()) << pkg.Error().toStdString();
  ASSERT_TRUE(pkg.CreateDatabase());
  ASSERT_TRUE(pkg.AddF24("2011", "000001", "F24201100001", "F24", 1, "2011-06-16"));
  ASSERT_TRUE(pkg.AddF24("2011", "000001", "F24201100002", "F24", 2, "2011-03-16"));
  ASSERT_TRUE(pkg.AddF24("2011", "000002", "F24201100003", "F24", 3, "2011-03-16"));
  SetListFolders({QString(), QDir(test::SourceTreePath(QStringLiteral("config/toolkit"))).absolutePath()});
  TObjRec def;
  ASSERT_TRUE(LoadListDefinition(&def, "MODF24", "DEFAULT"));
  EXPECT_EQ(def.Database, "DATI_FISCALI");
  ListQueryInputs in;
  in.subselParams = QStringList{"000001"};
  ListQuery q;
  q.Build(def, in, ListCompanyValues{});
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(pkg.DatabasePath()));
  QList<QVariantList> rows;
  ASSERT_TRUE(db.Select(q.Sql(), q.Values(), &rows)) << db.LastError().toStdString() << q.Sql().toStdString();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value(1).toString(), "F24201100002") << "in due date order";
  SetListFolders({});
}

}  // namespace
}  // namespace crv
