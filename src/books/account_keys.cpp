/*
 * Builds account keys and classifies them, by prefix for customers and suppliers and by database
 * lookup for the rest. Lookups that fail give a negative or empty answer instead of an error.
 * GetAccountDescription also leaves the account kind in a global, which IsGeneralAccount reads.
 */
#include "books/account_keys.h"

#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/db_errors.h"
#include "data/key_values.h"
#include "data/record_snapshot.h"

namespace crv {

int LastAccountKind = 0;
QString LastAccountCode;

namespace {

// "5" becomes "005" and then "05"; of a longer code only the last two characters remain.
QString TwoDigits(const QString& part) { return ("00" + part).right(2); }

// The MASTRI row of the key's ledger, read into a snapshot.
int LedgerKind(const QString& key) {
  // -1 equals neither kind, so an account whose ledger cannot be read is neither income statement
  // nor balance sheet.
  if (!DataControl || key.size() < 2) return -1;
  TMDataLink snapshot;
  if (!DataControl->LookupRecord("MASTRI", "COD", &snapshot, {key.left(2)})) return -1;
  return snapshot.FieldAsInteger("TIPO");
}

}  // namespace

// ("1", "2", "3") gives "01-02-03" and ("c", "120", "") gives "C-120": customer and supplier codes
// are not padded, and their sub-account is ignored.
QString MakeAccountKey(const QString& ledger, const QString& account, const QString& subAccount) {
  if (ledger.isEmpty()) return QString();
  if (account.isEmpty()) return TwoDigits(ledger);
  const QChar first = ledger.at(0).toUpper();
  if (first == 'C') return "C-" + account;
  if (first == 'F') return "F-" + account;
  QString key = TwoDigits(ledger) + "-" + TwoDigits(account);
  if (!subAccount.isEmpty()) key += "-" + TwoDigits(subAccount);
  return key;
}

bool IsCustomerKey(const QString& key) { return key.startsWith("C-"); }
bool IsSupplierKey(const QString& key) { return key.startsWith("F-"); }

bool IsIncomeStatementAccount(const QString& key) {
  if (IsCustomerKey(key) || IsSupplierKey(key)) return false;
  return LedgerKind(key) == 2;
}

bool IsBalanceSheetAccount(const QString& key) {
  if (IsCustomerKey(key) || IsSupplierKey(key)) return true;
  return LedgerKind(key) == 1;
}

bool IsBankAccount(const QString& key) {
  if (key.isEmpty() || !DataControl) return false;
  TMDataLink snapshot;
  if (!DataControl->LookupRecord("SOTTOC", "COD", &snapshot, {key})) return false;
  return snapshot.FieldAsInteger("CLASSIFICAZIONE") == 1;
}

bool IsGeneralAccount(const QString& key) {
  if (IsCustomerKey(key) || IsSupplierKey(key)) return false;
  // Called for its side effect on LastAccountKind; the description is dropped. A key that is not
  // found leaves 0 and so counts as general.
  GetAccountDescription(key);
  return LastAccountKind == 0;
}

QString GetAccountDescription(const QString& key) {
  // Reset first, so that no exit below leaves the kind of an earlier key.
  LastAccountKind = 0;
  if (key.isEmpty()) return QString();
  PooledQuery q;
  if (!q) return QString();
  try {
    q->SetSql("SELECT KEYCONTO, DES, TIPOCONTO FROM DESCONTI WHERE KEYCONTO = ?", {key});
    q->Open();
    if (q->IsEmpty()) return QString();
    LastAccountKind = q->FieldByName("TIPOCONTO")->AsInteger();
    return q->FieldByName("DES")->AsString();
  } catch (const std::exception&) {
    return QString();
  }
}

QString GetVatCodeDescription(const QString& code) {
  PooledQuery q;
  if (!q) return QString();
  try {
    q->SetSql("SELECT COD, DESIVA FROM CODIVA WHERE COD = ?", {code});
    q->Open();
    return q->IsEmpty() ? QString() : q->FieldByName("DESIVA")->AsString();
  } catch (const std::exception&) {
    return QString();
  }
}

}  // namespace crv
