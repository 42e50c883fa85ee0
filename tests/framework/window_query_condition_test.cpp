// The condition of a field search (Alt+F3): operator, the "%" rule, and the
// typed text always bound, in the window's query and in the list's.
#include <gtest/gtest.h>

#include "framework/window_query_condition.h"

namespace crv {
namespace {

// An empty sql marks an entry that must be refused, and value is then not looked at.
struct Case {
  FieldSearch::Kind kind;
  const char* column;
  const char* entered;
  const char* sql;     // empty: no condition
  const char* value;
};

TEST(FieldSearchCondition, OperatorsPatternsAndKinds) {
  // For Text, "=" becomes LIKE and "%" is appended when the entry has none, so "=ROSSI" binds
  // "ROSSI%" while "%BIANCHI" stays as typed. IDDOC and NRPROT are passed as Text too, yet compare
  // exactly. Numbers and dates are bound in normalized form: "=1.000,5" gives "1000.5" and
  // "=15/03/2011" gives "2011-03-15". A date with "%" or a day that does not exist yields no
  // condition.
  const Case cases[] = {
      {FieldSearch::Text, "DES", "=ROSSI", "[CLIENTI].DES LIKE ?", "ROSSI%"},
      {FieldSearch::Text, "DES", "=L'ALBERO \"2\"", "[CLIENTI].DES LIKE ?", "L'ALBERO \"2\"%"},
      {FieldSearch::Text, "DES", ">=M", "[CLIENTI].DES >= ?", "M"},
      {FieldSearch::Text, "DES", "<>AB%", "[CLIENTI].DES NOT LIKE ?", "AB%"},
      {FieldSearch::Text, "DES", "%BIANCHI", "[CLIENTI].DES LIKE ?", "%BIANCHI"},
      {FieldSearch::Text, "DES", "<ZZ", "[CLIENTI].DES < ?", "ZZ"},
      {FieldSearch::Text, "DES", "  =  ROSSO ", "[CLIENTI].DES LIKE ?", "ROSSO%"},
      {FieldSearch::Text, "IDDOC", "=123", "[CLIENTI].IDDOC = ?", "123"},
      {FieldSearch::Text, "NRPROT", ">=12", "[CLIENTI].NRPROT >= ?", "12"},
      {FieldSearch::Number, "FIDO", "=1.000,5", "[CLIENTI].FIDO = ?", "1000.5"},
      {FieldSearch::Number, "FIDO", "10%", "[CLIENTI].FIDO LIKE ?", "10%"},
      {FieldSearch::Date, "DATREG", "=15/03/2011", "[CLIENTI].DATREG = ?", "2011-03-15"},
      {FieldSearch::Date, "DATREG", ">=01/01/2011", "[CLIENTI].DATREG >= ?", "2011-01-01"},
      {FieldSearch::Date, "DATREG", "=2011%", "", ""},
      {FieldSearch::Date, "DATREG", "=31/02/2011", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    const QueryCondition q = BuildFieldSearch({c.kind, "CLIENTI", c.column}, QString::fromUtf8(c.entered));
    if (!*c.sql) {
      EXPECT_FALSE(q.valid);
      continue;
    }
    // A failure here ends the whole test, so the cases after it do not run.
    ASSERT_TRUE(q.valid);
    EXPECT_EQ(q.sql, QString::fromUtf8(c.sql));
    // Exactly one value is bound, matching the single "?" in the SQL.
    EXPECT_EQ(q.values, QVariantList({QString::fromUtf8(c.value)}));
    // The list gets the same condition with the value as its first text.
    EXPECT_EQ(q.listText, QString(c.sql).replace("?", "%1"));
    EXPECT_EQ(q.listValue, QString::fromUtf8(c.value));
  }
}

TEST(FieldSearchCondition, UserTableIsBracketed) {
  // The text is given without a kind of comparison beyond "=", so the appended "%" shows in q.text
  // as well.
  const QueryCondition q = BuildFieldSearch({FieldSearch::Text, "USER", "USERNAME"}, "=MA");
  EXPECT_EQ(q.sql, "[USER].USERNAME LIKE ?");
  EXPECT_EQ(q.text, "MA%");
}

}  // namespace
}  // namespace crv
