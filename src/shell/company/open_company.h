#pragma once
#include <QString>

namespace crv {

// Makes the company, or its history copy of the year when year is not
// empty, the current company of the run: checks its lock and the operator's
// group, offers to install a company without database, points the company
// paths and DBDitta at its database, brings the schema up to date, loads
// the accounting parameters, forgets the list preselections and records the
// access. A refusal, or a database that does not open, leaves the previous
// company current (its database open again) and gives false.
bool OpenCompany(const QString& companyCode, const QString& year = QString());

// Functions that need a consultation right: all are allowed.
bool CheckFunctionAccess();

}  // namespace crv
