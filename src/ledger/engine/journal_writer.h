#pragma once
#include <QDate>
#include <QString>

#include "common/outcome.h"
#include "ledger/engine/dated_columns.h"
#include "ledger/engine/journal_rows.h"
#include "ledger/engine/sent_deletions.h"
#include "ledger/engine/side_record_kinds.h"

namespace crv {

class CompanyContext;
class DocumentEdit;
struct PeriodMarks;
struct RunProgress;
class TCustomMemDataSet;
class TDataSet;
class TMAdoConnection;

// The journal writer: GIOCON headers and MOVCON lines with the ledger
// balances that follow them (ledger_balances.h). Every routine runs in a
// nested level of the caller's transaction (journal_rows.h shows the shape
// of a posting) and shows nothing; a failure carries the database's reason.

// The IDDOC of the dataset's current row (field, normally "IDDOC"; a read
// error counts as 0); when it is 0, a new id drawn from the IDDOC generator,
// written into the field. stored tells whether the field holds the id
// afterwards (false on a header without the field, or when it is not
// writable); 0 when no id could be drawn.
qint64 EnsureIddoc(CompanyContext& company, TDataSet& table, const QString& field = QStringLiteral("IDDOC"),
                   bool* stored = nullptr);

// The writers of a document's parts take its open edit (document_edit.h),
// whose document they write: a part written with no edit open does not
// compile.

// Writes or rewrites the GIOCON row of the edit's document (a new id is
// drawn when it has none, and the edit adopts it once written): DATREG, DESMOV, ANNO, MESE,
// CODCENTRO, UNIPRO and OKFISC (-1 when the date lies within the fiscal
// year, both ends included). A new row gets the insert defaults (flags 0,
// texts empty, OKIVA -1) and the new-row audit stamp; a changed row the
// changed-row stamp.
Outcome WriteGiocon(DocumentEdit& edit, const QString& description, const QString& costCentre, const QString& unit,
                    const QDate& date);
// The same on a header dataset (its IDDOC drawn with EnsureIddoc when 0,
// the edit's document), or on none.
Outcome WriteGiocon(DocumentEdit& edit, TDataSet* header, const QString& description, const QString& costCentre,
                    const QString& unit, const QDate& date);

// The columns of a general journal header beside those WriteGiocon
// writes. links names the side records of the entry (the GIOCON columns
// of the journal's kinds, side_record_kinds.h); OKWIZAR, CODWIZAR and
// IDWIZAR the guided operation.
struct JournalHeaderColumns {
  QString TIPOOPE, CODCAU, IDKEYF24;
  bool OKINI = false;
  int OKPROVV = 0;
  SideRecordLinks links;
  int OKWIZAR = 0, CODWIZAR = 0;
  qint64 IDWIZAR = 0;
};
// Where WriteJournalEntry failed: the header or its lines.
enum class JournalWriteStep { Header, Lines };
// The one write of a general journal entry's header and lines, for the
// journal's writer (entry/engine/journal_entry_save.h) and the automatic
// entries (PostAutoEntry), in one nested level: the GIOCON row of the
// edit's document (WriteGiocon; a new id is drawn when it has none) with
// the columns, OKBOLL
// 0 and, on a new entry (adding), OKIVA 0 (a changed one keeps its mark),
// then the filled lines as MOVCON rows with the balances they move. A
// changed entry's old lines are the caller's to take off first. failed,
// when given, tells which step failed.
Outcome WriteJournalEntry(DocumentEdit& edit, bool adding, const QString& description, const QString& costCentre,
                          const QString& unit, const QDate& date, const JournalHeaderColumns& columns,
                          const TEntryLines& lines, JournalWriteStep* failed = nullptr);

// Appends the filled lines (IsEntryLineFilled) as MOVCON rows of the
// edit's document:
// IDRIG is the line's position from 1 (empty lines keep their number),
// DARE and AVERE rounded to the company's decimals, CODCENTRO the given
// centre. Each row moves the balances (MOVCONAfterPost). Afterwards
// RED.SAVEFISC and BIL.SAVEFISC of the entry's year are set and the journal
// prints lowered from the entry's month. The caller deletes the old rows
// first when it rewrites a document. A long entry tells its lines to
// progress, when given.
// The periods written go to marks when given (the caller applies them),
// else they are applied before the rows commit.
Outcome WriteMovconRows(DocumentEdit& edit, const TEntryLines& lines, const QString& costCentre, int okprovv,
                        const QDate& date, bool okini = false, const RunProgress* progress = nullptr,
                        PeriodMarks* marks = nullptr);
// The same from an entry-line set (KEYCONTO, DARE, AVERE, NOTE, UNIPRO) and
// the header dataset that owns it (IDDOC by EnsureIddoc, the edit's
// document; OKINI copied when the header has that column).
Outcome WriteMovconRows(DocumentEdit& edit, TDataSet& header, TDataSet& lines, const QString& costCentre, int okprovv,
                        const QDate& date);

// Whether the journal lines of the database can name the document they
// refer to (IDDOCRIF): a database its upkeep has not reached yet (another
// workstation held the company) or an older history copy has no column for
// it; their lines are written, and read, by their note alone. A line's
// document is written only where it can be.
Outcome JournalLinesNameDocuments(TMAdoConnection& db, bool* names);

// The lines of iddoc in IDRIG order (without the document they refer to).
Outcome LoadMovconLines(CompanyContext& company, qint64 iddoc, TEntryLines& lines);
// The same into an entry-line set (emptied first, columns matched by name,
// left on its first line).
Outcome LoadMovconLines(CompanyContext& company, TDataSet& header, TCustomMemDataSet& lines);

// Deletes the MOVCON rows of the edit's document, each taken off the balances first
// (MOVCONBeforeDelete), after lowering the journal prints from the entry's
// month.
// The periods go to marks as WriteMovconRows sends them.
Outcome DeleteMovconRows(DocumentEdit& edit, PeriodMarks* marks = nullptr);
// Deletes the GIOCON row of the edit's document with its lines; a missing header is no
// error. A journal-only entry deleted that went out by a transfer leaves
// its deletion recorded for the next one (RecordSentDeletion).
Outcome DeleteGiocon(DocumentEdit& edit, PeriodMarks* marks = nullptr,
                     DocumentRemoval removal = DocumentRemoval::Deleted);

}  // namespace crv
