#include "shell/mainform/company_readiness.h"

#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/db_errors.h"
#include "books/paracon.h"

namespace crv {

QString DefaultActivityCode;

namespace {

// True when the query on the company database returns a row; the first
// row's first column goes to first.
bool HasRows(TMAdoQuery* query, const QString& sql, const QVariantList& params, QString* firstCod) {
  try {
    query->Close();
    query->SetSql(sql, params);
    query->Open();
    const bool rows = !query->IsEmpty();
    if (rows && firstCod) *firstCod = query->FieldValue(QStringLiteral("COD")).toString();
    query->Close();
    return rows;
  } catch (const EDatabaseError&) {
    query->Close();
    return false;
  }
}

}  // namespace

CompanyReadiness CheckCompanyReadiness() {
  CompanyReadiness r;
  if (const Outcome parameters = LoadParacon(QStringLiteral("01")); !parameters) {
    if (!parameters.Message().isEmpty()) r.messages << parameters.Message();
    r.messages << QStringLiteral("Occorre impostare i parametri di contabilita'");
    return r;
  }
  PooledQuery query;
  if (!query) return r;
  if (!HasRows(query.get(), QStringLiteral("SELECT * FROM CODATT"), {}, &r.defaultActivity)) {
    r.messages << QStringLiteral("Tabella attivita' esercitate vuota");
    return r;
  }
  DefaultActivityCode = r.defaultActivity;
  if (!HasRows(query.get(), QStringLiteral("SELECT * FROM SEZIONALI WHERE TIPOREG = ?"), {QStringLiteral("1")}, nullptr)) {
    r.messages << QStringLiteral("Non esistono sezionali acquisti");
    return r;
  }
  if (!HasRows(query.get(), QStringLiteral("SELECT * FROM SEZIONALI WHERE TIPOREG = ?"), {QStringLiteral("2")}, nullptr)) {
    r.messages << QStringLiteral("Non esistono sezionali vendite");
    return r;
  }
  r.ready = true;
  return r;
}

}  // namespace crv
