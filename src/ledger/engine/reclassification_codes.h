#pragma once
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// The rows of the shared tables that a sub-account's reclassifications
// point to, read with the code bound. A code that is not there reads as
// not found; a failed read is a failure.

struct FiscalReclassification {  // FISC2007
  bool found = false;
  QString ORDCEE, RICACOMODO;
  bool notUsable = false;  // NOTUSE "X"
};
struct EuReclassification {  // RICAUEE
  bool found = false;
  bool totalLine = false;  // OKTOT -1
  QString ORDCEE;
};
struct MultiYearReclassification {  // RICAPLURI
  bool found = false;
  QString CODFISC, RICAFISCIND;
  double PERCIND = 0;
};

Outcome ReadFiscalReclassification(TMAdoConnection& tables, const QString& code, FiscalReclassification* row);
Outcome ReadEuReclassification(TMAdoConnection& tables, const QString& code, EuReclassification* row);
Outcome ReadMultiYearReclassification(TMAdoConnection& tables, const QString& code, MultiYearReclassification* row);

// Whether table of the shared tables holds the code (the "0000" defaults).
bool SharedCodeExists(TMAdoConnection& tables, const QString& table, const QString& code);

// ---- the rules every editor of a sub-account's codes applies

// The codes of a sub-account that the rules read, as typed (trimmed here).
struct ReclassificationCodes {
  QString CODFISC, RICAFISCIND, RICADARE, RICAAVERE, RICAPLURI;
};

// What a confirmation of the codes may go on to.
struct ReclassificationVerdict {
  enum Kind { Accepted, Refused, AskIncoherence };
  Kind kind = Accepted;
  QString refusal;  // the text shown when Refused
};

// The rules in their order, the first refusal ending the test: an EU item
// that is a total (RICADARE, then RICAAVERE), a withdrawn fiscal code
// (CODFISC, then RICAFISCIND), the withdrawn multi-year item "PLU-20", and
// last the EU groups of the four codes, which when they disagree ask
// kIncoherentReclassificationQuestion. A read that fails is a failure.
Outcome CheckReclassificationCodes(TMAdoConnection& tables, const ReclassificationCodes& codes,
                                   ReclassificationVerdict* verdict);
// The refusal of an EU item that is a total: empty when the code may stay.
Outcome EuTotalLineRefusal(TMAdoConnection& tables, const QString& code, QString* refusal);

inline constexpr const char* kWithdrawnMultiYearCode = "PLU-20";
inline constexpr const char* kWithdrawnMultiYearMessage = "Codice riclassificazione PLU-20 non utilizzabile";
// "Codice riclassificazione K299.05 non utilizzazibile".
QString WithdrawnFiscalCodeMessage(const QString& code);

// A multi-year item fixes the fiscal codes: CODFISC, RICAFISCIND and PERCIND
// are the item's and cannot be edited while it is set.
bool FiscalCodesFixedByMultiYear(const QString& RICAPLURI);
// The secondary fiscal code and its share are editable only under a primary
// code and without a multi-year item; otherwise they are cleared.
bool SecondaryFiscalCodeEditable(const QString& CODFISC, const QString& RICAPLURI);
// Professionals (accounting kind 2 and 3) keep neither multi-year,
// dormant-company nor capital codes, and choose fiscal items of their own.
bool ProfessionalAccounting(int accountingKind);
// The section of the FISC2007 list: "PROF" for professionals, "AZIENDE".
QString FiscalItemsListSection(int accountingKind);
// The dormant-company item that a fiscal code proposes (its FISC2007
// RICACOMODO, empty too); empty for a code the table lacks.
Outcome DormantItemOfFiscalCode(TMAdoConnection& tables, const QString& code, QString* item);

// The side of the EU scheme a balance goes to: debit (positive) to
// RICADARE, credit (negative) to RICAAVERE, none for zero.
enum class EuBalanceSide { None, Debit, Credit };
EuBalanceSide EuSideOfBalance(Currency balance);
// Whether a sub-account counts as not reclassified in the EU scheme: both
// codes empty whatever the balance, a code naming a missing or total item,
// or a balance whose side has no code. usable: the code names an item that
// exists and is not a total.
bool EuNotReclassified(Currency balance, const QString& RICADARE, bool debitUsable, const QString& RICAAVERE,
                       bool creditUsable);

}  // namespace crv
