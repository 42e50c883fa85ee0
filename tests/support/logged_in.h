#pragma once
// This test process as an operator's log-in at a station, for as long as
// the object lives: the marks and locks it takes stand for the other
// stations (data/operator_sessions.h), as a running program's do.
#include <QString>

#include "data/user_lock.h"

namespace crv::test {

class LoggedIn {
 public:
  LoggedIn(QString operatorCode, const QString& companyCode) : operator_(std::move(operatorCode)) {
    ok_ = ConnectUser(operator_, companyCode).Ok();
  }
  ~LoggedIn() { DisconnectUser(operator_); }
  LoggedIn(const LoggedIn&) = delete;
  LoggedIn& operator=(const LoggedIn&) = delete;

  bool Ok() const { return ok_; }

 private:
  QString operator_;
  bool ok_ = false;
};

}  // namespace crv::test
