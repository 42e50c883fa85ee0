#pragma once
#include <QDateTime>

#include <memory>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "support/installation_fixture.h"

namespace crv::test {

// A company of a fresh installation opened on its own connection, with the
// context an engine takes: PARACON "01" read from the database, the default
// decimals, operator "SYS" and a clock fixed at noon of the given day.
//
//   crv::test::CompanyContextFixture company;
//   ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
//   WriteSomething(company.Context(), ...);
class CompanyContextFixture {
 public:
  explicit CompanyContextFixture(int year = 2011, const QDate& today = QDate(2011, 6, 15),
                                 const QString& code = QStringLiteral("0001")) {
    if (!installation_.Ok()) {
      error_ = installation_.Error();
      return;
    }
    path_ = installation_.AddCompany(code, QStringLiteral("DITTA DI PROVA SRL"), year);
    if (path_.isEmpty()) {
      error_ = QStringLiteral("company database not created: ") + installation_.Error();
      return;
    }
    if (!db_.Open(path_)) {
      error_ = QStringLiteral("company database not opened: ") + db_.LastError();
      return;
    }
    TRecParacon paracon;
    if (!ReadParacon(db_, QStringLiteral("01"), &paracon)) {
      error_ = QStringLiteral("PARACON 01 not readable");
      return;
    }
    Session session{QStringLiteral("SYS"), QStringLiteral("AMMINISTRATORE"),
                    QStringLiteral("0000ABCD"), installation_.Root()};
    const QDateTime now(today, QTime(12, 0));
    context_ = std::make_unique<CompanyContext>(db_, code, paracon, CompanyDecimals(), session,
                                                [now] { return now; });
  }

  bool Ok() const { return context_ != nullptr; }
  QString Error() const { return error_; }
  CompanyContext& Context() { return *context_; }
  TMAdoConnection& Db() { return db_; }
  QString DatabasePath() const { return path_; }
  InstallationFixture& Installation() { return installation_; }

 private:
  InstallationFixture installation_;
  TMAdoConnection db_;
  QString path_;
  QString error_;
  std::unique_ptr<CompanyContext> context_;
};

}  // namespace crv::test
