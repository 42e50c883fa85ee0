#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "common/outcome.h"
#include "registry/engine/registry_rows.h"

namespace crv {

class PartnerRoles;
class RegistryContext;

// The partners and officers of a company (ANASOCI): NRSTO "00" is the
// current composition, "01", "02" ... the compositions saved to history with
// the period they covered.
inline const char kPartnersTable[] = "ANASOCI";
inline const char kCurrentComposition[] = "00";

// A saved composition: its number and the last day it covered.
struct SavedComposition {
  QString number;
  QDate until;
};
// The saved compositions of a company, the most recent first.
Outcome LoadSavedCompositions(TMAdoConnection& db, const QString& company, QList<SavedComposition>* saved);
// The highest number saved, two digits ("00" when none).
QString HighestSavedComposition(const QList<SavedComposition>& saved);

// A row of a composition with what the grid shows beside it.
struct PartnerLine {
  RegistryRow row;
  QString name;      // the partner's ANADITTE.DES
  QString roleName;  // the role's name
  bool representative = false;  // the partner is the company's legal representative
};
// The rows of a composition ordered by role and partner; representative is
// the company's legal representative as the caller shows it.
Outcome LoadPartners(TMAdoConnection& db, const QString& company, const QString& composition,
                     const PartnerRoles& roles, const QString& representative, QList<PartnerLine>* lines);

// Totals of a composition and its period, taken from its first partner row
// (OKSOCI "X").
struct CompositionSummary {
  double percent = 0, amount = 0;
  QDate from, until;
  int partners = 0;
};
CompositionSummary SummarizeComposition(const QList<PartnerLine>& lines);

// The shares of the partners plus the owner's (QUOTATIT) are neither 100
// nor 0: the save of the company warns and goes on.
bool SharesWarning(double partnersPercent, double ownerPercent);
// The share proposed to a new partner: what is missing to 100 once some
// share is given, else nothing.
double ProposedShare(double currentPercent);

// A company is a family business when IMPRFAM or IMPRCON is "X": its
// collaborators take role "09" (or a role of associates), which is refused
// to companies. Empty when the role is accepted, else the refusal.
QString CheckPartnerRole(const QString& role, bool familyBusiness, const PartnerRoles& roles);
// INPS subject code of a family collaborator: "10" is the owner's; codes
// outside 11 to 19 are accepted after a notice.
enum class InpsCodeCheck { Accepted, Refused, Notice };
InpsCodeCheck CheckInpsSubjectCode(const QString& code);
inline const char kInpsOwnerCodeMessage[] = "Codice riservato al titolare dell'impresa familiare";
inline const char kInpsCodeNotice[] =
    "Indicare 11 per il primo collaboratore, 12 per il secondo, ecc.\r\ril valore è ricavabile da una qualsiasi "
    "codline del collaborare considerando i 2 caratteri delle posizioni 12 e 13";

// Saves one partner row (IKANA, COD, NRSTO), changed or appended; a row
// whose partner was changed from previousPartner replaces that row. Refused
// without a partner, with a subject the registry lacks, with the company
// itself as partner, with a partner the composition already holds in
// another row, or for a partner row (OKSOCI "X") without its start.
Outcome SavePartner(const RegistryContext& context, const RegistryRow& row, const QString& previousPartner);
Outcome DeletePartner(const RegistryContext& context, const QString& company, const QString& partner,
                      const QString& composition);

// Copies the current partners (OKSOCI "X") into the next saved composition,
// ending the day before start, and starts the current ones at start. The
// shares plus the owner's must make 100 and start must follow the current
// start. number gets the composition written.
Outcome SaveCompositionToHistory(const RegistryContext& context, const QString& company, const QDate& start,
                                 double ownerPercent, QString* number);
// Deletes the most recent saved composition and gives the current partners
// back its start.
Outcome DeleteSavedComposition(const RegistryContext& context, const QString& company, const QString& number);

}  // namespace crv
