/*
 * Reads the role table once into a map keyed by trimmed code and answers lookups from memory.
 */
#include "registry/engine/partner_roles.h"

#include "data/ado_connection.h"
#include "registry/engine/registry_rows.h"

namespace crv {

Outcome PartnerRoles::Load(TMAdoConnection* tables) {
  roles_.clear();
  // A missing or closed connection still succeeds: the map stays empty and each lookup finds
  // nothing.
  if (!tables || !tables->Connected()) return Outcome::Success();
  QList<RegistryRow> rows;
  if (Outcome r = SelectRows(*tables, "QUALIFICA", {}, {}, "COD", &rows); !r) return r;
  for (const RegistryRow& row : rows) {
    PartnerRole role;
    role.code = RowText(row, "COD");
    role.name = RowText(row, "DES");
    role.group = RowText(row, "GRUPPO");
    role.partner = RowFlag(row, "OKSOCI");
    role.director = RowFlag(row, "OKAMM");
    role.controller = RowFlag(row, "OKCOLL");
    role.associate = RowFlag(row, "OKASS");
    roles_.insert(role.code, role);
  }
  return Outcome::Success();
}

const PartnerRole* PartnerRoles::Find(const QString& code) const {
  // The pointer returned is into the map itself, so it must not be kept across a later Load or
  // Add.
  const auto it = roles_.constFind(code.trimmed());
  return it == roles_.constEnd() ? nullptr : &it.value();
}

QString PartnerRoles::Name(const QString& code) const {
  const PartnerRole* role = Find(code);
  return role ? role->name : QString();
}

}  // namespace crv
