/*
 * Connects a linked edit to the shared link query: its settings and constant keys form the target
 * and key, and the row found fills the synchronised edits. Each failed test of an existing edit
 * clears those edits, so they never describe a previous code.
 */
#include "framework/lookups/link_lookup.h"

#include "framework/lookups/link_query.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"

namespace crv {

namespace {

LinkTarget TargetOf(const TMLink& link) {
  LinkTarget t{link.Table, link.DataBase, link.FieldKey, link.FieldDes, link.LibName, link.ObjName,
               link.WhereSubsel, {}};
  // Empty parameters are added too, keeping %n at index n - 1.
  for (int n = 1; n <= 9; ++n) t.params << link.WhereP(n);
  return t;
}

void ClearSyncFields(const TMLink& link) {
  for (int n = 1; n <= 6; ++n)
    if (TMEditStr* f = link.SyncField(n)) f->SetValue(QString());
}

}  // namespace

QString LinkKeyWithConstants(const TMEditStr* edit, const QString& code) {
  QString key;
  // With constants "01" and an empty one, code "7" gives "01-7". QPointer turns null when its edit
  // is destroyed, so a vanished edit is skipped like an empty one.
  for (const QPointer<TMEditStr>& k : {edit->Link.ConstKey1, edit->Link.ConstKey2})
    if (k && !k->Value().isEmpty()) key += k->Value() + QLatin1Char('-');
  return key + code;
}

bool LookupLinkCode(TMEditStr* edit, const QString& code, QString* linkDes) {
  // Cleared before any exit, so the caller gets no stale description on failure.
  if (linkDes) linkDes->clear();
  if (!edit) return false;
  const TMLink& link = edit->Link;
  if (code.isEmpty()) {
    ClearSyncFields(link);
    return false;
  }
  QStringList values;
  if (!FindLinkedRow(TargetOf(link), LinkKeyWithConstants(edit, code), &values)) {
    ClearSyncFields(link);
    TRuzevConf* conf = edit->RuzevConf();
    // Only the held code is emptied: a code being typed is the edit's own
    // business (it opens the list or refuses it).
    if (conf && conf->EditMode() && edit->Value() == code) edit->SetValue(QString());
    return false;
  }
  // Matching is by position: the second FieldDes column goes to SyncField 2 even when SyncField 1
  // is unset.
  for (int n = 1; n <= values.size(); ++n)
    if (TMEditStr* f = link.SyncField(n)) f->SetValue(values.at(n - 1));
  if (linkDes && !values.isEmpty()) *linkDes = values.first();
  return true;
}

bool SelectLinkCode(TMEditStr* edit, QString& code) {
  if (!edit) return false;
  return ChooseFromLinkList(TargetOf(edit->Link), LinkKeyWithConstants(edit, code), code);
}

}  // namespace crv
