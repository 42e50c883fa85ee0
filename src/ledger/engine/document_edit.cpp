/*
 * Decides whether a stored document may be written now, and moves its change stamp once the write
 * is done. Constructing an edit runs the checks in order: the operator's mark, the print flags,
 * the closed periods, then the version seen; the first refusal is kept and the later checks are
 * skipped. Lands then tests the date the new content goes to, since the constructor knows only the
 * stored rows. Close steps the version once, and the destructor reports to the connection an edit
 * that opened but was never closed.
 */
#include "ledger/engine/document_edit.h"

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/audit_stamps.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/document_mark.h"
#include "ledger/engine/vat_period_status.h"

namespace crv {

namespace {

// Tests for shared bits: Both (3) holds VatRegister (1) and Journal (2), while PrintedPages (4)
// shares no bit with either and so needs its own test in PrintRefuses.
bool Holds(BookContent content, BookContent part) { return (int(content) & int(part)) != 0; }

// What the book that shows part printed refuses content.
bool PrintRefuses(BookContent content, BookContent part) {
  return content == BookContent::PrintedPages || Holds(content, part);
}

// A closed fiscal year or a consolidated VAT period refuses content.
bool PeriodsRefuse(BookContent content) {
  return content != BookContent::None && content != BookContent::PrintedPages;
}

// The current fiscal year is saved: as this station loaded its parameters,
// or as the company holds them now.
Outcome YearSaved(CompanyContext& company, bool* saved) {
  *saved = company.Paracon().OKSAVEFISC;
  // A flag loaded as set is taken as it is; a loaded zero is read again, since the year may have
  // been saved after this station loaded its parameters. No PARACON row counts as not saved.
  if (*saved) return Outcome::Success();
  Prepared read(company.Connection(), QStringLiteral("SELECT OKSAVEFISC FROM PARACON WHERE COD = '01'"));
  if (!read.Query({})) return Outcome::Failure(read.Error());
  *saved = read.Row() && read.Int(0) != 0;
  return Outcome::Success();
}

Outcome SavedYearRefusal(CompanyContext& company, const QDate& date) {
  // Only dates inside the current year are judged here; an earlier one passes, and
  // CheckDocumentState tests it against the year's start itself.
  if (!date.isValid() || !CurrentYearBounds(company).Holds(date)) return Outcome::Success();
  bool saved = false;
  if (Outcome r = YearSaved(company, &saved); !r) return r;
  if (saved)
    return Outcome::Failure(FailureKind::Closed,
                            QStringLiteral("E' stato gia' effettuato il salvataggio dati fiscale"));
  return Outcome::Success();
}

// stored: the row's stamp, or the past one when later (?3, bound twice).
QString StepStatement(const QString& table, ChangeTravels travels) {
  const QString stored = QStringLiteral("CASE WHEN ?3 IS NOT NULL AND datetime(?3) > datetime(VARDAT) THEN ?3 "
                                        "ELSE VARDAT END");
  const QString mark = travels == ChangeTravels::WithTheDocument ? QStringLiteral(", " CRV_CHANGED_ROW_TRANSFER_MARK)
                                                                 : QString();
  // Parameters are ?1 the operator, ?2 the present time, ?3 the past stamp or null, ?4 the
  // document. The three-argument arg fills its places in one pass, so text inserted for one is not
  // searched for places again.
  return QStringLiteral("UPDATE %1 SET VAROP = ?1, VARDAT = %2%3 WHERE IDDOC = ?4")
      .arg(table, NextChangeStampSql(QStringLiteral("(") + stored + QStringLiteral(")"), QStringLiteral("?2")), mark);
}

// One update by key of the header the transfer selects the document by:
// its VAT header, else its journal header.
Outcome StepVersion(CompanyContext& company, qint64 iddoc, ChangeTravels travels, const QVariant& pastStamp) {
  const bool with = travels == ChangeTravels::WithTheDocument;
  // Built once and kept; the bool with picks the entry, 0 for Apart and 1 for WithTheDocument, so
  // the order inside both arrays must stay.
  static const QString vat[] = {StepStatement(QStringLiteral("MOVIVA"), ChangeTravels::Apart),
                                StepStatement(QStringLiteral("MOVIVA"), ChangeTravels::WithTheDocument)};
  static const QString journal[] = {StepStatement(QStringLiteral("GIOCON"), ChangeTravels::Apart),
                                    StepStatement(QStringLiteral("GIOCON"), ChangeTravels::WithTheDocument)};
  const QString now = SqlDateTime(company.Now());
  const QVariant past = pastStamp.isValid() && !pastStamp.isNull() ? pastStamp : QVariant();
  for (const QString* sql : {&vat[with], &journal[with]}) {
    Prepared step(company.Connection(), *sql);
    if (!step.Execute({company.OperatorCode(), now, past, iddoc})) return Outcome::Failure(step.Error());
    // The first header that has a row takes the step, and the journal is then left alone. A
    // document with neither header updates no row and still succeeds.
    if (step.Changes() > 0) break;
  }
  return Outcome::Success();
}

}  // namespace

Outcome CheckDocumentState(CompanyContext& company, qint64 iddoc, BookContent content) {
  if (iddoc <= 0 || content == BookContent::None) return Outcome::Success();
  // Scalar subqueries give one row even when the document has no header, so the counts in columns
  // 0 and 3 tell a missing header from one whose flag is zero.
  Prepared read(company.Connection(), QStringLiteral("SELECT (SELECT count(*) FROM MOVIVA WHERE IDDOC = ?1), "
                                                     "(SELECT OKBOLL FROM MOVIVA WHERE IDDOC = ?1), "
                                                     "(SELECT DATREG FROM MOVIVA WHERE IDDOC = ?1), "
                                                     "(SELECT count(*) FROM GIOCON WHERE IDDOC = ?1), "
                                                     "(SELECT OKBOLL FROM GIOCON WHERE IDDOC = ?1), "
                                                     "(SELECT DATREG FROM GIOCON WHERE IDDOC = ?1), "
                                                     "EXISTS (SELECT 1 FROM RIGIVA WHERE IDDOC = ?1)"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  const bool vat = read.Int(0) > 0, journal = read.Int(3) > 0;
  // VAT rows left without their header still lie in their period.
  const bool vatRows = read.Int(6) != 0;
  if (!vat && !journal && !vatRows) return Outcome::Success();
  // Each book's flag counts only for content that book shows: a Journal change to a document
  // printed on the VAT register alone passes here, while PrintedPages is refused by either flag.
  const bool registerPrinted = vat && read.Int(1) != 0 && PrintRefuses(content, BookContent::VatRegister);
  const bool journalPrinted = journal && read.Int(4) != 0 && PrintRefuses(content, BookContent::Journal);
  if (registerPrinted || journalPrinted)
    return Outcome::Failure(FailureKind::Printed, QStringLiteral("Movimento gia' stampato sul bollato"));
  if (!PeriodsRefuse(content)) return Outcome::Success();
  const QDate registered = DateFromSql(read.Value(vat ? 2 : 5));
  if (Outcome r = SavedYearRefusal(company, registered); !r) return r;
  const QDate start = company.YearStart();
  if (start.isValid() && registered.isValid() && registered < start)
    return Outcome::Failure(FailureKind::Closed, QStringLiteral("Data documento antecedente al ") +
                                                     start.toString(QStringLiteral("dd/MM/yyyy")));
  // A consolidated period refuses the rows it holds, wherever the
  // registration date lies.
  if ((vat || vatRows) && Holds(content, BookContent::VatRegister))
    return CheckStoredVatLanding(company, iddoc, vat ? registered : QDate());
  return Outcome::Success();
}

namespace {

// The mark and the state; a mark left by a log-in that is gone is freed
// when free says so (a writer), told in *released.
Outcome CheckEditable(CompanyContext& company, qint64 iddoc, BookContent content, bool free, Notices* released) {
  if (iddoc <= 0) return Outcome::Success();
  DocumentMark mark;
  if (Outcome r = ReadDocumentMark(company, iddoc, &mark); !r) return r;
  Notices gone;
  if (Outcome r = RefuseOtherOperatorsMark(company, mark, &gone); !r) return r;
  // The state is checked before the mark is freed, so a refused document keeps its abandoned mark,
  // and *released is filled only on success.
  if (Outcome r = CheckDocumentState(company, iddoc, content); !r) return r;
  if (!gone.isEmpty() && free)
    if (Outcome r = FreeDocumentMark(company, mark); !r) return r;
  if (released) *released << gone;
  return Outcome::Success();
}

}  // namespace

Outcome CheckDocumentEditable(CompanyContext& company, qint64 iddoc, BookContent content) {
  return CheckEditable(company, iddoc, content, false, nullptr);
}

DocumentEdit::DocumentEdit(CompanyContext& company, qint64 iddoc, BookContent content, const DocumentAsSeen* seen)
    : company_(company), iddoc_(iddoc), content_(content) {
  if (iddoc <= 0) return;
  // A received package is applied by the import's own rules.
  if (!company.WritesReceived())
    if (refusal_ = CheckEditable(company, iddoc, content, true, &released_); !refusal_) return;
  // Reached only when nothing refused before, so overwriting refusal_ loses no earlier refusal.
  if (seen) refusal_ = CheckDocumentAsSeen(company.Connection(), *seen);
}

// An edit of a document being added counts too: opened with id 0 and never closed, it is noted
// like the others.
DocumentEdit::~DocumentEdit() {
  // A received package's edits step nothing: closing them changes nothing.
  if (refusal_.Ok() && !closed_ && !company_.WritesReceived()) company_.Connection().NoteUnfinishedWrite();
}

Outcome DocumentEdit::NamedRefusal(const QString& otherwise) const {
  if (refusal_.Ok() || !IsRecordStateRefusal(refusal_.kind())) return refusal_;
  const auto namedOtherwise = [&] {
    return otherwise.isEmpty() ? refusal_ : FailureWithReason(otherwise, refusal_, QStringLiteral("\r"));
  };
  if (refusal_.kind() == FailureKind::Changed) return namedOtherwise();
  DocumentAsSeen named;
  // If the name cannot be read, the refusal itself must still reach the operator, so the read's
  // own failure is dropped and the fallback name is used.
  if (!ReadDocumentAsSeen(company_.Connection(), iddoc_, &named)) return namedOtherwise();
  QString name = named.name;
  if (name.isEmpty()) return namedOtherwise();
  name[0] = name[0].toUpper();
  return FailureWithReason(name, refusal_, QStringLiteral("\r"));
}

bool DocumentEdit::Adopt(qint64 iddoc) {
  // The first id sticks: an edit opened with 0 takes 57 and answers true, then answers false to 58
  // and stays on 57.
  if (iddoc_ <= 0) iddoc_ = iddoc;
  return iddoc_ == iddoc;
}

Outcome DocumentEdit::Lands(const QDate& registered, const VatPeriodFacts* vat) const {
  if (!PeriodsRefuse(content_) || company_.WritesReceived()) return Outcome::Success();
  if (Holds(content_, BookContent::VatRegister)) {
    VatPeriodFacts byRegistration;
    byRegistration.registrationDate = registered;
    if (Outcome r = CheckVatLanding(company_, vat ? *vat : byRegistration); !r) return r;
  }
  return SavedYearRefusal(company_, registered);
}

Outcome DocumentEdit::Close(ChangeTravels travels, const QVariant& pastStamp) {
  if (closed_) return Outcome::Success();
  // Set before the step, so a step that fails is told only by the returned Outcome: a second Close
  // succeeds without trying again, and the destructor stays silent.
  closed_ = true;
  if (stamped_ || iddoc_ <= 0 || company_.WritesReceived()) return Outcome::Success();
  return StepVersion(company_, iddoc_, travels, pastStamp);
}

}  // namespace crv
