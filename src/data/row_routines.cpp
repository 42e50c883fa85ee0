/*
 * Reads rows by key for callers that want a result set, a yes or no, or a global record. OpenRows
 * serves the two OpenRowsBy functions through the shared QuerySel, while FieldValueExists works on
 * testLink. The Load functions take a pooled query and copy one row into RecParcTar, RecParcPar or
 * RecAssetCategory. Those globals hold one record each, so a later load replaces the values a
 * caller may still be reading.
 */
#include "data/row_routines.h"

#include <optional>

#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/db_errors.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "data/schema/ddl.h"

namespace crv {

TRecParcTar RecParcTar;
TRecParcPar RecParcPar;
TRecAssetCategory RecAssetCategory;

namespace {

// True means the query ran, even if no row matched. Without a dataset the rows stay open on
// QuerySel, and the caller must read them before that query is used again.
bool OpenRows(const QString& table, const QString& field, const QVariant& value,
              TCustomMemDataSet* dataSet) {
  if (!DataControl) return false;
  TMAdoQuery& q = *DataControl->QuerySel;
  std::optional<DisabledControls> quiet;
  if (dataSet) {
    // Held until the function returns, so emptying, loading and the move to the first row happen
    // with the dataset's controls disabled.
    quiet.emplace(*dataSet);
    // Emptied before the query, so a failed one does not leave the previous rows on show.
    dataSet->EmptyTable();
  }
  bool ok = true;
  try {
    q.SetSql("SELECT * FROM " + QuoteIdentifier(table) + " WHERE " + QuoteIdentifier(field) +
                 " = ?",
             {value});
    q.Open();
    if (dataSet) {
      dataSet->LoadDataset(q);
      // The rows are copied by now, so the shared query can be cleared; without a dataset it must
      // keep them.
      q.SetSql(QString());
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (dataSet) {
    // Failing to reach the first row does not turn a completed load into a failure.
    try {
      dataSet->First();
    } catch (const std::exception&) {
    }
  }
  return ok;
}

}  // namespace

bool OpenRowsByIddoc(const QString& table, int iddoc, TCustomMemDataSet* dataSet) {
  // The number is bound as an integer, whereas OpenRowsByFieldValue binds a text.
  return OpenRows(table, "IDDOC", iddoc, dataSet);
}

bool OpenRowsByFieldValue(const QString& table, const QString& field, const QString& value,
                          TCustomMemDataSet* dataSet) {
  return OpenRows(table, field, value, dataSet);
}

bool FieldValueExists(const QString& table, const QString& field, const QString& value) {
  // Without DataControl nothing can be checked, so the answer is the same as after a failed query:
  // the value counts as present.
  if (!DataControl) return true;
  TMAdoQuery& q = *DataControl->testLink;
  bool exists = true;
  try {
    q.SetSql("SELECT " + QuoteIdentifier(field) + " FROM " + QuoteIdentifier(table) + " WHERE " +
                 QuoteIdentifier(field) + " = ? LIMIT 1",
             {value});
    q.Open();
    exists = !q.IsEmpty();
  } catch (const std::exception&) {
    exists = true;  // unknown: refuse rather than allow
  }
  q.SetSql(QString());
  return exists;
}

// An empty code, no available query or no matching row puts the record back to its defaults, so
// found is false and no earlier tariff shows through.
bool LoadParcTar(const QString& code) {
  if (code.isEmpty()) {
    RecParcTar = TRecParcTar();
    return false;
  }
  PooledQuery q;
  if (!q) {
    RecParcTar = TRecParcTar();
    return false;
  }
  try {
    q->SetSql("SELECT * FROM PARCTAR WHERE COD = ?", {code});
    q->Open();
    if (q->IsEmpty()) {
      RecParcTar = TRecParcTar();
      return false;
    }
    TRecParcTar& r = RecParcTar;
    r.DES = q->FieldByName("DES")->AsString().trimmed();
    r.TIPORIGO = q->FieldByName("TIPORIGO")->AsInteger();
    r.IMPORTO = q->FieldByName("IMPORTO")->AsFloat();
    // Any value but zero sets the flag, so 1 and -1 both count as yes.
    r.OKIRPEF = q->FieldByName("OKIRPEF")->AsFloat() != 0;
    r.OKIVA = q->FieldByName("OKIVA")->AsFloat() != 0;
    r.OKCPA = q->FieldByName("OKCPA")->AsFloat() != 0;
    r.found = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool LoadParcPar(const QString& code) {
  if (code.isEmpty()) {
    RecParcPar = TRecParcPar();
    return false;
  }
  PooledQuery q;
  if (!q) {
    RecParcPar = TRecParcPar();
    return false;
  }
  try {
    q->SetSql("SELECT * FROM PARCPAR WHERE COD = ?", {code});
    q->Open();
    if (q->IsEmpty()) {
      RecParcPar = TRecParcPar();
      return false;
    }
    TRecParcPar& r = RecParcPar;
    auto s = [&](const char* n) { return q->FieldByName(n)->AsString().trimmed(); };
    // Here the sign matters: -1 and 1 set different flags, and 0 sets neither.
    const int okrit = q->FieldByName("OKRIT")->AsInteger();
    r.okritMinusOne = okrit == -1;
    r.okritOne = okrit == 1;
    r.OKCASSA = q->FieldByName("OKCASSA")->AsFloat() != 0;
    r.CODCAUPAG = s("CODCAUPAG");
    r.CODCAUCRE = s("CODCAUCRE");
    r.CODIVAONO = s("CODIVAONO");
    r.CODIVARIMB = s("CODIVARIMB");
    r.CODATT = s("CODATT");
    r.NRSEZ = s("NRSEZ");
    r.SERIE = s("SERIE");
    r.MODPARC = s("MODPARC");
    r.MODPROF = s("MODPROF");
    r.found = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool LoadAssetCategoryRate(const QString& group, const QString& sector, const QString& category) {
  // All three codes are needed, since together they pick the category; DataControl is tested too
  // because the connection is asked of it below.
  if (group.isEmpty() || sector.isEmpty() || category.isEmpty() || !DataControl) {
    RecAssetCategory = TRecAssetCategory();
    return false;
  }
  PooledQuery q;
  if (!q) {
    RecAssetCategory = TRecAssetCategory();
    return false;
  }
  try {
    // The categories are read from the connection named DATI_TABELLE, chosen before the query
    // opens.
    q->SetConnection(DataControl->ConnectionByName("DATI_TABELLE"));
    q->SetSql("SELECT * FROM CESPCAT WHERE CODGRP = ? AND CODSET = ? AND CODCAT = ?",
              {group, sector, category});
    q->Open();
    if (q->IsEmpty()) {
      RecAssetCategory = TRecAssetCategory();
      return false;
    }
    const double rate = q->FieldByName("ALIQUOTA")->AsFloat();
    // One stored rate gives all three: an ALIQUOTA of 20 yields 20 ordinary, 20 anticipated and 10
    // reduced.
    RecAssetCategory.ordinaryRate = rate;
    RecAssetCategory.anticipatedRate = rate;
    RecAssetCategory.reducedRate = rate / 2;
    RecAssetCategory.found = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace crv
