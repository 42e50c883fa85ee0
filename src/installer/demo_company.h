#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The demo company a first run of the program opens: a copy of the
// installation's standard company (its chart of accounts, VAT codes and
// causals, journal causals and parameters) keeping open items, with the
// heading of a real company (VAT number and tax code) and a fiscal year
// of books: purchase and sales invoices with their due dates in one to
// four instalments, credit notes reversing them, fees with withholding on
// either side, daily takings, the collections and payments of the
// instalments due (some in part), the withholdings paid, salaries and
// their F24. Every document goes through the code an operator's save runs
// (the VAT documents through the entry windows' save and their side
// dialogs' writers, the other entries through the journal window's);
// only the company's own rows (parameters, heading, customers and
// suppliers with their account descriptions) are written as the register
// windows write them.

// Installs company code (name, fiscal year) in the installation whose
// folders are set, posts its books and adds its DITTE row. The database is
// built under a working name and put in place only once whole: a failure
// leaves nothing behind.
Outcome CreateDemoCompany(const QString& code, const QString& name, int year);

// The documents of the demo posted into the open company of a calendar
// fiscal year that has the standard company's tables.
Outcome PostDemoBooks(CompanyContext& company);

}  // namespace crv
