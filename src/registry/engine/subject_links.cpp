/*
 * Collects the subjects that refer to a given one, through three queries whose results go into a
 * single list. Partner rows come first, with role names taken from PartnerRoles; the two pointer
 * queries then add their fixed roles and dates. A last pass shortens repeated names. A read error
 * ends the work at once and leaves the links found so far in the list.
 */
#include "registry/engine/subject_links.h"

#include "common/dates.h"
#include "data/ado_connection.h"
#include "registry/engine/partner_roles.h"

namespace crv {

namespace {

Outcome Read(TMAdoConnection& db, const QString& sql, const QString& code, QList<QVariantList>* rows) {
  if (db.Select(sql, {code}, rows)) return Outcome::Success();
  return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di lettura dei collegamenti"));
}

}  // namespace

Outcome LoadSubjectLinks(TMAdoConnection& db, const QString& code, const PartnerRoles& roles,
                         QList<SubjectLink>* links) {
  // Cleared before the test for an empty code, so that no links of a previous subject remain.
  links->clear();
  if (code.isEmpty()) return Outcome::Success();
  QList<QVariantList> rows;
  // The LEFT JOIN keeps a link whose company has no ANADITTE row; its name is then empty.
  if (Outcome r = Read(db,
                       "SELECT S.IKANA, A.DES, S.QUALIFICA FROM ANASOCI S LEFT JOIN ANADITTE A ON A.COD = S.IKANA "
                       "WHERE S.COD = ? AND S.NRSTO = '00' ORDER BY S.IKANA, S.QUALIFICA",
                       code, &rows);
      !r)
    return r;
  for (const QVariantList& row : rows) {
    SubjectLink link{row[0].toString().trimmed(), row[1].toString().trimmed(), row[2].toString().trimmed(), {}, {}};
    link.roleName = roles.Name(link.role);
    links->append(link);
  }
  struct Pointer {
    const char* sql;
    const char* role;
    const char* name;
  };
  const Pointer pointers[] = {
      {"SELECT R.IKANA, A.DES, R.RAPDATCAR FROM ANARED R LEFT JOIN ANADITTE A ON A.COD = R.IKANA "
       "WHERE R.RAPCOD = ? ORDER BY R.IKANA",
       kRepresentativeRole, "Rappesentante legale"},
      {"SELECT S.IKANA, A.DES, S.SCRCONDATA FROM ANASCRI S LEFT JOIN ANADITTE A ON A.COD = S.IKANA "
       "WHERE S.SCRCONSOGG = ? ORDER BY S.IKANA",
       kRecordsKeeperRole, "Depositario scritture"}};
  for (const Pointer& p : pointers) {
    if (Outcome r = Read(db, p.sql, code, &rows); !r) return r;
    for (const QVariantList& row : rows)
      links->append({row[0].toString().trimmed(), row[1].toString().trimmed(), p.role, QString::fromUtf8(p.name),
                     DateFromSql(row[2])});
  }
  // Compares subjects, not names, and only neighbouring rows: three rows in a run for one subject
  // show its name, "...", "...". The run may cross from one query's rows into the next.
  for (int i = links->size() - 1; i > 0; --i)
    if ((*links)[i].subject == (*links)[i - 1].subject) (*links)[i].name = QStringLiteral("...");
  return Outcome::Success();
}

}  // namespace crv
