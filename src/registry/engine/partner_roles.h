#pragma once
#include <QMap>
#include <QString>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// A role of a partner or officer (the QUALIFICA table of the shared
// tables): which of the four kinds it makes the row.
struct PartnerRole {
  QString code, name, group;
  bool partner = false, director = false, controller = false, associate = false;
};

// The roles, read once by a dialog and kept in memory.
class PartnerRoles {
 public:
  // Reads QUALIFICA from the shared tables; without them the table is empty.
  Outcome Load(TMAdoConnection* tables);
  void Add(const PartnerRole& role) { roles_.insert(role.code, role); }
  const PartnerRole* Find(const QString& code) const;
  // The role's name; empty when unknown.
  QString Name(const QString& code) const;

 private:
  QMap<QString, PartnerRole> roles_;
};

// The role a family business gives its collaborators, the one proposed to a
// company's partner, and the pseudo-roles of the links list.
inline const char kCollaboratorRole[] = "09";
inline const char kPartnerRole[] = "01";
inline const char kRepresentativeRole[] = "98";
inline const char kRecordsKeeperRole[] = "99";

}  // namespace crv
