/*
 * Fills in what a demo company holds besides its documents and seeds the empty company template.
 * The register writers go through TMAdoTable, whose exceptions they turn into a failed Outcome;
 * the other functions pass on the first failure they get. None opens a transaction here, so
 * undoing earlier steps is up to the caller, as PostOfficeBooks does with its NestedTransaction.
 * That caller adds the centres before the entries that name them and saves the EU balances after
 * its last posting.
 */
#include "installer/demo_extras.h"

#include "analysis/engine/eu_analysis.h"
#include "books/company_context.h"
#include "common/company_paths.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/audit_stamps.h"
#include "data/generator_ids.h"
#include "entry/engine/accrual_rules.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/document_edit.h"

namespace crv {

Outcome WriteDemoParameters(TMAdoConnection& db, int year) {
  struct Value {
    const char* field;
    // QVariant lets one list carry the integers, the rate and the account codes; flag fields take
    // -1 for yes and 0 for no.
    QVariant value;
  };
  const Value values[] = {
      {"ANNOFISCALE", year},
      {"OKSAVEFISC", 0},
      // Open items and due dates are kept, so every inquiry has rows.
      {"OKPARTITE", -1},
      {"OKANA", -1},
      {"CODRIT", QStringLiteral("1040")},
      {"PERCCPA", 4.0},
      {"AMMNOR", QStringLiteral("30-05-02")},
      {"AMMANT", QStringLiteral("30-05-02")},
      {"AMMIND", QStringLiteral("30-07-07")},
      {"AMMFDONOR", QStringLiteral("02-09-04")},
      {"AMMFDOANT", QStringLiteral("02-09-04")},
  };
  TMAdoTable paracon(&db);
  paracon.SetTableName(QStringLiteral("PARACON"));
  paracon.SetIndexName(QStringLiteral("PrimaryKey"));
  try {
    paracon.Open();
    // Locate also makes row "01" the current one, which Edit then changes. The row must already
    // exist: it is never created here.
    if (!paracon.Locate(QStringLiteral("COD"), QStringLiteral("01")))
      return Outcome::Failure(QStringLiteral("Parametri contabili mancanti"));
    paracon.Edit();
    for (const Value& v : values) paracon.FieldByName(QLatin1String(v.field))->SetValue(v.value);
    StampChangedRecord(paracon);
    paracon.Post();
    paracon.Close();
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return Outcome::Success();
}

// Appends one row per centre without looking for an existing code. An exception ends the loop, so
// later centres are not written.
Outcome AddDemoCentres(CompanyContext& company, std::initializer_list<DemoCentre> centres) {
  TMAdoTable table(&company.Connection());
  table.SetTableName(QStringLiteral("CENTRI"));
  table.SetIndexName(QStringLiteral("PrimaryKey"));
  try {
    table.Open();
    for (const DemoCentre& c : centres) {
      table.Append();
      StampNewRecord(table);
      table.FieldByName(QStringLiteral("COD"))->SetAsString(QLatin1String(c.code));
      table.FieldByName(QStringLiteral("DES"))->SetAsString(QString::fromUtf8(c.name));
      table.Post();
    }
    table.Close();
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return Outcome::Success();
}

Outcome PostDemoAccrual(CompanyContext& company, const DemoAccrual& accrual) {
  const qint64 iddoc = NewGeneratorId(company.Connection(), QStringLiteral("IDDOC"));
  // An id of 0 means the generator failed, so nothing has been written yet.
  if (iddoc == 0) return Outcome::FailureOr(company.Connection().LastError(), QStringLiteral("IDDOC"));
  TRecRatei record = DemoAccrualRecord(company, accrual);
  // An item of its own, no document's: nothing stored to refuse.
  DocumentEdit edit(company, 0, BookContent::None);
  // The edit was opened on document 0; it must take the new id before SaveAccrual writes through
  // it.
  edit.Adopt(iddoc);
  // The accrual is dated from the start of its period: one running from 1 September to 28 February
  // is saved under 1 September.
  if (Outcome r = SaveAccrual(edit, record, accrual.from); !r) return r;
  return edit.Close();
}

Outcome SaveDemoEuBalances(CompanyContext& company) {
  TMAdoConnection tables;
  if (!tables.Open(TablesDatabasePath)) return Outcome::Failure(tables.LastError());
  EuAnalysisInputs in;
  in.year = company.FiscalYear();
  EuAnalysis analysis;
  if (Outcome r = LoadEuAnalysis(company, tables, in, {}, &analysis); !r) return r;
  return SaveEuBalances(company, QString::number(in.year), analysis.link);
}

Outcome PrepareDemoTemplate() {
  TMAdoConnection db;
  if (!db.Open(EmptyCompanyTemplatePath())) return Outcome::Failure(db.LastError());
  // The section rows repeat activity 00001 in CODATT and at the head of KEYLINK, so the codes must
  // change together. The payment type has three instalments, the first at 30 days and the others
  // 30 apart: 30, 60, 90.
  const char* const statements[] = {
      "INSERT INTO CODATT (COD, DES, TVENT, TIPOLIQIVA, TIPOATT, NEWOP, STATMODE, FLAGTRASF) "
      "VALUES ('00001', 'ATTIVITA'' PRINCIPALE', 0, 0, 0, 'SYS', 0, 1)",
      "INSERT INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES, KEYLINK, NEWOP, STATMODE, FLAGTRASF) "
      "VALUES ('00001', '1', 'A', 'ACQUISTI', '00001-1-A', 'SYS', 0, 1), "
      "('00001', '2', 'A', 'VENDITE', '00001-2-A', 'SYS', 0, 1)",
      "INSERT INTO PAGAME (COD, DES, TIPO, NRRATE, GGPRIMA, PERIODO, FINEMESE, NEWOP, STATMODE, FLAGTRASF) "
      "VALUES ('RB90', 'RI.BA. 30/60/90 GG F.M.', 2, 3, 30, 30, -1, 'SYS', 0, 1)",
  };
  for (const char* sql : statements)
    if (!db.Execute(QString::fromUtf8(sql))) return Outcome::Failure(db.LastError());
  return Outcome::Success();
}

}  // namespace crv
