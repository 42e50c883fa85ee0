/*
 * Loads a subject from its main table, one-row details and numbered rows, and saves it back to
 * them. OneRowTables and NumberedTables drive both directions, so a table in either list is both
 * read and written. Each save opens a NestedTransaction and reaches Commit only if every step
 * succeeded; an early return leaves it uncommitted. SaveSubject also needs the history blocks
 * taken from the data as it was loaded.
 */
#include "registry/engine/subject_store.h"

#include "books/registry_lookups.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/table_tools.h"
#include "registry/engine/registry_context.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

Outcome Failed(const char* text) { return Outcome::Failure(QString::fromUtf8(text)); }
// The failure with the reason met below (a busy register, a column too long).
Outcome Failed(const char* text, const Outcome& lower) { return FailureWithReason(QString::fromUtf8(text), lower); }
Outcome Failed(const char* text, const FailureText& reason) { return FailureWithReason(QString::fromUtf8(text), reason); }

// Must stay in step with NumberedValues, since columns and values are paired by position:
// ANALICENZE gives IKANA and UNILOC with code and unit, ANAREC gives IKANA with the code alone and
// ignores the unit.
QStringList NumberedKey(const QString& table) {
  return NumberedByUnit(table) ? QStringList{"IKANA", "UNILOC"} : QStringList{"IKANA"};
}

QVariantList NumberedValues(const QString& table, const QString& code, const QString& unit) {
  return NumberedByUnit(table) ? QVariantList{code, unit} : QVariantList{code};
}

// The ANADITTE row with its audit columns, changed or appended.
Outcome WriteSubjectRow(const RegistryContext& context, RegistryRow subject) {
  TMAdoConnection& db = context.Registry();
  RegistryRow stored;
  bool found = false;
  // The stored row decides between update and insert, and supplies what StampChangedRow needs. As
  // subject is passed by value, the stamps do not reach the caller's row.
  if (Outcome r = SelectRow(db, kSubjectTable, {"COD"}, {subject.value("COD")}, &stored, &found); !r) return r;
  if (found) {
    StampChangedRow(subject, context, stored);
    return UpdateRow(db, kSubjectTable, {"COD"}, subject);
  }
  StampNewRow(subject, context);
  return InsertRow(db, kSubjectTable, subject);
}

}  // namespace

const QStringList& OneRowTables() {
  static const QStringList tables = {kDeedsTable,   kReturnsTable, kRegistrationsTable,
                                     kCompanyTable, kRecordsTable, kIdentificationTable};
  return tables;
}

const QStringList& NumberedTables() {
  static const QStringList tables = {kContactsTable, kOtherRegistrationsTable, kLicencesTable, kActivitiesTable,
                                     kInsuranceTable};
  return tables;
}

bool NumberedByUnit(const QString& table) {
  return table == QLatin1String(kLicencesTable) || table == QLatin1String(kActivitiesTable);
}

Outcome EnsureDetailRows(TMAdoConnection& db, const QString& code) {
  // Without this, detail rows that belong to no subject would be created.
  if (code.isEmpty()) return Outcome::Success();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  for (const QString& table : OneRowTables()) {
    bool exists = false;
    if (Outcome r = RowExists(db, table, "IKANA", code, &exists); !r) return r;
    if (!exists)
      if (Outcome r = InsertRow(db, table, RegistryRow{{"IKANA", code}}); !r) return r;
  }
  return tx.Commit();
}

Outcome LoadNumberedRows(TMAdoConnection& db, const QString& table, const QString& code, const QString& unit,
                         QList<RegistryRow>* rows) {
  return SelectRows(db, table, NumberedKey(table), NumberedValues(table, code, unit), "IKRIG", rows);
}

// data is cleared first and filled table by table, so after a failure it may hold only part of the
// subject.
Outcome LoadSubject(const RegistryContext& context, const QString& code, SubjectData* data) {
  TMAdoConnection& db = context.Registry();
  *data = SubjectData();
  bool found = false;
  if (Outcome r = SelectRow(db, kSubjectTable, {"COD"}, {code}, &data->subject, &found); !r) return r;
  // Tested before EnsureDetailRows, which would otherwise create detail rows for a code that does
  // not exist.
  if (!found) return Outcome::Failure(QStringLiteral("Codice anagrafica ") + code + QStringLiteral(" assente"));
  // Once this has succeeded each one-row table has its row, which is why found is not tested in
  // the loop below.
  if (Outcome r = EnsureDetailRows(db, code); !r) return r;
  for (const QString& table : OneRowTables()) {
    RegistryRow row;
    if (Outcome r = SelectRow(db, table, {"IKANA"}, {code}, &row, &found); !r) return r;
    data->details.insert(table, row);
  }
  for (const QString& table : NumberedTables()) {
    QList<RegistryRow> rows;
    if (Outcome r = LoadNumberedRows(db, table, code, kMainSeatUnit, &rows); !r) return r;
    data->lines.insert(table, rows);
  }
  return Outcome::Success();
}

Outcome RewriteNumberedRows(TMAdoConnection& db, const QString& table, const QString& code,
                            const QString& unit, const QList<RegistryRow>& rows) {
  // Deleting first removes the rows the operator dropped and frees their numbers: if rows 1 and 3
  // remain of three, they are written again as 1 and 2. An empty list just deletes.
  if (Outcome r = DeleteRows(db, table, NumberedKey(table), NumberedValues(table, code, unit)); !r) return r;
  int number = 0;
  // Each row is a copy, so the caller's list keeps its own IKRIG values. The keys are overwritten
  // here, so new rows may come without them.
  for (RegistryRow row : rows) {
    row.insert("IKANA", code);
    if (NumberedByUnit(table)) row.insert("UNILOC", unit);
    row.insert("IKRIG", ++number);
    if (Outcome r = InsertRow(db, table, row); !r) return r;
  }
  return Outcome::Success();
}

Outcome SaveSubject(const RegistryContext& context, SubjectData& data, const HistoryBlocks& kept,
                    SubjectSaveResult* result) {
  TMAdoConnection& db = context.Registry();
  NestedTransaction tx(db);
  if (!tx.Began()) return Failed(kSaveFailedMessage, tx.BeginFailure());
  QString code = data.Code();
  SubjectSaveResult done;
  if (!code.isEmpty()) {
    // The current blocks come from data, not from the tables, so kept is the only source of the
    // old values and must be the snapshot of this subject.
    const HistoryBlocks current = TakeHistoryBlocks(data);
    done.history = ComputeHistoryMarks(kept, current);
    if (Outcome r = WriteHistoryRows(context, code, kept, current, done.history); !r)
      return Failed(kHistorySaveFailedMessage, r);
  } else {
    // NextNumericCodeOn signals failure with an empty code; clearing the last error first keeps an
    // older message from being reported as its reason.
    db.SetLastError(QString());
    code = NextNumericCodeOn(db, kSubjectTable, 6);
    if (code.isEmpty()) return Failed(kCodeFailedMessage, db.LastError());
    done.created = true;
  }
  done.code = code;

  // The new code goes into a copy. If a later step fails, data still has no code and the next
  // attempt asks for one again.
  RegistryRow subject = data.subject;
  subject.insert("COD", code);
  if (Outcome r = WriteSubjectRow(context, subject); !r) return Failed(kSaveFailedMessage, r);
  for (const QString& table : OneRowTables()) {
    RegistryRow row = data.details.value(table);
    // A table missing from details yields an empty row, which still gets its key and is written.
    row.insert("IKANA", code);
    if (Outcome r = WriteRow(db, table, {"IKANA"}, row); !r) return Failed(kSaveFailedMessage, r);
  }
  // Only rows of the main seat are replaced; those of other units in ANALICENZE and ANAATT stay as
  // they are.
  for (const QString& table : NumberedTables())
    if (Outcome r = RewriteNumberedRows(db, table, code, kMainSeatUnit, data.lines.value(table)); !r)
      return Failed(kSaveFailedMessage, r);
  db.SetLastError(QString());
  if (!PropagateRecordsKeepingAddress(db, code)) return Failed(kSaveFailedMessage, db.LastError());
  if (Outcome r = tx.Commit(); !r) return Failed(kSaveFailedMessage, r);

  // Done only after the commit, so data never carries a code that was not saved.
  data.subject.insert("COD", code);
  for (const QString& table : OneRowTables()) data.details[table].insert("IKANA", code);
  if (result) *result = done;
  return Outcome::Success();
}

// Writes the ANADITTE row without history or detail rows; missing details are created when
// LoadSubject next reads the subject.
Outcome SaveSubjectBase(const RegistryContext& context, RegistryRow subject, const QString& callerTaxCode,
                        QString* code) {
  const QString taxCode = RowText(subject, "CODFISC");
  // An empty caller code skips the check, otherwise two subjects both lacking a tax code would
  // count as the same. Letter case is ignored.
  if (!callerTaxCode.trimmed().isEmpty() && taxCode.compare(callerTaxCode.trimmed(), Qt::CaseInsensitive) == 0)
    return Failed(kCallerTaxCodeMessage);
  TMAdoConnection& db = context.Registry();
  NestedTransaction tx(db);
  if (!tx.Began()) return Failed(kSaveFailedMessage, tx.BeginFailure());
  QString own = RowText(subject, "COD");
  if (own.isEmpty()) {
    db.SetLastError(QString());
    own = NextNumericCodeOn(db, kSubjectTable, 6);
    if (own.isEmpty()) return Failed(kCodeFailedMessage, db.LastError());
  }
  subject.insert("COD", own);
  if (Outcome r = WriteSubjectRow(context, subject); !r) return Failed(kSaveFailedMessage, r);
  db.SetLastError(QString());
  if (!PropagateRecordsKeepingAddress(db, own)) return Failed(kSaveFailedMessage, db.LastError());
  if (Outcome r = tx.Commit(); !r) return Failed(kSaveFailedMessage, r);
  if (code) *code = own;
  return Outcome::Success();
}

}  // namespace crv
