#pragma once
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/company_paths.h"
#include "common/folders.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "support/balanced_books.h"
#include "support/company_context_fixture.h"

namespace crv::test {

// An installation with company 0001 (its DITTE row and database), the
// global database open, operator SYS, and a folder outside the
// installation to export into.
// Also used by the windows suite.
class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    ASSERT_TRUE(global_.Open(company_.Installation().GlobalDatabase())) << global_.LastError().toStdString();
    ASSERT_TRUE(outside_.isValid());
    OperatorCode = QStringLiteral("SYS");
  }

  QString Source() const { return GetCompanyDatabasePath(QStringLiteral("0001")); }
  QString Outside(const QString& name) const { return outside_.filePath(name); }

  // Every file below the data folder with its size, and the DITTE rows: a
  // failed import must leave both as they were.
  QStringList DataFolderState() {
    QStringList state;
    QDirIterator it(DataFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      state << it.filePath().mid(DataFolder.size()) + QStringLiteral(" ") + QString::number(it.fileInfo().size());
    }
    state.sort();
    return state + DumpTable(global_, QStringLiteral("DITTE"));
  }

  CompanyContextFixture company_;
  TMAdoConnection global_;
  QTemporaryDir outside_;
};

}  // namespace crv::test
