#pragma once
#include <QString>

namespace crv {

class TMAdoConnection;

// The USER row the log-in needs for a typed operator code.
struct LoginOperator {
  QString name;         // USERNAME
  QString password;     // PASSWORD as stored
  QString group;        // GRUPPO trimmed; empty for "SYS", who sees every company
  QString lastCompany;  // CODAZ
};

// False when the code is not in USER or the query fails (failed tells
// which).
bool ReadLoginOperator(TMAdoConnection& db, const QString& operatorCode, LoginOperator& out,
                       bool* failed = nullptr);

// The DITTE name of a company the operator may choose: with a group, only a
// company of that group. False when there is none or the query fails.
bool ReadLoginCompany(TMAdoConnection& db, const QString& companyCode, const QString& group,
                      QString& name, bool* failed = nullptr);

// Stamps the operator's USER row at log-in: ULTDATCON now, CODAZ the
// company. Failures are ignored.
void StampOperatorLogin(TMAdoConnection& db, const QString& operatorCode,
                        const QString& companyCode);

}  // namespace crv
