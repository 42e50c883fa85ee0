#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "common/outcome.h"

namespace crv {

class PartnerRoles;
class TMAdoConnection;

// A subject that points to the one shown: as partner or officer of a
// company (its role), as legal representative ("98") or as keeper of the
// accounting records ("99").
struct SubjectLink {
  QString subject;  // the subject pointing here
  QString name;     // its name, "..." when the row above is the same subject
  QString role, roleName;
  QDate date;  // appointment or records date, when set
};

// The companies of which code is a current partner (by company and role),
// then the subjects it represents, then those whose records it keeps.
Outcome LoadSubjectLinks(TMAdoConnection& db, const QString& code, const PartnerRoles& roles,
                         QList<SubjectLink>* links);

}  // namespace crv
