#pragma once
#include <QLocale>
#include <gtest/gtest.h>

#include "books/company_values.h"
#include "common/formats.h"
#include "common/model_year.h"
#include "common/run_values.h"

namespace crv::test {

// Puts back after every test the process-wide values a test may change on
// its way (opening a company sets its type, name and year; a log-in sets the
// operator; a test may change the default locale), so that every test of a
// process starts from the same ones whatever ran before it. Installed by
// the test mains.
class ProcessValuesKeeper : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { saved_ = Capture(); }
  void OnTestEnd(const ::testing::TestInfo&) override { Restore(saved_); }

 private:
  struct Values {
    QLocale locale;
    QString operatorCode, operatorName, operatorPassword, companyCode, operatorConfigFolder;
    TQvaStart qvaStart;
    QString versionText;
    bool splashShown = false;
    QString yearText;
    int accountingType = 0;
    QString registryName, address, postcode, town, province, vatNumber, taxCode;
    QString companyFolder, databasePath, warehouseCode, companyName;
    bool standardArchive = false;
    QDate openDate;
    QTime openTime;
    bool brellixLink = false;
    CompanyDecimals decimals;
    QString modelYear;
  };

  static Values Capture() {
    return Values{QLocale(), OperatorCode, OperatorName, OperatorPassword, CurrentCompanyCode,
                  OperatorConfigFolder, QvaStart, VersionText, SplashShown, CurrentYearText,
                  CompanyAccountingType, CompanyRegistryName, CompanyAddress, CompanyPostcode,
                  CompanyTown, CompanyProvince, CompanyVatNumber, CompanyTaxCode, CompanyFolder,
                  CompanyDatabasePath, CurrentWarehouseCode, CurrentCompanyName,
                  StandardArchiveCompany, CompanyOpenDate, CompanyOpenTime, BrellixLink,
                  CurrentCompanyDecimals(), ModelYear};
  }

  static void Restore(const Values& v) {
    QLocale::setDefault(v.locale);
    OperatorCode = v.operatorCode;
    OperatorName = v.operatorName;
    OperatorPassword = v.operatorPassword;
    CurrentCompanyCode = v.companyCode;
    OperatorConfigFolder = v.operatorConfigFolder;
    QvaStart = v.qvaStart;
    VersionText = v.versionText;
    SplashShown = v.splashShown;
    CurrentYearText = v.yearText;
    CompanyAccountingType = v.accountingType;
    CompanyRegistryName = v.registryName;
    CompanyAddress = v.address;
    CompanyPostcode = v.postcode;
    CompanyTown = v.town;
    CompanyProvince = v.province;
    CompanyVatNumber = v.vatNumber;
    CompanyTaxCode = v.taxCode;
    CompanyFolder = v.companyFolder;
    CompanyDatabasePath = v.databasePath;
    CurrentWarehouseCode = v.warehouseCode;
    CurrentCompanyName = v.companyName;
    StandardArchiveCompany = v.standardArchive;
    CompanyOpenDate = v.openDate;
    CompanyOpenTime = v.openTime;
    BrellixLink = v.brellixLink;
    CurrentCompanyDecimals() = v.decimals;
    ModelYear = v.modelYear;  // the value alone: no folder is made for it
  }

  Values saved_;
};

}  // namespace crv::test
