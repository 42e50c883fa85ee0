#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The demo company a first run of the program opens: a copy of the
// installation's standard company (its chart of accounts, VAT codes and
// causals, journal causals and parameters) holding the first four months
// of the fiscal year: purchase and sales invoices, daily takings, the
// collections and payments that settle them, salaries and their F24.
// Every document goes through the code an operator's save runs (the VAT
// documents through the entry windows' save, the other entries through
// the automatic journal entries); only
// the company's own rows (parameters, customers and suppliers with their
// account descriptions) are written as the register windows write them.

// Installs company code (name, fiscal year) in the installation whose
// folders are set, posts its books and adds its DITTE row. The database is
// built under a working name and put in place only once whole: a failure
// leaves nothing behind.
Outcome CreateDemoCompany(const QString& code, const QString& name, int year);

// The documents of the demo posted into the open company of a calendar
// fiscal year that has the standard company's tables.
Outcome PostDemoBooks(CompanyContext& company);

}  // namespace crv
