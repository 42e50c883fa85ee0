/*
 * Composes account keys from the rows of the register data sets and keeps the matching DESCONTI
 * rows up to date. The sub-account, customer and supplier functions pass through Upsert, which
 * puts the key into the source row and then calls UpsertAccountDescription to write in a nested
 * transaction. SetLedgerAccountKey stops after setting the key. The source row is changed but not
 * posted here.
 */
#include "ledger/engine/account_descriptions.h"

#include "books/account_keys.h"
#include "books/company_context.h"
#include "data/dataset.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"

namespace crv {
namespace {

// Called within the callers' try blocks, where an exception from the field access becomes a false
// result.
QString Text(TDataSet& set, const char* name) {
  return set.FieldByName(QLatin1String(name))->AsString().trimmed();
}

// Writes key into the source row's key column, then the DESCONTI row.
bool Upsert(CompanyContext& company, TDataSet& source, const char* keyColumn, const QString& key,
            const QString& description, int kind, const QString& summary, bool keepSummary) {
  try {
    // Refused before the source row is touched. The key is set ahead of the DESCONTI write, so it
    // stays in the source row even when that write fails.
    if (key.isEmpty()) return false;
    source.FieldByName(QLatin1String(keyColumn))->SetAsString(key);
  } catch (const std::exception&) {
    return false;
  }
  return bool(UpsertAccountDescription(company, key, description, kind, summary, keepSummary));
}

}  // namespace

Outcome UpsertAccountDescription(CompanyContext& company, const QString& key, const QString& description,
                                 int kind, const QString& summary, bool keepSummary) {
  // Checked before the transaction opens. The prefix counts towards the 8 characters: "C-" leaves
  // 6 for the customer code, and a code of 7 is refused.
  if (key.isEmpty() || key.size() > 8 || description.size() > 30 || summary.size() > 8)
    return Outcome::Failure(QStringLiteral("Conto non valido: ") + key);
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  Prepared upsert(company.Connection(),
                  keepSummary ? QStringLiteral("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) "
                                               "VALUES (?, ?, ?, ?) ON CONFLICT (KEYCONTO) DO UPDATE SET "
                                               "DES = excluded.DES, TIPOCONTO = excluded.TIPOCONTO")
                              : QStringLiteral("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) "
                                               "VALUES (?, ?, ?, ?) ON CONFLICT (KEYCONTO) DO UPDATE SET "
                                               "DES = excluded.DES, TIPOCONTO = excluded.TIPOCONTO, "
                                               "CONTORIEP = excluded.CONTORIEP"));
  // With keepSummary an added row starts without a summary account, while on an existing one the
  // value is ignored because the update does not name CONTORIEP.
  if (!upsert.Execute({key, description, kind, keepSummary ? QString() : summary}))
    return Outcome::Failure(upsert.Error());
  return tx.Commit();
}

bool SetLedgerAccountKey(TDataSet& conti) {
  try {
    const QString key = MakeAccountKey(Text(conti, "MASTRO"), Text(conti, "CONTO"), QString());
    if (key.isEmpty()) return false;
    conti.FieldByName(QStringLiteral("COD"))->SetAsString(key);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool UpsertSubAccountDescription(CompanyContext& company, TDataSet& sottoc) {
  try {
    const QString key = MakeAccountKey(Text(sottoc, "MASTRO"), Text(sottoc, "CONTO"), Text(sottoc, "SOTTOCONTO"));
    return Upsert(company, sottoc, "COD", key, Text(sottoc, "DES"),
                  sottoc.FieldByName(QStringLiteral("TIPO"))->AsInteger(), QString(), true);
  } catch (const std::exception&) {
    return false;
  }
}

bool UpsertCustomerAccountDescription(CompanyContext& company, TDataSet& clienti) {
  try {
    const QString code = Text(clienti, "COD");
    // An empty code must give an empty key, which Upsert refuses; otherwise a bare "C-" would be
    // stored as an account.
    return Upsert(company, clienti, "KEYCONTO", code.isEmpty() ? QString() : "C-" + code, Text(clienti, "DES"),
                  kAccountCustomer, Text(clienti, "CONTORIEP"), false);
  } catch (const std::exception&) {
    return false;
  }
}

bool UpsertSupplierAccountDescription(CompanyContext& company, TDataSet& fornito) {
  try {
    const QString code = Text(fornito, "COD");
    // The prefix keeps supplier 123 (F-123) apart from customer 123 (C-123) in the one KEYCONTO
    // column.
    return Upsert(company, fornito, "KEYCONTO", code.isEmpty() ? QString() : "F-" + code, Text(fornito, "DES"),
                  kAccountSupplier, Text(fornito, "CONTORIEP"), false);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace crv
