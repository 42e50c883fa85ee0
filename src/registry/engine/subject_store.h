#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "registry/engine/registry_rows.h"
#include "registry/engine/subject_history.h"

namespace crv {

class RegistryContext;

// The tables of a subject: ANADITTE, the six tables with at most one row per
// subject (created with only IKANA set when missing) and the numbered
// tables rewritten whole at every save, in the order they are written.
inline const char kSubjectTable[] = "ANADITTE";
inline const char kDeedsTable[] = "ANAATTI";
inline const char kReturnsTable[] = "ANARED";
inline const char kRegistrationsTable[] = "ANAISCR";
inline const char kCompanyTable[] = "ANASOC";
inline const char kRecordsTable[] = "ANASCRI";
inline const char kIdentificationTable[] = "ANAIDE";
inline const char kContactsTable[] = "ANAREC";
inline const char kOtherRegistrationsTable[] = "ANAALTREISCR";
inline const char kLicencesTable[] = "ANALICENZE";
inline const char kActivitiesTable[] = "ANAATT";
inline const char kInsuranceTable[] = "ANAINAIL";
inline const char kMainSeatUnit[] = "0000";
const QStringList& OneRowTables();
const QStringList& NumberedTables();
// ANALICENZE and ANAATT: their rows belong to a unit; the subject's own are
// those of the main seat.
bool NumberedByUnit(const QString& table);

// A subject with its details, as loaded and as saved.
struct SubjectData {
  RegistryRow subject;                      // ANADITTE
  QMap<QString, RegistryRow> details;       // the one-row tables
  QMap<QString, QList<RegistryRow>> lines;  // the numbered tables (main seat)

  QString Code() const { return RowText(subject, "COD"); }
  RegistryRow Detail(const QString& table) const { return details.value(table); }
};

// Creates the subject's missing one-row details (IKANA only), all or none.
Outcome EnsureDetailRows(TMAdoConnection& db, const QString& code);
// Reads the subject, its details (creating the missing ones) and its
// numbered rows ordered by IKRIG. A subject that does not exist is a
// failure.
Outcome LoadSubject(const RegistryContext& context, const QString& code, SubjectData* data);
// The numbered rows of a subject (for ANALICENZE and ANAATT: of the unit).
Outcome LoadNumberedRows(TMAdoConnection& db, const QString& table, const QString& code, const QString& unit,
                         QList<RegistryRow>* rows);
// Deletes the subject's numbered rows of the table (of the unit) and writes
// the given ones with IKRIG 1, 2, 3 ... in their order, inside the caller's
// transaction.
Outcome RewriteNumberedRows(TMAdoConnection& db, const QString& table, const QString& code,
                            const QString& unit, const QList<RegistryRow>& rows);

struct SubjectSaveResult {
  QString code;          // the subject's code (new or as it was)
  bool created = false;  // a code was assigned
  HistoryMarks history;  // the history rows written
};

// Saves a subject whole in one transaction: for a subject with a code, the
// history rows of the blocks that changed against kept (see HistoryMarks);
// for one without, the next code; the ANADITTE row, the six details, the
// numbered rows of ANAREC, ANAALTREISCR, ANALICENZE, ANAATT, ANAINAIL; the
// records-keeping address of the subjects kept here. Any failure leaves
// every table as it was; data is changed only by a success (COD, IKANA set).
Outcome SaveSubject(const RegistryContext& context, SubjectData& data, const HistoryBlocks& kept,
                    SubjectSaveResult* result);

// The base data of a subject alone (the person dialog): a tax code equal to
// the calling subject's is refused before anything is written; without a
// code the next one is taken; the records-keeping address follows. code
// gets the subject's code.
Outcome SaveSubjectBase(const RegistryContext& context, RegistryRow subject, const QString& callerTaxCode,
                        QString* code);

// Failure texts the windows show.
inline const char kSaveFailedMessage[] = "Non è stato possibile eseguire la memorizzazione dei dati";
inline const char kHistorySaveFailedMessage[] =
    "Non è stato possibile eseguire la memorizzazione dei dati variati nello storico";
inline const char kCodeFailedMessage[] = "Errore assegnazione codice ditta";
inline const char kCallerTaxCodeMessage[] = "Il codice fiscale indicato corrisponde alla ditta attualmente in inserimento";

}  // namespace crv
