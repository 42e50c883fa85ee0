/*
 * Decides what follows from a subject's kind and from a few coded values. The functions keep no
 * state and read no table, so they can be called in any order; the result depends on the arguments
 * alone.
 */
#include "registry/engine/subject_rules.h"

namespace crv {

QString SubjectDescription(int kind, const QString& surname, const QString& name, const QString& companyName) {
  if (kind == kPrivatePerson || kind == kSoleTrader) return (surname.trimmed() + " " + name.trimmed()).trimmed();
  return companyName.trimmed();
}

// Any kind other than 0 and 1 counts as a company. Among the listed groups a sole trader has 1, 5,
// 6, 7, 11 and 14, but not 2 or 12.
bool KindUsesGroup(int kind, int group) {
  const bool person = kind == kPrivatePerson || kind == kSoleTrader;
  switch (group) {
    case 1: return person;
    case 2: return !person;
    case 5: return kind != kPrivatePerson;
    case 6: return person;
    case 7: return kind != kPrivatePerson;
    case 11: return person;
    case 12: return kind == kCorporation;
    case 14: return kind == kSoleTrader || kind == kPartnership;
    default: return true;
  }
}

// Not interchangeable with KindUsesGroup: for a corporation group 6 is on here and off there.
bool PersonDialogKindUsesGroup(int kind, int group) {
  const bool person = kind == kPrivatePerson || kind == kSoleTrader;
  switch (group) {
    case 1: return person;
    case 2: return !person;
    case 5: return kind != kPrivatePerson;
    default: return true;
  }
}

int DefaultChamberFeeClass(int kind) {
  switch (kind) {
    case kSoleTrader: return 1;
    case kPartnership: return 8;
    case kCorporation: return 9;
    default: return 0;
  }
}

// A preset kind wins over one inferred from the VAT number. Kind 1 with no VAT number and neither
// flag falls back to kind 0 with kindSet true; no kind but a VAT number gives kind 1; with
// neither, kindSet stays false and the kind is left open.
NewSubjectValues NewSubjectDefaults(const NewSubjectPresets& presets, const QString& programKind) {
  NewSubjectValues v;
  const QString vat = presets.vatNumber.trimmed();
  if (presets.kind > 0) {
    v.kindSet = true;
    v.kind = presets.kind;
    if (v.kind == kSoleTrader && vat.isEmpty() && !presets.business && !presets.professional)
      v.kind = kPrivatePerson;
    if (v.kind > 0) v.vatNumber = vat;
    v.business = presets.business;
    v.professional = presets.professional;
  } else if (!vat.isEmpty()) {
    v.kindSet = true;
    v.kind = kSoleTrader;
    v.vatNumber = vat;
  }
  v.keepsAccounts = programKind == QLatin1String("CRVWIN");
  v.keepsTaxReturns = programKind == QLatin1String("FISCALI");
  return v;
}

// Both flags are written on every call, and at most one of them is true.
void SettlementFlags(int kind, bool* monthly, bool* quarterly) {
  *monthly = kind == 1;
  *quarterly = kind >= 2 && kind <= 4;
}

QString IdentityDocumentName(int kind) {
  switch (kind) {
    case 1: return QStringLiteral("Carta di identità");
    case 2: return QStringLiteral("Patente di guida");
    case 3: return QStringLiteral("Passaporto");
    case 4: return QStringLiteral("Porto d'armi");
    case 5: return QStringLiteral("Tessera postale");
    default: return QString();
  }
}

}  // namespace crv
