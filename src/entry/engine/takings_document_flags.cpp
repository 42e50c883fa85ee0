/*
 * Derives the link flags, PAGONLINE, the NRPART state and the instalments button of a takings
 * document. Later rules override earlier ones, so their order matters.
 */
#include "entry/engine/takings_document_flags.h"

namespace crv {

PurchaseFlagState DeriveTakingsDocumentFlags(const PurchaseFlagInputs& in) {
  PurchaseFlagState s;
  PurchaseLinkFlags& f = s.flags;
  s.PAGONLINE = in.PAGONLINE;
  if (in.TIPOOPE == 1) {
    f.OKBENIUSATI = in.OKBENI > 0;
    f.OKRATE = in.MODAGGPART == 1 && in.PAGONLINE == 0;
    f.OKSTORNI = in.MODAGGPART == 2;
  }
  if (f.OKSTORNI) {
    s.pagonlineEnabled = false;
    s.PAGONLINE = 0;
    f.OKRATE = f.OKTABPAG = false;
  }
  if (in.IVASOSP == 3) {
    f = PurchaseLinkFlags();
    s.pagonlineEnabled = false;
    s.PAGONLINE = 0;
  }
  if (!in.keepsOpenItems) f.OKRATE = f.OKSTORNI = false;
  // Tests PAGONLINE as reset above, not as entered: under IVASOSP 3 an entered 1 does not by
  // itself clear NRPART.
  if (f.OKSTORNI || !in.keepsOpenItems || s.PAGONLINE == 1) {
    s.clearNrpart = true;
    s.nrpartEditable = false;
  }
  const InstalmentsButton button = InstalmentsButtonFor(f);
  s.brateEnabled = button.enabled;
  s.brateCaption = button.caption;
  return s;
}

}  // namespace crv
