#pragma once
#include <QString>

#include "books/fiscal_link_check.h"

namespace crv {

// Checks that the operator and the current company may use the module of
// the package for the year and fills RecLinkFiscali; unless onlyCheck,
// starts the package's program of that year on it. Every refusal shows its
// reason and returns false, as does a program that cannot be started.
bool LinkToFiscalProgram(const TFiscalLinkCaller& caller, const QString& year, const QString& module,
                         const QString& key, const QString& recordNumber, const QString& fileName,
                         bool onlyCheck);

// The same for the logged-in operator and the open company: what the main
// window's buttons and the tax forms call.
bool LinkToFiscalProgram(const QString& year, const QString& module, const QString& key = QString(),
                         const QString& recordNumber = QString(), const QString& fileName = QString(),
                         bool onlyCheck = false);

// The package's arguments after "QVA": operator, package company, year,
// module, company database, key, record number, file name.
QStringList FiscalProgramArguments(const TFiscalLinkCaller& caller, const TRecLinkFiscali& link);

}  // namespace crv
