#pragma once
#include <QString>

#include <span>

#include "books/paracon.h"

namespace crv {

// The accounts of the accounting parameters (PARACON), as the parameters
// window shows them and as a posting that misses one names it.
struct ParameterAccount {
  const char* column;             // "COSTIIND"
  QString TRecParacon::*field;    // where the loaded parameters hold it; null when they do not
  const char* page;               // the parameters window's page
  const char* caption;            // the field's caption on that page
  const char* purpose;            // "costi indeducibili": what the account is for
};

// Every account column of PARACON, page by page in the window's order.
std::span<const ParameterAccount> ParameterAccounts();
// The entry of column, null when it is not a parameter account.
const ParameterAccount* FindParameterAccount(const QString& column);

// The account of the loaded parameters (empty for an unknown column).
QString ParameterAccountOf(const TRecParacon& parameters, const QString& column);

// "Conto costi indeducibili non indicato nei parametri contabili", with
// where the operator fills it in.
QString MissingParameterAccountMessage(const QString& column);
// The account is given but the chart of accounts has no such sub-account.
QString UnknownParameterAccountMessage(const QString& column, const QString& account);

}  // namespace crv
