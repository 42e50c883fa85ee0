#pragma once
#include <QString>

namespace crv {

// Rules of a registry subject that need no window: names, the groups of
// fields each kind of subject uses, presets of a new subject.

// Kinds of subject (ANADITTE.TIPOSOG).
enum SubjectKind {
  kPrivatePerson = 0,
  kSoleTrader = 1,
  kPartnership = 2,
  kCorporation = 3,
  kNonProfit = 4,
};

// COGNOME + " " + NOME for persons (kinds 0 and 1), RAGSOC otherwise.
QString SubjectDescription(int kind, const QString& surname, const QString& name, const QString& companyName);
// Whether a field group is in use for the kind (groups 1, 2, 5, 6, 7, 11,
// 12 and 14 of the registry dialog; other groups are always on).
bool KindUsesGroup(int kind, int group);
// The person dialog's three groups: person data (1), company data (2) and
// business flags (5).
bool PersonDialogKindUsesGroup(int kind, int group);
// The chamber-of-commerce fee class a new subject of the kind starts with.
int DefaultChamberFeeClass(int kind);

// What the caller of the registry dialog presets for a subject the
// registry does not hold yet.
struct NewSubjectPresets {
  QString vatNumber;
  int kind = 0;  // 0: none
  bool business = false, professional = false;
};
struct NewSubjectValues {
  bool kindSet = false;
  int kind = 0;
  QString vatNumber;
  bool business = false, professional = false;
  bool keepsAccounts = false, keepsTaxReturns = false;  // OKCONT, OKFISC
};
NewSubjectValues NewSubjectDefaults(const NewSubjectPresets& presets, const QString& programKind);

// TIPOLIQ: 1 monthly, 2-4 quarterly, 0 neither.
void SettlementFlags(int kind, bool* monthly, bool* quarterly);
// TIPODOC 1-5: the document's name; 6: empty (the operator writes it).
QString IdentityDocumentName(int kind);
inline const char kOtherDocumentPlaceholder[] = ".. specificare tipo documento ..";

}  // namespace crv
