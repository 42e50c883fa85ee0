// A new company installed from the standard company: the shipped one, and
// one whose database an older program left behind.
#include <QFile>
#include <QFileInfo>

#include "common/company_paths.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/standard_company.h"
#include "data/schema/update_protocol.h"
#include "shell/company/company_fixture.h"
#include "shell/company/open_company.h"

namespace crv::testing {
namespace {

using StandardArchivesTest = CompanyFixture;

TEST_F(StandardArchivesTest, ANewCompanyGetsTheStandardBooksAtTheCurrentVersion) {
  QString standard, error;
  ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &standard, &error)) << error.toStdString();
  InstallStandardCompanyPicker([&standard](QString& code) {
    code = standard;
    return true;
  });
  struct Case {
    const char* what;
    bool older;  // the standard database is the empty template at "1.0"
    int accounts;
  } cases[] = {{"archivi standard forniti", false, 140}, {"archivio standard di versione precedente", true, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.older) {
      ASSERT_TRUE(QFile::remove(GetCompanyDatabasePath(standard)));
      ASSERT_TRUE(QFile::copy(EmptyCompanyTemplatePath(), GetCompanyDatabasePath(standard)));
    }
    const QString code = QString("070%1").arg(++n);
    AddCompanyRow(code, "NUOVA " + code);
    boxes.errors.clear();
    boxes.answers = {true, true};  // install, standard archives
    inputAnswers = {"2026"};
    ASSERT_TRUE(OpenCompany(code));
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
    EXPECT_EQ(dc.DBDitta.FileName(), GetCompanyDatabasePath(code));
    // The chain brings an older copy forward; the model itself is untouched.
    EXPECT_EQ(ReadSchemaVersion(dc.DBDitta), CompanySchemaVersion);
    EXPECT_EQ(dc.DBDitta.SelectValue("SELECT count(*) FROM SOTTOC").toInt(), c.accounts);
    EXPECT_EQ(dc.DBDitta.SelectValue("SELECT ANNOFISCALE FROM PARACON WHERE COD='01'").toInt(), 2026);
    if (!c.older) {
      EXPECT_EQ(dc.DBDitta.SelectValue("SELECT FORNITORI FROM PARACON WHERE COD='01'").toString(), "13-02-01");
      EXPECT_EQ(dc.DBDitta.SelectValue("SELECT KEYCONTO1 FROM CAUIVA WHERE COD='FA'").toString(), "30-01-01");
    }
  }
}

}  // namespace
}  // namespace crv::testing
