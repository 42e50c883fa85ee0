#pragma once
// The payment operations a received package carries (NEWPAG headers with
// their NEWPAGRIG lines) held, before anything is written, to the rule a
// payment saved here is held to (entry/engine/payment_agreement.h).
#include <QString>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;
class TransferPlan;

// Each operation of the package against the instalments it settles: those
// of a document the package carries as the package has them, those of a
// document received before as this company has them (through its map of
// the sender's ids, and the documents the package says are this company's
// own, receiverSite's: transfer_origins.h). The package is judged with
// what it carries applied in order, as the import applies it: what every
// other operation settles on an instalment is counted, the package's
// lines and this company's, but for the operations the import leaves out
// (the sender deleted them in a later package received before this one,
// or this company holds a later version), the company's operations the
// package brings again, those whose deletion it carries and those whose
// received deletion this company keeps listed. A line naming a document
// neither the package nor this company holds awaits it and is held to
// itself only; once the package brings that document, the payments this
// company received before it are held to its instalments (the fault then
// names the instalment, NEWSCAD). Every header hangs on its document (a
// credit note's reversal on its VAT document, a payment on its journal
// entry) and every line on its header. amountDecimals: the company's. The
// first fault as "tabella T, colonna C, riga K: what", empty when there is
// none (and when the company keeps no open items: it takes none of them).
FailureText CheckTransferPayments(TMAdoConnection& company, TMAdoConnection& received, int amountDecimals,
                                  const QString& receiverSite = {});
// The same with the package's plan (transfer_plan.h) already built: what
// the import leaves out, replaces and removes is the plan's.
FailureText CheckTransferPayments(TMAdoConnection& company, TMAdoConnection& received, int amountDecimals,
                                  const TransferPlan& plan);

}  // namespace crv
