/*
 * Replaces one year's BILFISC rows with the figures of a fiscal run. SaveTaxPackageData deletes
 * the year, then goes through the fiscal items, the results and the four schedules, and a small
 * writer turns each entry into an INSERT. Rows are not merged by code across these parts. The
 * first statement that fails ends the save before the commit.
 */
#include "analysis/engine/tax_package_save.h"

#include "analysis/engine/fiscal_run.h"
#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {
namespace {

// The columns of a BILFISC row besides ANNO and COD, all 0 unless given.
enum Column { SALDO, SALDOPREC, PSALDOPREC, PDARE, PAVERE, PSALDOFISC, SALDOPAR, SALDOSET, PQUOTAIND, PQUOTAESCOR,
              // kColumns stands last so that it equals the number of columns. A new column goes
              // before it and at the same place in kNames, since values are bound in enum order
              // and names are listed in kNames order.
              PQUOTAESSUC, kColumns };
const char* const kNames[kColumns] = {"SALDO", "SALDOPREC", "PSALDOPREC", "PDARE", "PAVERE", "PSALDOFISC",
                                      "SALDOPAR", "SALDOSET", "PQUOTAIND", "PQUOTAESCOR", "PQUOTAESSUC"};

class BilfiscWriter {
 public:
  BilfiscWriter(TMAdoConnection& db, const QString& year) : db_(db), year_(year) {}

  bool Row(const QString& code, std::initializer_list<std::pair<Column, Currency>> values) {
    // The pairs may come in any order, as each value goes to the cell of its column. SALDOPREC 100
    // and SALDO 150 bind the year, the code, 150, 100 and nine zeros, matching the thirteen
    // placeholders of Insert.
    QVariantList bound = {year_, code};
    Currency cells[kColumns];
    for (const auto& [column, value] : values) cells[column] = value;
    for (const Currency& c : cells) bound << c.ToDouble();
    return db_.Execute(Insert(), bound);
  }
  // The result rows carry only ANNO, COD and SALDO.
  bool Result(const QString& code, Currency value) {
    return db_.Execute(QStringLiteral("INSERT INTO BILFISC (ANNO, COD, SALDO) VALUES (?, ?, ?)"),
                       {year_, code, value.ToDouble()});
  }

 private:
  static QString Insert() {
    QString columns = QStringLiteral("ANNO, COD"), marks = QStringLiteral("?, ?");
    for (const char* n : kNames) {
      columns += QStringLiteral(", ") + QString::fromLatin1(n);
      marks += QStringLiteral(", ?");
    }
    return "INSERT INTO BILFISC (" + columns + ") VALUES (" + marks + ")";
  }
  // Held by reference, so the connection must outlive the writer.
  TMAdoConnection& db_;
  QString year_;
};

}  // namespace

Outcome SaveTaxPackageData(CompanyContext& company, const QString& year, const FiscalRun& run) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  // The error text is fetched when the lambda runs, so it has to be called before another
  // statement uses the connection.
  auto failed = [&db] { return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di scrittura della tabella BILFISC")); };
  if (!db.Execute(QStringLiteral("DELETE FROM BILFISC WHERE ANNO = ?"), {year})) return failed();
  BilfiscWriter w(db, year);
  for (const FiscalItem& item : run.items)
    if (!w.Row(item.COD, {{SALDOPREC, item.SALDOPREC}, {SALDO, item.SALDO}})) return failed();
  // With VARDIM at -300 the stored SIM-VARDIM is 300.
  const std::pair<const char*, Currency> results[] = {
      {"SIM-TOTCIV", run.TOTCIV}, {"SIM-VARAUM", run.VARAUM}, {"SIM-VARDIM", -run.VARDIM},
      {"SIM-IMPRED", run.IMPRED}, {"SIM-IRA", run.IRA},       {"SIM-IRASRL", run.IRASRL}};
  for (const auto& [code, value] : results)
    if (!w.Result(QString::fromLatin1(code), value)) return failed();
  for (const ScheduleItem& i : run.dormant.items)
    if (!w.Row(i.Head().COD, {{PSALDOFISC, i.Head().SALDOFISC}})) return failed();
  for (const ScheduleItem& i : run.capital.items) {
    const ScheduleRow& h = i.Head();
    // The capital schedule fills PSALDOFISC from SALDO, whereas the dormant-company schedule fills
    // the same column from SALDOFISC.
    if (!w.Row(h.COD, {{PSALDOPREC, h.SALDOPREC}, {PDARE, h.DARE}, {PAVERE, h.AVERE}, {PSALDOFISC, h.SALDO}}))
      return failed();
  }
  for (const ScheduleItem& i : run.assets.items)
    if (!w.Row(i.Head().COD, {{SALDOPAR, i.Head().SALDOPAR}, {SALDOSET, i.Head().SALDOSET}})) return failed();
  for (const ScheduleItem& i : run.multiYear.items) {
    const ScheduleRow& h = i.Head();
    // Two names differ between source and column: QUOTAANNO goes to PQUOTAESCOR and RESIDUO to
    // PQUOTAESSUC.
    if (!w.Row(h.COD, {{PSALDOFISC, h.SALDO}, {PQUOTAIND, h.QUOTAIND}, {PQUOTAESCOR, h.QUOTAANNO},
                       {PQUOTAESSUC, h.RESIDUO}}))
      return failed();
  }
  return tx.Commit();
}

}  // namespace crv
