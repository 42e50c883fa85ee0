/*
 * Sets up a company that external entry files can be loaded into, and gives the tests short ways
 * to do it. Records become bytes, the bytes a file in a temporary folder, and that file is opened
 * and loaded into the company under settings_. The settings are read at each load, so a test can
 * change them beforehand, and Text then reads the outcome from the same database.
 */
#pragma once
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/company_paths.h"
#include "data/ado_connection.h"
#include "data/schema/standard_company.h"
#include "exchange/engine/external_entries_import.h"
#include "exchange/external_records.h"
#include "support/installation_fixture.h"

namespace crv::test {

// The standard company of a fresh installation (fiscal year 2026, causals
// FA and FV, VAT codes 22 and 10, activity 00001), the settings mapping
// the external causals 001 (purchases) and 011 (sales) and the VAT code
// 020, and a folder for the record files.
class ExternalEntriesTest : public ::testing::Test {
 protected:
  // The order matters: creating the company yields the code that locates its database, and the
  // context needs both the open connection and the settings row read from it.
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Error().toStdString();
    QString code, error;
    ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &code, &error)) << error.toStdString();
    ASSERT_TRUE(db_.Open(GetCompanyDatabasePath(code)));
    TRecParacon paracon;
    ASSERT_TRUE(ReadParacon(db_, QStringLiteral("01"), &paracon));
    // The clock is fixed at noon on 15 June 2026, so results do not depend on the day the tests
    // run.
    company_ = std::make_unique<CompanyContext>(db_, code, paracon, CompanyDecimals(),
                                                Session{QStringLiteral("SYS"), QString(), QString(), QString()},
                                                [] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); });
    // The entries are filled by position, so the defaults must hold at least two causals and one
    // VAT code. The source company 00001 matches the default of ExternalRecord.
    settings_ = DefaultImportSettings(QStringLiteral("00001"));
    settings_.CODDITTA_ORIG = QStringLiteral("00001");
    settings_.causals[0].CAUDEST = QStringLiteral("FA");
    settings_.causals[1].CAUDEST = QStringLiteral("FV");
    settings_.vatCodes[0].IVADEST = QStringLiteral("22");
    ASSERT_TRUE(folder_.isValid());
  }

  CompanyContext& Company() { return *company_; }

  // A second call with the same name replaces the earlier file. The check is an EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  QString WriteFile(const QByteArray& bytes, const QString& name = QStringLiteral("MOVIMENTI.TXT")) {
    const QString path = folder_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }

  ExternalLoad Load(const std::vector<ExternalRecord>& records) { return LoadBytes(ExternalFile(records)); }
  ExternalLoad LoadBytes(const QByteArray& bytes) {
    ExternalEntryFile file;
    QString error;
    EXPECT_TRUE(file.Open(WriteFile(bytes), &error)) << error.toStdString();
    ExternalLoad load;
    LoadExternalEntries(Company(), settings_, file, &load);
    return load;
  }

  QString Text(const QString& sql, const QVariantList& params = {}) {
    return db_.SelectValue(sql, params).toString();
  }

  // Members are destroyed in reverse order, so the context goes before its connection, and the
  // connection before the installation holding the database.
  InstallationFixture installation_;
  TMAdoConnection db_;
  std::unique_ptr<CompanyContext> company_;
  ImportSettings settings_;
  QTemporaryDir folder_;
};

}  // namespace crv::test
