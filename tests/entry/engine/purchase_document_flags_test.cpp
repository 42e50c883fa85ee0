/*
 * Tests DeriveDocumentFlags as a plain function from inputs and earlier flags to a state, with no
 * database. In the first test each table row edits one baseline input and one expected state, so a
 * row spells out just what differs from a plain invoice. The loop builds both afresh, derives with
 * empty earlier flags and compares field by field. The second test passes earlier flags instead,
 * to fix which of them outlive a new derivation.
 */
#include "entry/engine/purchase_document_flags.h"

#include <gtest/gtest.h>

#include <functional>

namespace crv {
namespace {

// A normal invoice of an Italian supplier in a company keeping open items.
PurchaseFlagInputs Invoice() {
  PurchaseFlagInputs in;
  in.TIPOOPE = 1;
  in.STATO = QStringLiteral("IT");
  in.keepsOpenItems = true;
  return in;
}

// set edits the baseline input and expect edits the state wanted for it. A row whose expect is
// empty therefore claims that its input changes nothing, which is a real check and not a gap.
struct FlagCase {
  const char* name;
  std::function<void(PurchaseFlagInputs&)> set;
  std::function<void(PurchaseFlagState&)> expect;  // applied to a blank state
};

TEST(PurchaseDocumentFlags, DerivesEachLinkFromCausalSupplierAndCompany) {
  const std::vector<FlagCase> cases = {
      {"plain invoice", [](PurchaseFlagInputs&) {}, [](PurchaseFlagState&) {}},
      {"withholding on an invoice", [](PurchaseFlagInputs& i) { i.OKRIT = true; },
       [](PurchaseFlagState& s) { s.flags.OKCOMPTER = true; }},
      {"no withholding on a credit note",
       [](PurchaseFlagInputs& i) {
         // The row above sets OKCOMPTER from OKRIT alone. Here the factor of -1 must hold it back.
         i.OKRIT = true;
         i.signFactor = -1;
       },
       [](PurchaseFlagState&) {}},
      {"assets", [](PurchaseFlagInputs& i) { i.OKCESP = -1; }, [](PurchaseFlagState& s) { s.flags.OKCESP = true; }},
      {"max leasing fee", [](PurchaseFlagInputs& i) { i.OKCESP = 1; },
       [](PurchaseFlagState& s) { s.flags.OKMAXCAN = true; }},
      {"leasing instalment", [](PurchaseFlagInputs& i) { i.OKCESP = 2; },
       [](PurchaseFlagState& s) { s.flags.OKRATALEASING = true; }},
      {"asset increment", [](PurchaseFlagInputs& i) { i.OKCESP = 3; },
       [](PurchaseFlagState& s) { s.flags.OKINCRCESP = true; }},
      {"foreign supplier", [](PurchaseFlagInputs& i) { i.STATO = QStringLiteral("DE"); },
       [](PurchaseFlagState& s) {
         // One input moves two outputs: with NOINTRA and NOAUTOFT left unset, the country DE alone
         // gives both.
         s.flags.OKINTRA = true;
         s.selfInvoiceNeeded = true;
       }},
      {"foreign supplier without intra nor self-invoice",
       [](PurchaseFlagInputs& i) {
         // Both marks are set at once, so this row shows what they do together, not which one
         // cancels which output.
         i.STATO = QStringLiteral("DE");
         i.NOINTRA = QStringLiteral("X");
         i.NOAUTOFT = QStringLiteral("X");
       },
       [](PurchaseFlagState&) {}},
      {"country XX is not foreign", [](PurchaseFlagInputs& i) { i.STATO = QStringLiteral("XX"); },
       [](PurchaseFlagState&) {}},
      {"self-invoice causal", [](PurchaseFlagInputs& i) { i.AUTOFTCOD = QStringLiteral("AUT"); },
       [](PurchaseFlagState& s) { s.selfInvoiceNeeded = true; }},
      {"used goods", [](PurchaseFlagInputs& i) { i.OKBENI = 1; },
       [](PurchaseFlagState& s) { s.flags.OKBENIUSATI = true; }},
      {"open item with due dates", [](PurchaseFlagInputs& i) { i.MODAGGPART = 1; },
       [](PurchaseFlagState& s) {
         s.flags.OKRATE = true;
         s.brateEnabled = true;
         s.brateCaption = QStringLiteral("Rate");
       }},
      {"open item with a payment table",
       [](PurchaseFlagInputs& i) {
         // MODAGGPART is 1 as in the row above; the 2 in PAGONLINE moves the result from OKRATE to
         // OKTABPAG and the caption from Rate to Tab.
         i.MODAGGPART = 1;
         i.PAGONLINE = 2;
       },
       [](PurchaseFlagState& s) {
         s.flags.OKTABPAG = true;
         s.PAGONLINE = 2;
         s.brateEnabled = true;
         s.brateCaption = QStringLiteral("Tab.");
       }},
      {"reversal closes PAGONLINE and NRPART",
       [](PurchaseFlagInputs& i) {
         // PAGONLINE goes in as 1 and must come out as 0, so the expectation has to override the
         // value the loop copies from the input.
         i.MODAGGPART = 2;
         i.PAGONLINE = 1;
       },
       [](PurchaseFlagState& s) {
         s.flags.OKSTORNI = true;
         s.PAGONLINE = 0;
         s.pagonlineEnabled = false;
         s.clearNrpart = true;
         s.nrpartEditable = false;
         s.brateEnabled = true;
         s.brateCaption = QStringLiteral("Storni");
       }},
      {"accruals", [](PurchaseFlagInputs& i) { i.RATRISC = QStringLiteral("X"); },
       [](PurchaseFlagState& s) { s.flags.OKRATEI = true; }},
      {"no open items kept",
       [](PurchaseFlagInputs& i) {
         // The same MODAGGPART of 1 gives OKRATE when open items are kept. Here it must leave the
         // brate fields untouched, with NRPART cleared and locked.
         i.keepsOpenItems = false;
         i.MODAGGPART = 1;
       },
       [](PurchaseFlagState& s) {
         s.clearNrpart = true;
         s.nrpartEditable = false;
       }},
      {"suspended VAT payment drops every link",
       [](PurchaseFlagInputs& i) {
         // The inputs below would set withholding, asset, intra, instalment and accrual flags on
         // their own; with IVASOSP 3 none may appear. NOAUTOFT is marked too, so this row does not
         // tell what a foreign supplier without that mark gets.
         i.IVASOSP = 3;
         i.OKRIT = true;
         i.OKCESP = -1;
         i.STATO = QStringLiteral("FR");
         i.NOAUTOFT = QStringLiteral("X");
         i.MODAGGPART = 1;
         i.RATRISC = QStringLiteral("X");
         i.PAGONLINE = 1;
       },
       [](PurchaseFlagState& s) {
         s.sospprecEnabled = true;
         s.PAGONLINE = 0;
         s.pagonlineEnabled = false;
         s.clearNrpart = true;
         s.nrpartEditable = false;
       }},
      {"operation without VAT rows keeps accruals",
       [](PurchaseFlagInputs& i) {
         // Unlike IVASOSP 3, this operation lets RATRISC through to OKRATEI, while the open item
         // fields close although the company keeps open items.
         i.TIPOOPE = 2;
         i.RATRISC = QStringLiteral("X");
       },
       [](PurchaseFlagState& s) {
         s.flags.OKRATEI = true;
         s.pagonlineEnabled = false;
         s.clearNrpart = true;
         s.nrpartEditable = false;
       }},
      {"payment of an invoice in simplified accounting",
       [](PurchaseFlagInputs& i) {
         // RATRISC is marked as in the row above, but with these two inputs the accrual flag must
         // stay off and OKPAGAME is the one flag set.
         i.TIPOOPE = 3;
         i.simplifiedAccounting = true;
         i.RATRISC = QStringLiteral("X");
       },
       [](PurchaseFlagState& s) {
         s.flags.OKPAGAME = true;
         s.pagonlineEnabled = false;
         s.clearNrpart = true;
         s.nrpartEditable = false;
       }},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    PurchaseFlagInputs in = Invoice();
    c.set(in);
    PurchaseFlagState expected;
    // Copied after set has run, so that a row's own PAGONLINE is the default expectation, and
    // before expect, so that a row can still override it.
    expected.PAGONLINE = in.PAGONLINE;
    expected.brateCaption = QStringLiteral("...");
    c.expect(expected);
    // The empty earlier flags ensure that a flag found in the result was derived from this input.
    const PurchaseFlagState got = DeriveDocumentFlags(in, {});
    EXPECT_EQ(got.flags, expected.flags);
    EXPECT_EQ(got.selfInvoiceNeeded, expected.selfInvoiceNeeded);
    EXPECT_EQ(got.PAGONLINE, expected.PAGONLINE);
    EXPECT_EQ(got.pagonlineEnabled, expected.pagonlineEnabled);
    EXPECT_EQ(got.clearNrpart, expected.clearNrpart);
    EXPECT_EQ(got.nrpartEditable, expected.nrpartEditable);
    EXPECT_EQ(got.sospprecEnabled, expected.sospprecEnabled);
    EXPECT_EQ(got.brateEnabled, expected.brateEnabled);
    EXPECT_EQ(got.brateCaption, expected.brateCaption);
  }
}

TEST(PurchaseDocumentFlags, KeepsTheSelfInvoiceLinkAndPaymentTableButResetsTheRest) {
  PurchaseLinkFlags previous;
  previous.OKLINKAUTOFT = true;
  previous.IDTABPAG = 77;
  previous.OKCOMPTER = true;
  previous.OKRATE = true;
  PurchaseFlagInputs in = Invoice();
  // IVASOSP 3 is the input that drops the links in the table above, so the two values kept here
  // survive even that case.
  in.IVASOSP = 3;
  const PurchaseFlagState got = DeriveDocumentFlags(in, previous);
  EXPECT_TRUE(got.flags.OKLINKAUTOFT);
  EXPECT_EQ(got.flags.IDTABPAG, 77);
  EXPECT_FALSE(got.flags.OKCOMPTER);
  EXPECT_FALSE(got.flags.OKRATE);
  EXPECT_EQ(got.PAGONLINE, 0);
}

}  // namespace
}  // namespace crv
