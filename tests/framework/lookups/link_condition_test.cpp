#include <gtest/gtest.h>

#include "data/lists/list_sql_text.h"
#include "framework/lookups/link_condition.h"

namespace crv {
namespace {

// The condition keeps every value a literal of its own: once the list binds
// the literals, the SQL text holds no value and the values are intact.
TEST(LinkConditionTest, ValuesBecomeLiteralsThatBindIntact) {
  struct Case {
    QString condition;
    QStringList params;
    QString written;
    QString sql;
    QVariantList bound;
  };
  const Case cases[] = {
      {"MASTRO='%1'", {"01"}, "MASTRO='01'", "MASTRO=?", {"01"}},
      {"MASTRO='%1' AND CONTO=\"%2\"", {"D'A", "x\"y"}, "MASTRO='D''A' AND CONTO=\"x\"\"y\"",
       "MASTRO=? AND CONTO=?", {"D'A", "x\"y"}},
      {"DES LIKE %9", {"", "", "", "", "", "", "", "", "O' ); DROP TABLE X; --%"},
       "DES LIKE \"O' ); DROP TABLE X; --%\"", "DES LIKE ?", {"O' ); DROP TABLE X; --%"}},
      {"COD='%1%2'", {"A"}, "COD='A'", "COD=?", {"A"}},  // a missing value is empty
      {"NOTE='it''s %1'", {"x'"}, "NOTE='it''s x'''", "NOTE=?", {"it's x'"}},
      {"DATREG>=#%1#", {"01/31/2011#"}, "DATREG>=#01/31/2011#", "DATREG>=?", {"2011-01-31"}},
  };
  for (const Case& c : cases) {
    const QString written = ConditionWithLiterals(c.condition, c.params);
    EXPECT_EQ(written, c.written) << c.condition.toStdString();
    const SqlFragment f = BindJetText(written);
    EXPECT_EQ(f.sql, c.sql) << c.condition.toStdString();
    ASSERT_EQ(f.values.size(), c.bound.size()) << c.condition.toStdString();
    for (int i = 0; i < c.bound.size(); ++i)
      EXPECT_TRUE(f.values[i].toString().startsWith(c.bound[i].toString()))  // a date may carry its time
          << c.condition.toStdString() << ": " << f.values[i].toString().toStdString();
  }
}

}  // namespace
}  // namespace crv
