/*
 * Works out which side records a VAT document is linked to and how its payment fields behave, from
 * the causal, the counterpart, the company and the header. FlagInputsOfCausal fills the causal's
 * share of the inputs, and the caller adds the rest before DeriveDocumentFlags runs. That function
 * raises flags first and withdraws some of them in later steps, so the order of its conditions
 * decides the result. InstalmentsButtonFor must see the flags last, once they are final.
 */
#include "entry/engine/purchase_document_flags.h"

#include "books/current_records.h"

namespace crv {

// Blanks and case are ignored, so " it " counts as Italy; an empty code and XX are not foreign
// either.
bool IsForeignCountry(const QString& country) {
  const QString c = country.trimmed().toUpper();
  return !c.isEmpty() && c != QLatin1String("IT") && c != QLatin1String("XX");
}

bool PurchaseCallsForSelfInvoice(const QString& causalSelfInvoice, const QString& supplierCountry,
                                 const QString& supplierNoSelfInvoice) {
  return !causalSelfInvoice.trimmed().isEmpty() ||
         (IsForeignCountry(supplierCountry) && supplierNoSelfInvoice.trimmed().toUpper() != QLatin1String("X"));
}

namespace {

// Clears the links a document without open-item data cannot keep, and
// closes PAGONLINE and NRPART.
void DropDocumentLinks(PurchaseFlagState& s, bool withAccruals) {
  PurchaseLinkFlags& f = s.flags;
  f.OKCOMPTER = f.OKCESP = f.OKMAXCAN = f.OKRATALEASING = f.OKINCRCESP = false;
  f.OKINTRA = f.OKBENIUSATI = f.OKRATE = f.OKSTORNI = f.OKTABPAG = false;
  // Accruals follow the header's RATRISC, not the causal, so the caller decides whether they go
  // too. OKPAGAME, OKLINKAUTOFT and IDTABPAG are left as they were.
  if (withAccruals) f.OKRATEI = false;
  s.PAGONLINE = 0;
  s.pagonlineEnabled = false;
  s.clearNrpart = true;
  s.nrpartEditable = false;
}

}  // namespace

PurchaseFlagInputs FlagInputsOfCausal(const TRecCauiva& causal) {
  PurchaseFlagInputs in;
  in.TIPOREG = QString::number(causal.TIPOREG);
  in.TIPOOPE = causal.TIPOOPE;
  in.OKRIT = causal.OKRIT;
  in.signFactor = int(causal.signFactor);
  in.OKCESP = causal.OKCESP;
  in.OKBENI = causal.OKBENI;
  in.MODAGGPART = causal.MODAGGPART;
  in.IVASOSP = causal.IVASOSP;
  in.AUTOFTCOD = causal.AUTOFTCOD;
  in.OKAUTOFT = causal.OKAUTOFT;
  return in;
}

PurchaseFlagState DeriveDocumentFlags(const PurchaseFlagInputs& in, const PurchaseLinkFlags& previous) {
  PurchaseFlagState s;
  const bool sale = in.TIPOREG == QLatin1String("2");
  s.flags.OKLINKAUTOFT = !sale && previous.OKLINKAUTOFT;
  s.flags.IDTABPAG = previous.IDTABPAG;
  s.PAGONLINE = in.PAGONLINE;
  PurchaseLinkFlags& f = s.flags;

  if (in.TIPOOPE == 1) {
    f.OKCOMPTER = in.OKRIT && in.signFactor > 0;
    f.OKCESP = in.OKCESP == -1;
    f.OKMAXCAN = in.OKCESP == 1;
    f.OKRATALEASING = in.OKCESP == 2;
    f.OKINCRCESP = !sale && in.OKCESP == 3;
    const bool foreign = IsForeignCountry(in.STATO);
    f.OKINTRA = foreign && in.NOINTRA != QLatin1String("X");
    s.selfInvoiceNeeded = !sale && PurchaseCallsForSelfInvoice(in.AUTOFTCOD, in.STATO, in.NOAUTOFT);
    f.OKBENIUSATI = in.OKBENI > 0;
    // With MODAGGPART 1, PAGONLINE picks the link: 0 gives OKRATE, 2 gives OKTABPAG, and another
    // value gives neither, which leaves the button disabled with "...".
    if (in.MODAGGPART == 1) {
      f.OKRATE = in.PAGONLINE == 0;
      f.OKTABPAG = in.PAGONLINE == 2;
    } else if (in.MODAGGPART == 2) {
      f.OKSTORNI = true;
    }
  }
  f.OKRATEI = in.RATRISC == QLatin1String("X");
  s.pagonlineEnabled = true;
  s.nrpartEditable = true;
  if (in.simplifiedAccounting && in.TIPOOPE == 3) f.OKPAGAME = true;
  // Reversals empty and lock NRPART in every case, but zero and lock PAGONLINE only when the
  // company keeps open items.
  if (f.OKSTORNI) {
    if (in.keepsOpenItems) {
      s.pagonlineEnabled = false;
      s.PAGONLINE = 0;
    }
    s.clearNrpart = true;
    s.nrpartEditable = false;
    f.OKRATE = f.OKTABPAG = false;
  }
  s.sospprecEnabled = in.IVASOSP == 3;
  if (sale && (in.IVASOSP == 3 || in.OKAUTOFT)) {
    // DropDocumentLinks clears both values, so they are saved before the call and put back for a
    // company without open items.
    const bool keptTable = f.OKTABPAG;
    const int keptPagonline = s.PAGONLINE;
    DropDocumentLinks(s, true);
    if (!in.keepsOpenItems) {
      f.OKTABPAG = keptTable;
      s.PAGONLINE = keptPagonline;
      s.pagonlineEnabled = true;
      s.clearNrpart = false;
      s.nrpartEditable = true;
    }
  } else if (in.IVASOSP == 3) {
    DropDocumentLinks(s, true);
  }
  // The step for TIPOOPE 2 does not itself withdraw OKRATEI, while the one for 3 does. OKPAGAME,
  // set above for 3, survives because the drop leaves it alone.
  if (in.TIPOOPE == 2) DropDocumentLinks(s, false);
  if (in.TIPOOPE == 3) DropDocumentLinks(s, true);
  // Has to follow the steps above, so that no due dates or reversals remain without open items.
  // OKTABPAG is not cleared here, so the button can still read "Tab.".
  if (!in.keepsOpenItems) {
    f.OKRATE = f.OKSTORNI = false;
    s.clearNrpart = true;
    s.nrpartEditable = false;
  }
  const InstalmentsButton button = InstalmentsButtonFor(f);
  s.brateEnabled = button.enabled;
  s.brateCaption = button.caption;
  return s;
}

InstalmentsButton InstalmentsButtonFor(const PurchaseLinkFlags& f) {
  InstalmentsButton b;
  b.enabled = f.OKRATE || f.OKSTORNI || f.OKTABPAG;
  b.caption = f.OKTABPAG   ? QStringLiteral("Tab.")
              : f.OKSTORNI ? QStringLiteral("Storni")
              : f.OKRATE   ? QStringLiteral("Rate")
                           : QStringLiteral("...");
  return b;
}

}  // namespace crv
