#pragma once
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include "books/company_context.h"
#include "common/currency.h"
#include "data/ado_connection.h"
#include "support/company_context_fixture.h"

namespace crv::test {

// A company of fiscal year 2011 with no asset yet, and the helpers the asset
// tests share.
class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString(); }

  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }
  QString DatabasePath() const { return company_.DatabasePath(); }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(Db().Execute(sql, params)) << sql.toStdString() << ": " << Db().LastError().toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) {
    bool ok = false;
    QVariant v = Db().SelectValue(sql, params, &ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << Db().LastError().toStdString();
    return v;
  }
  int Count(const QString& table, const QString& where = QString(), const QVariantList& params = {}) {
    return Value("SELECT count(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where), params).toInt();
  }
  static Currency C(double v) { return Currency::FromDouble(v); }

 private:
  CompanyContextFixture company_;
};

}  // namespace crv::test
