#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// Membership of a group of companies is the GRUPPO column of the company
// (DITTE) and of the operator (USER) rows of the global database: an
// operator whose row names a group sees only that group's companies.
enum class GroupMember { Company, Operator };

// The refusal of a change to the groups by an operator limited to one.
inline constexpr const char* kGroupsNotChangeableText = "Opzione non consentita all'operatore corrente";

// An operator limited to a group (operatorGroup not empty) changes nothing
// of the groups: no group is added, renamed or deleted, and no company or
// operator joins or leaves one, or he could undo the limit set on him (a
// company taken out of his group is out of his reach). Refused with
// kGroupsNotChangeableText; without a group everything is allowed.
Outcome GroupsChangeable(const QString& operatorGroup);

// Puts the company or operator into the group when it belongs to none; when
// it already belongs to one, heldGroup gets that group and nothing is
// written. The write is checked and made in one statement, so two stations
// cannot both claim the same member. The row is stamped with operatorCode.
// An acting operator limited to a group (limitGroup) is refused
// (GroupsChangeable).
Outcome JoinGroup(TMAdoConnection& global, const QString& operatorCode, GroupMember kind, const QString& code,
                  const QString& group, QString* heldGroup, const QString& limitGroup = QString());
// Takes the company or operator out of its group. An acting operator
// limited to a group (limitGroup) is refused (GroupsChangeable).
Outcome LeaveGroup(TMAdoConnection& global, const QString& operatorCode, GroupMember kind, const QString& code,
                   const QString& limitGroup = QString());

// The refusal of a company out of the reach of an operator limited to a group.
inline constexpr const char* kForeignCompanyText = "Accesso alla ditta non consentito all'operatore corrente";

// An operator limited to a group (operatorGroup not empty) reaches only the
// group's companies: any other company, of another group or of none, is
// refused with kForeignCompanyText. Without a group every company is reached.
Outcome CompanyReached(TMAdoConnection& global, const QString& operatorGroup, const QString& code);

}  // namespace crv
