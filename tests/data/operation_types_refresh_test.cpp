// The journal operation types an earlier installation's shared tables lack.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/ado_connection.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"
#include "data/schema/reference_rows.h"

namespace crv {
namespace {

TEST(OperationTypesRefresh, MissingDeliveredTypesAreAddedAndTheOfficesOwnCodesKept) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(dir.filePath("tables.db"), true));
  const auto sql = BuildCreateTableSql("TIPOOPE",
                                       ParseFieldList("COD,A,2;DES,A,60;TIPOPAG,%;OKMODIFY,%;AUTO,A,1;OKCOMPTER,%;"
                                                      "OKRATEI,%;OKPAGAME,%;OKNEWPART,%;OKINSOLUTO,%;OKPAGF24,%"),
                                       {"COD"});
  ASSERT_TRUE(sql && db.Execute(*sql));
  // An earlier delivery, and a code the office gave a meaning of its own.
  ASSERT_TRUE(db.Execute("INSERT INTO TIPOOPE (COD, DES, TIPOPAG, OKPAGAME) VALUES ('02', 'Incasso da clienti', 1, -1), "
                         "('10', 'Giroconto banche', 0, 0)"));
  ASSERT_TRUE(AddDeliveredOperationTypes(db));
  ASSERT_TRUE(AddDeliveredOperationTypes(db));
  auto row = [&](const char* cod) {
    return db.SelectValue("SELECT DES || '/' || TIPOPAG || '/' || OKPAGAME FROM TIPOOPE WHERE COD = ?", {cod})
        .toString()
        .toStdString();
  };
  EXPECT_EQ(row("09"), "Incasso effetti attivi/9/-1");
  EXPECT_EQ(row("11"), "Incasso rid attivi/11/-1");
  EXPECT_EQ(row("12"), "Pagati rid passivi/12/-1");
  EXPECT_EQ(row("18"), "Contab. distinta effetti/18/-1");
  EXPECT_EQ(row("10"), "Giroconto banche/0/0");
  // Every settling kind of the payments of due dates has a type, once.
  EXPECT_EQ(db.SelectValue("SELECT COUNT(DISTINCT TIPOPAG) FROM TIPOOPE WHERE OKPAGAME = -1 AND TIPOPAG > 0").toInt(),
            16);
}

}  // namespace
}  // namespace crv
