#pragma once
#include <QDate>
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The progressives of a register section and year (PROGSEZ): the last
// protocol given and the last registration date, and the print
// progressives of the register. The general journal's progressive is the
// row of activity "*", register "5", section "*".

struct TRecSezionali {
  QString CODATT, TIPOREG, SEZ, ANNO;  // the key
  int NRPROT = 0;       // last protocol number given
  QDate DATULTREG;      // last registration date (empty: none)
  int STPNRPAG = 0;     // last page printed
  QDate STPDATREG;      // printed up to this registration date
  int STPNRDOC = 0;     // last document number printed
  QString STPSERIE;     // its series
};

// Zeroes the values, then reads the row of the record's key into them (a
// missing row leaves the zeros: the first protocol proposed is 1). False
// when a key part is empty or the row cannot be read.
bool LoadProgsez(CompanyContext& company, TRecSezionali& record);
// The same with the reason of a failure (a busy company says so).
Outcome ReadProgsez(CompanyContext& company, TRecSezionali& record);
// The warning for a registration date before the day the general journal
// of the date's year is printed up to; empty when the date comes after it
// or the progressives cannot be read.
QString JournalPrintedPastWarning(CompanyContext& company, const QDate& date);
// Writes the record into its row, creating it when missing (empty dates
// stored as NULL).
Outcome StoreProgsez(CompanyContext& company, const TRecSezionali& record);

// The protocol a document of a section takes, recorded inside the
// document's save. The caller holds the write lock (the save's outermost
// level is BEGIN IMMEDIATE) and has written, or is about to write, its
// MOVIVA row with NRPROT in the same transaction.
struct ProtocolClaim {
  QString CODATT, TIPOREG, SEZ, ANNO;
  qint64 IDDOC = 0;     // the document claiming the protocol
  int NRPROT = 0;       // 0: a document without protocol (daily takings)
  QDate DATREG;
};

// Reads the section's row again and stores the larger of its and the
// claim's protocol and registration date, so the progressives never go
// backwards (a change dated later with a lower protocol keeps the higher
// one). When another IDDOC of the same activity, register, section and
// year already has the protocol, nothing is written and taken is set: the
// caller proposes the next number and tries again.
Outcome RecordSectionProtocol(CompanyContext& company, const ProtocolClaim& claim, bool* taken = nullptr);
extern const char* const kProtocolTakenMessage;

// The company's indexes (among them the one that makes the "protocol
// taken" lookup a seek) on a database no update has seen: the company
// update creates them, this is the guard of tools and tests that write
// without one (EnsureCompanyIndexes).
bool EnsurePostingIndexes(TMAdoConnection& connection);

}  // namespace crv
