#pragma once
#include "common/outcome.h"
#include "ledger/engine/journal_rows.h"

namespace crv {

class CompanyContext;

// The ledger balances: SALDI (per account) and SALDICENTRO (per cost
// centre and account, a blank centre kept as "*") follow every MOVCON row
// posted or deleted through the journal writer, by relative updates
// (col = col + amount; a missing row is inserted with zeros), never by
// reading the journal again.
//
// A line dated before the fiscal-year start changes nothing. Every other
// line goes to DAREPROG/AVEREPROG and DPROG<mm>/APROG<mm>; a line inside the
// fiscal year (OKFISC) also to DAREFISC/AVEREFISC and D<mm>/A<mm>; a line of
// an opening entry (OKINI) also to DAREINI/AVEREINI; mm is the row's MESE.
// TIPOCONTO is copied from DESCONTI at every update; an account without a
// DESCONTI row has no balance; the account's summary account (DESCONTI
// CONTORIEP) gets the same amounts.

// After a row was written: adds it.
Outcome MOVCONAfterPost(CompanyContext& company, const TMovconRow& row);
// Before a row is deleted: subtracts it, from the rows that exist only.
// Both return the failure of an update.
Outcome MOVCONBeforeDelete(CompanyContext& company, const TMovconRow& row);

// The balance columns in table order, after KEYCONTO/CODCENTRO and
// TIPOCONTO (for the tests and the maintenance runs that compare or
// rebuild them).
const QStringList& BalanceAmountColumns();

}  // namespace crv
