/*
 * Copies addresses between the fields of a form and locks or frees the groups that hold the
 * copies. Fields are found by object name, built from a prefix and a suffix, as in LEG + CITTA. A
 * field the form does not have reads as empty and is skipped on writing. When both rules apply,
 * the domicile rule must run first, because the correspondence address may be copied from the DOM
 * fields.
 */
#include "registry/windows/address_rules.h"

#include <QWidget>

#include "data/street_address.h"
#include "framework/medit_date.h"
#include "framework/ruzev_conf.h"
#include "framework/medit_str.h"

namespace crv {

const QStringList& AddressSuffixes() {
  static const QStringList suffixes = {"COD", "CAP", "CITTA", "PR", "TIPOLOGIA", "VIA", "NUMCIV", "FRAZIONE"};
  return suffixes;
}

QString FieldText(QWidget* form, const QString& name) {
  auto* e = form->findChild<TMEditStr*>(name);
  return e ? e->Value() : QString();
}

void SetFieldText(QWidget* form, const QString& name, const QString& value) {
  // A MaxChars of 0 or less means no limit; with 5, the text "ABCDEFG" is cut to "ABCDE".
  if (auto* e = form->findChild<TMEditStr*>(name)) e->SetValue(e->MaxChars > 0 ? value.left(e->MaxChars) : value);
}

QDate FieldDate(QWidget* form, const QString& name) {
  auto* e = form->findChild<TMEditDate*>(name);
  return e ? e->Date() : QDate();
}

void SetFieldDate(QWidget* form, const QString& name, const QDate& value) {
  if (auto* e = form->findChild<TMEditDate*>(name)) e->SetValue(value);
}

void SetFieldReadOnly(QWidget* form, const QString& name, bool readOnly) {
  if (auto* e = form->findChild<TMEdit*>(name)) readOnly ? e->SetReadOnlyStyle() : e->SetEditableStyle();
}

void SetFieldEnabled(QWidget* form, const QString& name, bool enabled) {
  if (auto* e = form->findChild<TMEdit*>(name)) enabled ? e->EnableField() : e->DisableField();
}

// An empty or missing source field empties its target, so no part of an earlier address survives.
void CopyAddress(QWidget* form, const QString& from, const QString& to) {
  for (const QString& s : AddressSuffixes()) SetFieldText(form, to + s, FieldText(form, from + s));
}

// Kind 0 reads the LEG fields, any other kind the DOM ones. Street type, street, number and
// FRAZIONE are joined into the single field INDCORIND.
void CopyCorrespondenceAddress(QWidget* form, int kind) {
  const QString from = kind == 0 ? QStringLiteral("LEG") : QStringLiteral("DOM");
  for (const char* s : {"COD", "CITTA", "CAP", "PR"})
    SetFieldText(form, QStringLiteral("INDCOR") + s, FieldText(form, from + s));
  SetFieldText(form, QStringLiteral("INDCORIND"),
               BuildStreetAddress(FieldText(form, from + "TIPOLOGIA"), FieldText(form, from + "VIA"),
                                  FieldText(form, from + "NUMCIV"), FieldText(form, from + "FRAZIONE")));
}

void ApplyDomicileRule(QWidget* form, TRuzevConf* config, bool differs, int group) {
  // The fields keep their present values, so the operator starts from the last copied address.
  if (differs) {
    config->SetGroupEditable(group);
    return;
  }
  CopyAddress(form, QStringLiteral("LEG"), QStringLiteral("DOM"));
  // The change date goes with the address, since ComputeHistoryMarks marks the domicile only when
  // DOMDATVAR has moved too. The copy is made once per call; a later edit of the LEG fields needs
  // another call.
  SetFieldDate(form, QStringLiteral("DOMDATVAR"), FieldDate(form, QStringLiteral("LEGDATVAR")));
  config->SetGroupReadOnly(group);
}

void ApplyCorrespondenceRule(QWidget* form, TRuzevConf* config, int kind, int group) {
  // Kind 2 is an address typed by the operator, so nothing is copied over it.
  if (kind == 2) {
    config->SetGroupEditable(group);
    return;
  }
  CopyCorrespondenceAddress(form, kind);
  config->SetGroupReadOnly(group);
}

// Accepts "x" as well, but the text is not trimmed: "X " is not a mark.
bool IsMarked(const QString& flag) { return flag.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0; }

}  // namespace crv
