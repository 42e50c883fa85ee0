#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TDataSet;

// Every account that can carry journal lines has its DESCONTI row
// (KEYCONTO, DES, TIPOCONTO, CONTORIEP): the journal lines, the balances and
// every account lookup read description, type and summary account there.
// The register windows keep it in step when they save a row: the key goes
// into the source row, and the DESCONTI row of that key is written (found:
// changed, missing: added). Each returns false, the operator's row then
// still in edit, on any failure.

// CONTI: COD := "MM-CC" (ledger accounts have no DESCONTI row).
bool SetLedgerAccountKey(TDataSet& conti);
// SOTTOC: COD := "MM-CC-SS"; DESCONTI gets DES and TIPOCONTO := TIPO.
bool UpsertSubAccountDescription(CompanyContext& company, TDataSet& sottoc);
// CLIENTI: KEYCONTO := "C-" + COD; DESCONTI gets DES, CONTORIEP and TIPOCONTO 4.
bool UpsertCustomerAccountDescription(CompanyContext& company, TDataSet& clienti);
// FORNITO: KEYCONTO := "F-" + COD; DESCONTI gets DES, CONTORIEP and TIPOCONTO 5.
bool UpsertSupplierAccountDescription(CompanyContext& company, TDataSet& fornito);

// The DESCONTI row of key; with keepSummary the stored CONTORIEP stays as
// it is (sub-accounts), otherwise it becomes summary.
Outcome UpsertAccountDescription(CompanyContext& company, const QString& key, const QString& description,
                                 int kind, const QString& summary, bool keepSummary);

// The account types of DESCONTI.
enum AccountKind {
  kAccountNormal = 0,
  kAccountCustomersSummary = 1,
  kAccountSuppliersSummary = 2,
  kAccountMemorandum = 3,
  kAccountCustomer = 4,
  kAccountSupplier = 5,
};

}  // namespace crv
