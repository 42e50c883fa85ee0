// The rules where issued invoices and takings differ from purchases.
#include <gtest/gtest.h>

#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/purchase_entry_lines.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/purchase_vat_rows.h"
#include "entry/engine/takings_document_flags.h"

namespace crv {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

// A foreign customer turns OKINTRA on only for FR and SM, and suspended VAT (IVASOSP 3) or a
// self-invoice turns it off again. The self-invoice case also drops the assets flag although
// OKCESP is -1. No sale asks for a self-invoice or sets the increment flag.
TEST(SalesFlags, FollowTheCustomerAndTheSalesCausal) {
  struct Case {
    const char* name;
    const char* country;
    int OKCESP, IVASOSP;
    bool OKAUTOFT, openItems;
    // With suspended VAT, open items decide what happens to PAGONLINE: when they are kept, 2 is
    // reset to 0 and the field is disabled; without them 2 stays, the field is enabled and
    // OKTABPAG comes on.
    int PAGONLINE, MODAGGPART;
    // expected
    bool OKINTRA, assetsSold, increment, table, selfInvoiceNeeded;
    int pagonline;
    bool pagonlineEnabled;
  };
  const Case cases[] = {
      {"French customer", "FR", 0, 1, false, true, 0, 0, true, false, false, false, false, 0, true},
      {"San Marino customer", "SM", 0, 1, false, true, 0, 0, true, false, false, false, false, 0, true},
      {"customer of no country", "XX", 0, 1, false, true, 0, 0, false, false, false, false, false, 0, true},
      {"assets sold", "IT", -1, 1, false, true, 0, 0, false, true, false, false, false, 0, true},
      {"no increment on sales", "IT", 3, 1, false, true, 0, 0, false, false, false, false, false, 0, true},
      {"suspended VAT with open items", "FR", 0, 3, false, true, 2, 1, false, false, false, false, false, 0, false},
      {"suspended VAT without open items", "IT", 0, 3, false, false, 2, 1, false, false, false, true, false, 2, true},
      {"self-invoice", "FR", -1, 1, true, true, 1, 0, false, false, false, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PurchaseFlagInputs in;
    in.TIPOREG = "2";
    in.STATO = c.country;
    in.OKCESP = c.OKCESP;
    in.IVASOSP = c.IVASOSP;
    in.OKAUTOFT = c.OKAUTOFT;
    in.keepsOpenItems = c.openItems;
    in.PAGONLINE = c.PAGONLINE;
    in.MODAGGPART = c.MODAGGPART;
    PurchaseLinkFlags previous;
    // Starts as true so that the check below proves the flag is cleared, not merely left at its
    // default.
    previous.OKLINKAUTOFT = true;
    const PurchaseFlagState s = DeriveDocumentFlags(in, previous);
    EXPECT_EQ(s.flags.OKINTRA, c.OKINTRA);
    EXPECT_EQ(s.flags.OKCESP, c.assetsSold);
    EXPECT_EQ(s.flags.OKINCRCESP, c.increment);
    EXPECT_EQ(s.flags.OKTABPAG, c.table);
    EXPECT_EQ(s.selfInvoiceNeeded, c.selfInvoiceNeeded);
    EXPECT_FALSE(s.flags.OKLINKAUTOFT);
    EXPECT_EQ(s.PAGONLINE, c.pagonline);
    EXPECT_EQ(s.pagonlineEnabled, c.pagonlineEnabled);
  }
}

// Due dates need open items, MODAGGPART 1 and PAGONLINE 0 together; losing the open items alone
// switches them off. MODAGGPART 2 means reversals and forces PAGONLINE from 1 to 0. Suspended VAT
// suppresses both used goods and due dates, yet leaves the NRPART field editable.
TEST(TakingsFlags, OnlyUsedGoodsDueDatesAndReversals) {
  struct Case {
    const char* name;
    int OKBENI, MODAGGPART, IVASOSP, PAGONLINE;
    bool openItems;
    // expected
    bool usedGoods, dueDates, reversals, nrpartEditable;
    int pagonline;
    // The caption follows the flags: "Rate" with due dates, "Storni" with reversals, "..." when
    // neither is on.
    const char* brate;
  };
  const Case cases[] = {
      {"collected", 0, 1, 1, 1, true, false, false, false, false, 1, "..."},
      {"on credit", 0, 1, 1, 0, true, false, true, false, true, 0, "Rate"},
      {"reversal", 0, 2, 1, 1, true, false, false, true, false, 0, "Storni"},
      {"on credit without open items", 0, 1, 1, 0, false, false, false, false, false, 0, "..."},
      {"used goods", 1, 0, 1, 1, true, true, false, false, false, 1, "..."},
      {"suspended VAT", 1, 1, 3, 0, true, false, false, false, true, 0, "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PurchaseFlagInputs in;
    in.TIPOREG = "3";
    in.OKBENI = c.OKBENI;
    in.MODAGGPART = c.MODAGGPART;
    in.IVASOSP = c.IVASOSP;
    in.PAGONLINE = c.PAGONLINE;
    in.keepsOpenItems = c.openItems;
    in.OKRIT = true;
    in.RATRISC = "X";
    const PurchaseFlagState s = DeriveTakingsDocumentFlags(in);
    EXPECT_EQ(s.flags.OKBENIUSATI, c.usedGoods);
    EXPECT_EQ(s.flags.OKRATE, c.dueDates);
    EXPECT_EQ(s.flags.OKSTORNI, c.reversals);
    // These four stay off for takings even though OKRIT and RATRISC are filled in for every case.
    EXPECT_FALSE(s.flags.OKCOMPTER || s.flags.OKRATEI || s.flags.OKINTRA || s.flags.OKTABPAG);
    EXPECT_EQ(s.nrpartEditable, c.nrpartEditable);
    EXPECT_EQ(s.PAGONLINE, c.pagonline);
    EXPECT_EQ(s.brateCaption, c.brate);
  }
}

// Three pairs of lines, each balanced by itself: 1220 moves from customer to cash, 1000 from
// suspended to final revenue and 200 from suspended to final VAT. Debits and credits both come to
// 2420.
TEST(SalesEntryLines, TheCollectionOfASuspendedInvoiceTurnsEverySide) {
  PaidInvoiceEntry e;
  e.collection = true;
  // The fields keep their purchase names. For a collection this one carries the customer's
  // account, costAccount the sales account and purchaseVat the sales VAT account.
  e.supplierAccount = "C-00001";
  e.cashAccount = "01-01-01";
  e.suspendedCosts = "COMPSOSP";
  e.costAccount = "70-01-01";
  e.suspendedVat = "IVASOSP";
  e.purchaseVat = "28-01-01";
  e.total = C(1220);
  e.suspendedCost = C(1000);
  e.suspendedVatCausal = true;
  // Differs from the 220 left between total and cost, so the VAT pair must be built from this
  // field and not from a subtraction.
  e.deductibleVat = C(200);
  // Vectors compare element by element, so the order of the lines is checked along with accounts,
  // sides and amounts.
  const std::vector<ProposedEntryLine> expected = {
      {"C-00001", "A", C(1220)}, {"01-01-01", "D", C(1220)}, {"COMPSOSP", "D", C(1000)},
      {"70-01-01", "A", C(1000)}, {"IVASOSP", "D", C(200)},  {"28-01-01", "A", C(200)}};
  EXPECT_EQ(BuildPaidInvoiceEntryLines(e), expected);
}

// Each reserved code is tried in a register that refuses it and in one that takes it: "0" only
// passes in takings, the cost codes pass in purchases, and the mixed travel code passes in sales
// but not in purchases.
TEST(SalesVatRows, CodesReservedByRegister) {
  VatRowRules rules;
  rules.mixedTravelCode = "MC";
  rules.mixedTravelCostCodes = {"ME", "MF"};
  struct Case {
    const char* reg;
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"2", "0", "Codice iva riservato ai corrispettivi da ventilare"},
      {"3", "0", ""},
      {"2", "ME", "Codice iva riservato per la registrazione dei costi per viaggi misti"},
      {"3", "MF", "Codice iva riservato per la registrazione dei costi per viaggi misti"},
      {"2", "MC", ""},
      {"1", "MC", "Codice iva riservato per la registrazione dei corrispettivi per viaggi misti"},
      {"1", "ME", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reg) + "/" + c.code);
    TVatLine line;
    line.CODIVA = c.code;
    // DET and TVENT hold valid values so that the code is the one thing that can refuse the row.
    line.DET = C(100);
    line.TVENT = "N";
    // The rules object is shared by all cases; only the register changes from one to the next.
    rules.causalRegister = c.reg;
    EXPECT_EQ(CheckVatRow(line, rules).Message(), c.message);
  }
}

TEST(TakingsVatRows, StopGrowingOnceTheyAddUpToATotal) {
  EXPECT_TRUE(TakingsVatRowsMayGrow(C(1220), C(1000), C(0)));
  EXPECT_FALSE(TakingsVatRowsMayGrow(C(1220), C(1000), C(220)));
  // Unlike VatRowsMayGrow there is no row count to tell a first row from a second, so empty rows
  // against a zero total still leave room to grow.
  EXPECT_TRUE(TakingsVatRowsMayGrow(C(0), C(0), C(0)));
}

TEST(SalesSeries, EmptyOrTheSectionLetter) {
  EXPECT_TRUE(CheckSalesSeries("", "A"));
  EXPECT_TRUE(CheckSalesSeries("A", "A"));
  EXPECT_EQ(CheckSalesSeries("B", "A").Message(), "La serie del documento può essere vuota o uguale al sezionale");
}

// While a purchase's self-invoice is recorded only a self-invoice causal
// will do; otherwise any causal of the register.
TEST(SalesCausal, KeepsToItsRegisterAndToSelfInvoicesWhileOneIsRecorded) {
  // The register is checked before the self-invoice state: a purchase causal gets the "Tipo
  // causale errata ..." message even while a self-invoice is being recorded. The state restricts
  // one way only, since a self-invoice causal is also accepted when none is in progress.
  struct Case {
    const char* name;
    int causalRegister;
    bool selfInvoiceCausal, selfInvoiceState;
    const char* message;
  };
  const Case cases[] = {
      {"ordinary sale", 2, false, false, ""},
      {"self-invoice causal", 2, true, false, ""},
      {"self-invoice of a purchase", 2, true, true, ""},
      {"ordinary causal for a purchase's self-invoice", 2, false, true,
       "Occorre selezionare una causale di tipo autofattura UEE"},
      {"purchase causal", 1, false, false, "Tipo causale errata ..."},
      {"purchase causal for a self-invoice", 1, false, true, "Tipo causale errata ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckDocumentCausal(c.causalRegister, c.selfInvoiceCausal, "2", c.selfInvoiceState).Message(),
              c.message);
  }
}

}  // namespace
}  // namespace crv
