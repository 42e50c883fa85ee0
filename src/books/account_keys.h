#pragma once
#include <QString>

namespace crv {

// The account key (KEYCONTO): "C-" + customer, "F-" + supplier, or the
// two-digit ledger, account and sub-account codes joined by "-".
QString MakeAccountKey(const QString& ledger, const QString& account, const QString& subAccount);
bool IsCustomerKey(const QString& key);
bool IsSupplierKey(const QString& key);
// By TIPO of the key's ledger in MASTRI (2: income statement, 1: balance
// sheet; customers and suppliers are balance-sheet accounts).
bool IsIncomeStatementAccount(const QString& key);
bool IsBalanceSheetAccount(const QString& key);
// The SOTTOC row of the key has CLASSIFICAZIONE 1.
bool IsBankAccount(const QString& key);
// Neither customer nor supplier, and DESCONTI gives no account kind.
bool IsGeneralAccount(const QString& key);

// DES of the key in DESCONTI (empty when missing); sets LastAccountKind to
// its TIPOCONTO (0 when not found).
QString GetAccountDescription(const QString& key);
extern int LastAccountKind;

// The last account entered in a journal line or in the account field of the
// journal query; the statement of account proposes it.
extern QString LastAccountCode;

// DESIVA of the VAT code in CODIVA, empty when missing.
QString GetVatCodeDescription(const QString& code);

}  // namespace crv
