/*
 * Gathers connection, company, parameters and session into one value that engine code can be
 * handed. The connection is held by pointer and not owned, so it must outlive the context.
 */
#include "books/company_context.h"

#include <utility>

#include "common/clock.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "platform/station_id.h"

namespace crv {

CompanyContext::CompanyContext(TMAdoConnection& connection, QString companyCode,
                               TRecParacon paracon, CompanyDecimals decimals, Session session,
                               Clock clock)
    : connection_(&connection),
      companyCode_(std::move(companyCode)),
      paracon_(std::move(paracon)),
      decimals_(decimals),
      session_(std::move(session)),
      clock_(std::move(clock)) {}

// The prefix is needed: a plain Now() would find this method and recurse.
QDateTime CompanyContext::Now() const { return clock_ ? clock_() : crv::Now(); }

Session CurrentSession() {
  Session s;
  s.operatorCode = OperatorCode;
  s.operatorName = OperatorName;
  s.stationId = GetStationId();
  s.operatorFolder = OperatorConfigFolder;
  return s;
}

bool CurrentCompanyOpen() { return DataControl && DataControl->DBDitta.Connected(); }

CompanyContext CurrentCompanyContext() {
  // DataControl is dereferenced unchecked, so it must exist; CurrentCompanyOpen can tell
  // beforehand.
  return CompanyContext(DataControl->DBDitta, CurrentCompanyCode, RecParacon,
                        CurrentCompanyDecimals(), CurrentSession());
}

}  // namespace crv
