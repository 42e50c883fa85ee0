#pragma once
#include <QString>
#include <functional>
#include <span>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The demo installation a first run of the program opens holds two
// companies, each a copy of the installation's standard company (its chart
// of accounts, VAT codes and causals, journal causals and parameters)
// keeping open items, cost centres and the company's withholding code,
// CPA rate and depreciation accounts, with the heading of a real company
// and a fiscal year of books:
// - 0001, a furniture shop (ordinary accounts): purchase and sales
//   invoices with their due dates in one to four instalments, credit notes
//   reversing them, fees with withholding on either side, daily takings,
//   the collections and payments of the instalments due (some in part),
//   the withholdings paid, salaries and their F24, fixed assets bought,
//   the rent and fairs on two cost centres, an insurance deferral and an
//   interest accrual;
// - 0002, an engineer's office (ordinary accounts of a professional): fee
//   billing with its tariff, parameters and memo cards, clients with their
//   addresses, pro-forma and final fee invoices issued by the fee engine
//   and collected, the office's costs and equipment, its centres and
//   accruals, and the fiscal codes of a professional's sub-accounts.
// Every document goes through the code an operator's save runs (the VAT
// documents through the entry windows' save and their side dialogs'
// writers, the fee invoices through the fee-invoice save, the other
// entries through the journal window's); only the company's own rows
// (parameters, heading, registers) are written as the register windows
// write them.

inline constexpr const char* kDemoShopCode = "0001";
inline constexpr const char* kDemoShopName = "DITTA DIMOSTRATIVA SRL";
inline constexpr const char* kDemoOfficeCode = "0002";
inline constexpr const char* kDemoOfficeName = "STUDIO TECNICO ING. MARCO ROSSI";

// A field of the company's heading (ANADITTA row "01").
struct DemoHeadingField {
  const char* field;
  const char* value;
};

// What tells one demo company from another.
struct DemoCompanySpec {
  QString code, name;
  int accountingKind = 0;  // DITTE.TIPOCONT
  std::span<const DemoHeadingField> heading;
  std::function<Outcome(CompanyContext&)> books;
  bool logIn = false;  // the administrator logs in on it
};

// Installs the company (its fiscal year year) in the installation whose
// folders are set, posts its books and adds its DITTE row. The database is
// built under a working name and put in place only once whole: a failure
// leaves nothing behind.
Outcome CreateDemoCompany(const DemoCompanySpec& spec, int year);
// The furniture shop under code and name; the administrator logs in on it.
Outcome CreateDemoCompany(const QString& code, const QString& name, int year);
// The engineer's office under code and name.
Outcome CreateDemoOffice(const QString& code, const QString& name, int year);
// Both companies, the shop's first transfer sent (demo_transfer.h) and the
// empty template's activity (demo_extras.h).
Outcome CreateDemoInstallation(int year);

// The documents of the shop posted into the open company of a calendar
// fiscal year that has the standard company's tables.
Outcome PostDemoBooks(CompanyContext& company);

// A customer or supplier of the demo.
struct DemoCounterparty {
  const char* code;
  const char* name;
  const char* vatNumber;
  const char* street;
  const char* postcode;
  const char* town;
  const char* province;
  const char* paymentTerms;  // PAGAME
  const char* counterpart;   // the supplier's own cost account, or empty
  const char* withholding;   // the supplier's withholding code, or empty
};
// The row as its register window writes it: stamped, its ledger key and
// account description written with it.
Outcome AddDemoCounterparty(CompanyContext& company, bool supplier, const DemoCounterparty& counterparty);

// The collections and payments of the year, each instalment on its due
// date: those due by the end of October settled whole, November's half,
// December's still open.
Outcome SettleDemoInstalments(CompanyContext& company);

}  // namespace crv
