#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

// The result of the last successful link to the tax-return package.
struct TRecLinkFiscali {
  bool Linked = false;
  QString FiscalCompany;
  QString CompanyName;
  QString Year;
  QString Module;
  QString IdKey;
  qint32 NrRec = 0;
  QString FileName;  // the caller's settings text
};
extern TRecLinkFiscali RecLinkFiscali;

// Who asks for the link: the logged-in operator and the open company.
struct TFiscalLinkCaller {
  QString OperatorCode;
  QString OperatorPassword;
  QString CompanyCode;
  QString CompanyDatabasePath;
};
TFiscalLinkCaller CurrentFiscalLinkCaller();

// The checks of a link to the package of the year: installed, its database
// open, the current company linked, the operator known there with the same
// password, allowed the company and the module. On success *link holds the
// package's company and, for an F24 key of 12 characters from 2007 on, the
// quadro (FILENAME) and record (NRREC) of its ARCF24 row (no row: an empty
// key), and the package's database stays open. A refusal is its text; the
// database is closed again unless it was open before.
Outcome CheckFiscalLink(const TFiscalLinkCaller& caller, const QString& year, const QString& module,
                        const QString& key, const QString& recordNumber, const QString& fileName,
                        TRecLinkFiscali* link);

}  // namespace crv
