#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <utility>

#include "books/paracon.h"
#include "common/formats.h"

namespace crv {

class TMAdoConnection;

// Who works and where: the operator, the workstation and the operator's
// configuration folder.
struct Session {
  QString operatorCode;
  QString operatorName;
  QString stationId;
  QString operatorFolder;
};

// Everything an engine routine needs of the open company, passed by
// reference instead of being read from the program's globals: the company
// connection, the company code, the accounting parameters (fiscal year and
// its bounds), the decimals, the session and the clock.
class CompanyContext {
 public:
  using Clock = std::function<QDateTime()>;

  CompanyContext(TMAdoConnection& connection, QString companyCode, TRecParacon paracon,
                 CompanyDecimals decimals, Session session, Clock clock = {});

  TMAdoConnection& Connection() const { return *connection_; }
  // On a temporary context (CurrentCompanyContext().Paracon()) the getters
  // hand out copies, so a reference bound to them outlives the context.
  const QString& CompanyCode() const& { return companyCode_; }
  QString CompanyCode() && { return std::move(companyCode_); }
  const TRecParacon& Paracon() const& { return paracon_; }
  TRecParacon Paracon() && { return std::move(paracon_); }
  TRecParacon& MutableParacon() { return paracon_; }
  int FiscalYear() const { return paracon_.ANNOFISCALE; }
  QDate YearStart() const { return paracon_.yearStart; }
  QDate YearEnd() const { return paracon_.yearEnd; }
  const CompanyDecimals& Decimals() const& { return decimals_; }
  CompanyDecimals Decimals() && { return std::move(decimals_); }
  const Session& CurrentSession() const& { return session_; }
  Session CurrentSession() && { return std::move(session_); }
  const QString& OperatorCode() const& { return session_.operatorCode; }
  QString OperatorCode() && { return std::move(session_.operatorCode); }

  QDateTime Now() const;
  // Set while a transfer import writes what another installation sent:
  // its rows carry that installation's change stamps and transfer marks,
  // which the writers of a document's parts leave as received
  // (DocumentEdit, ledger/engine/document_edit.h).
  bool WritesReceived() const { return writesReceived_; }
  void SetWritesReceived(bool on) { writesReceived_ = on; }
  QDate Today() const { return Now().date(); }

 private:
  TMAdoConnection* connection_;
  QString companyCode_;
  TRecParacon paracon_;
  CompanyDecimals decimals_;
  Session session_;
  Clock clock_;
  bool writesReceived_ = false;
};

// The session of the logged-in operator, from the program's run values.
Session CurrentSession();

// A context on the company the program has open (DataControl->DBDitta, the
// loaded accounting parameters and decimals, the logged-in operator and the
// program clock). Windows build one of these to call an engine; engines
// never call it themselves.
CompanyContext CurrentCompanyContext();
// True while the program has a company database open, when
// CurrentCompanyContext may be built.
bool CurrentCompanyOpen();

}  // namespace crv
