#include "shell/mainform/company_readiness.h"

#include "data/ado_query.h"
#include "data/busy_wait.h"
#include "data/data_control.h"
#include "data/db_errors.h"
#include "books/paracon.h"

namespace crv {

QString DefaultActivityCode;

namespace {

// True when the query on the company database returns a row; the first
// row's first column goes to first. A query that fails finds no row and
// says why in failure.
bool HasRows(TMAdoQuery* query, const QString& sql, const QVariantList& params, QString* firstCod,
             FailureText* failure) {
  try {
    query->Close();
    query->SetSql(sql, params);
    query->Open();
    const bool rows = !query->IsEmpty();
    if (rows && firstCod) *firstCod = query->FieldValue(QStringLiteral("COD")).toString();
    query->Close();
    return rows;
  } catch (const EDatabaseError& e) {
    query->Close();
    *failure = ExceptionFailure(e);
    return false;
  }
}

}  // namespace

CompanyReadiness CheckCompanyReadiness() {
  CompanyReadiness r;
  if (const Outcome parameters = LoadParacon(QStringLiteral("01")); !parameters) {
    if (!parameters.Message().isEmpty()) r.messages << parameters.Message();
    r.busy = parameters.IsBusy();
    if (r.busy) return r;
    r.messages << QStringLiteral("Occorre impostare i parametri di contabilita'");
    return r;
  }
  PooledQuery query;
  if (!query) return r;
  // A read that met a busy company tells nothing of what the company has.
  FailureText failure;
  auto missing = [&](const QString& sql, const QVariantList& params, QString* first, const char* message) {
    if (HasRows(query.get(), sql, params, first, &failure)) return false;
    r.busy = failure.kind() == FailureKind::Busy;
    r.messages << (r.busy ? QString(failure) : QString::fromUtf8(message));
    return true;
  };
  if (missing(QStringLiteral("SELECT * FROM CODATT"), {}, &r.defaultActivity, "Tabella attivita' esercitate vuota"))
    return r;
  DefaultActivityCode = r.defaultActivity;
  if (missing(QStringLiteral("SELECT * FROM SEZIONALI WHERE TIPOREG = ?"), {QStringLiteral("1")}, nullptr,
              "Non esistono sezionali acquisti"))
    return r;
  if (missing(QStringLiteral("SELECT * FROM SEZIONALI WHERE TIPOREG = ?"), {QStringLiteral("2")}, nullptr,
              "Non esistono sezionali vendite"))
    return r;
  r.ready = true;
  return r;
}

}  // namespace crv
