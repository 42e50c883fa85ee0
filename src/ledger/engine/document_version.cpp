#include "ledger/engine/document_version.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/audit_stamps.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

// stored: the row's stamp, or the past one when later (?3, bound twice).
QString StepStatement(const QString& table, ChangeTravels travels) {
  const QString stored = QStringLiteral("CASE WHEN ?3 IS NOT NULL AND datetime(?3) > datetime(VARDAT) THEN ?3 "
                                        "ELSE VARDAT END");
  const QString mark = travels == ChangeTravels::WithTheDocument ? QStringLiteral(", " CRV_CHANGED_ROW_TRANSFER_MARK)
                                                                 : QString();
  return QStringLiteral("UPDATE %1 SET VAROP = ?1, VARDAT = %2%3 WHERE IDDOC = ?4")
      .arg(table, NextChangeStampSql(QStringLiteral("(") + stored + QStringLiteral(")"), QStringLiteral("?2")), mark);
}

}  // namespace

Outcome StepDocumentVersion(CompanyContext& company, qint64 iddoc, ChangeTravels travels,
                            const QVariant& pastStamp) {
  if (iddoc <= 0 || company.WritesReceived()) return Outcome::Success();
  const bool with = travels == ChangeTravels::WithTheDocument;
  static const QString vat[] = {StepStatement(QStringLiteral("MOVIVA"), ChangeTravels::Apart),
                                StepStatement(QStringLiteral("MOVIVA"), ChangeTravels::WithTheDocument)};
  static const QString journal[] = {StepStatement(QStringLiteral("GIOCON"), ChangeTravels::Apart),
                                    StepStatement(QStringLiteral("GIOCON"), ChangeTravels::WithTheDocument)};
  const QString now = SqlDateTime(company.Now());
  const QVariant past = pastStamp.isValid() && !pastStamp.isNull() ? pastStamp : QVariant();
  // The header the transfer selects the document by: its VAT header, else
  // its journal header.
  for (const QString* sql : {&vat[with], &journal[with]}) {
    Prepared step(company.Connection(), *sql);
    if (!step.Execute({company.OperatorCode(), now, past, iddoc})) return Outcome::Failure(step.Error());
    if (step.Changes() > 0) break;
  }
  return Outcome::Success();
}

Outcome LatestDocumentStamp(CompanyContext& company, qint64 iddoc, QVariant* stamp) {
  *stamp = QVariant();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT max(coalesce((SELECT datetime(VARDAT) FROM GIOCON WHERE IDDOC = ?1), ''), "
                               "coalesce((SELECT datetime(VARDAT) FROM MOVIVA WHERE IDDOC = ?1), ''))"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  if (read.Row() && !read.Text(0).isEmpty()) *stamp = read.Text(0);
  return Outcome::Success();
}

WritingReceived::WritingReceived(CompanyContext& company) : company_(company), was_(company.WritesReceived()) {
  company_.SetWritesReceived(true);
}

WritingReceived::~WritingReceived() { company_.SetWritesReceived(was_); }

}  // namespace crv
