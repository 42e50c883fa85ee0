#pragma once
// What both demo companies keep besides their documents: the accounting
// parameters a newcomer expects filled in (the company's withholding code,
// the CPA rate, the depreciation accounts, cost centres switched on), the
// cost centres, the accruals and deferrals of the year, and the activity
// the empty company template gets for a company installed later.
#include <QDate>
#include <initializer_list>

#include "common/outcome.h"
#include "installer/demo_documents.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The parameters of a company of the demo as the parameters window saves
// them: fiscal year, open items kept, cost centres in use, the company's
// withholding code 1040, CPA 4 %, and the depreciation accounts.
Outcome WriteDemoParameters(TMAdoConnection& db, int year);

struct DemoCentre {
  const char* code;
  const char* name;
};
// The centres as the centres register writes them.
Outcome AddDemoCentres(CompanyContext& company, std::initializer_list<DemoCentre> centres);

// An item typed in the accruals register (its own IDDOC, no document); an
// accrual a document keeps is posted with it (DemoDocument::accrual).
Outcome PostDemoAccrual(CompanyContext& company, const DemoAccrual& accrual);

// The EU-scheme balances of the company's year saved for the tax-return
// package, as the EU analysis window's "salva" saves them: the Basel II
// analysis reads them.
Outcome SaveDemoEuBalances(CompanyContext& company);

// The empty company template of the installation gets one activity with
// its purchase and sales sections and a payment type of three instalments,
// so that a company installed from it at the first log-in has what the
// accounting menus need. A real installation's template stays empty.
Outcome PrepareDemoTemplate();

}  // namespace crv
