/*
 * Turns a filled-in F24 form into the journal entry that pays it, with the bank credited for the
 * balance and each row posted to its own account.
 */
#include "entry/engine/journal_f24.h"

namespace crv {

F24EntryPrefill F24EntryFromForm(const TRecF24& f) {
  F24EntryPrefill out;
  const QString day = f.paymentDate.toString(QStringLiteral("dd/MM/yyyy"));
  out.DATREG = f.paymentDate;
  out.DESMOV = (f.vehicleForm ? QStringLiteral("Pagato Mod.F24 Iva immatricolazione auto Ue del ")
                              : QStringLiteral("Pagato Mod.F24 del ")) +
               day;
  out.lines.push_back({f.bankAccount, QStringLiteral("A"), QStringLiteral("F24 del ") + day, f.balance});
  for (const TRecF24Row& r : f.rows) {
    // A debit above zero decides the side; otherwise the credit is taken, even when it is zero.
    if (r.debit > Currency()) out.lines.push_back({r.account, QStringLiteral("D"), r.description, r.debit});
    else out.lines.push_back({r.account, QStringLiteral("A"), r.description, r.credit});
  }
  return out;
}

}  // namespace crv
