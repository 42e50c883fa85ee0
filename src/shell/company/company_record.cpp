/*
 * Reads one company's DITTE row from the global database into shared state, either as the separate
 * current-company values or as the whole row in InfoCurrentDitta. Both loaders run the same query
 * through OpenCompanyRow and need DataControl to exist. LoadCompanyRecord tells the operator about
 * a missing row or a read error, while LoadCompanySnapshot only returns false.
 */
#include "shell/company/company_record.h"

#include "framework/operator_boxes.h"
#include "common/text_routines.h"
#include "data/ado_query.h"
#include "books/company_values.h"
#include "data/data_control.h"
#include "data/record_snapshot.h"

namespace crv {

namespace {

constexpr const char* kTaxFormValues[] = {"MOD740", "MOD750", "MOD760", "MOD761", "MOD770",
                                          "MODICI", "MOD801", "MOD802", "MOD803"};

// Opens the pooled query on DITTE row code of the global database.
bool OpenCompanyRow(TMAdoQuery& q, const QString& companyCode) {
  q.SetConnection(&DataControl->DBGlobal);
  q.SetSql(QStringLiteral("SELECT * FROM DITTE\nWHERE COD = ?"), {companyCode});
  q.Open();
  return !q.IsEmpty();
}

}  // namespace

bool LoadCompanyRecord(const QString& companyCode) {
  // Emptied before anything can fail, so the previous company's values are gone even when false is
  // returned.
  for (const char* name : kTaxFormValues) SetGlobalValue(QString::fromLatin1(name), QString());
  PooledQuery q;
  if (!q) return false;
  try {
    if (!OpenCompanyRow(*q.get(), companyCode)) {
      ShowErrorBox(QStringLiteral("Codice ditta inesistente"));
      return false;
    }
    CurrentCompanyName = q->FieldByName("DES")->AsString();
    CompanyRegistryName = CurrentCompanyName;
    CompanyAccountingType = q->FieldByName("TIPOCONT")->AsInteger();
    // Any value but 0 counts as yes, including the -1 the list shows as "Si".
    StandardArchiveCompany = q->FieldByName("OKARCSTD")->AsInteger() != 0;
    return true;
  } catch (const std::exception&) {
    ShowErrorBox(QStringLiteral("Errore di accesso al file ditte"));
    return false;
  }
}

bool LoadCompanySnapshot(const QString& companyCode) {
  InfoCurrentDitta().Clear();
  PooledQuery q;
  if (!q) return false;
  try {
    return OpenCompanyRow(*q.get(), companyCode) && InfoCurrentDitta().LoadRecord(q.get());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace crv
