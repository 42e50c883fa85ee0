#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

// Whether the open company has what the accounting menus need: accounting
// parameters, at least one activity, purchase and sales register sections.
struct CompanyReadiness {
  bool ready = false;
  QStringList messages;     // why not, in the order shown; empty when ready
  QString defaultActivity;  // COD of the first activity
  // Another workstation held the company: nothing could be told; the one
  // message says it is busy.
  bool busy = false;
  // A message as a failure to show: the busy one of the kind Busy.
  FailureText Failure(const QString& message) const {
    return busy ? FailureText(FailureKind::Busy, message) : FailureText(message);
  }
};
CompanyReadiness CheckCompanyReadiness();

// The activity code proposed by default (the first of CODATT).
extern QString DefaultActivityCode;

}  // namespace crv
