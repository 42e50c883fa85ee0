/*
 * Checks how Intrastat data of purchases (kind "1") and sales (kind "2") is labelled, encoded,
 * proposed and remembered. The first tests call plain functions that need no company: the kind
 * selects tables and captions, and choices turn into stored texts and back. The IntrastatMemory
 * tests store last used values in a company and load them again, for the same counterpart and for
 * others. What they share is the memory key: it holds the supplier's code for purchases but not
 * the customer's for sales, and the services flag has a key of its own.
 */
#include "entry/engine/intrastat_rules.h"

#include "purchase_fixture.h"

namespace crv::test {
namespace {

// The kind alone decides these values; a purchase can enter the province and names the destination
// as a province, a sale as a country.
TEST(IntrastatRules, KindDecidesTablesLabelsAndRememberedKeys) {
  const IntraKind buy = IntraKindOf("1");
  EXPECT_EQ(buy.caption, " Operazioni intracomunitarie: Acquisti");
  EXPECT_EQ(buy.counterpartTable, "FORNITO");
  EXPECT_EQ(buy.counterpartLabel, "Codice fornitore ..");
  EXPECT_TRUE(buy.provEnabled);
  EXPECT_EQ(buy.destLabel, "provincia dest.");
  EXPECT_EQ(buy.rowsTable, "INTRAACQ");

  const IntraKind sell = IntraKindOf("2");
  EXPECT_EQ(sell.caption, " Operazioni intracomunitarie: Cessioni");
  EXPECT_EQ(sell.counterpartTable, "CLIENTI");
  EXPECT_EQ(sell.counterpartLabel, "Codice cliente ..");
  EXPECT_FALSE(sell.provEnabled);
  EXPECT_EQ(sell.destLabel, "paese destinaz.");
  EXPECT_EQ(sell.rowsTable, "INTRAVEN");

  // Purchases remember per supplier, sales for all customers; the services
  // flag has one key for both.
  EXPECT_EQ(IntraMemoryKey("1", "NAT", "00001"), "INTRAACQ.NAT.00001");
  EXPECT_EQ(IntraMemoryKey("2", "NAT", "00001"), "INTRAVEN.NAT");
  EXPECT_EQ(IntraServicesKey("00001"), "INTRAACQ.OKSERVIZI.00001");
}

// Index 0 stands for no choice and is stored as an empty text, so 19 entries give the valid
// indexes 0 to 18.
TEST(IntrastatRules, ChoicesAreStoredByTheirIndex) {
  const int nat = IntraNatureChoices().size(), trasp = IntraTransportChoices().size(),
            cod = IntraDeliveryChoices().size();
  EXPECT_EQ(nat, 19);
  EXPECT_EQ(trasp, 10);
  EXPECT_EQ(cod, 14);
  EXPECT_EQ(IntraNatureChoices().at(1), "1. Acquisto o cessione ( compreso baratto )");
  EXPECT_EQ(IntraDeliveryChoices().at(13), "13. DDP Reso sdoganato");
  struct Case {
    int index, count;
    // Index 19 of 19 and index -1 lie outside the list: both encode to an empty text, which
    // decodes to 0, not to the index given.
    const char* text;
  } const cases[] = {{0, nat, ""}, {1, nat, "1"}, {18, nat, "18"}, {19, nat, ""},
                     {9, trasp, "9"}, {13, cod, "13"}, {-1, cod, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " of " << c.count);
    EXPECT_EQ(EncodeIntraIndex(c.index, c.count), c.text);
    EXPECT_EQ(DecodeIntraIndex(c.text, c.count), c.index >= 0 && c.index < c.count ? c.index : 0);
  }
  EXPECT_EQ(DecodeIntraIndex("A", nat), 0);
  // A number beyond the list is read as no choice, just like text that is not a number.
  EXPECT_EQ(DecodeIntraIndex("25", nat), 0);
}

TEST(IntrastatRules, ServiceEncodings) {
  EXPECT_EQ(EncodeIntraServices(true), "X");
  EXPECT_EQ(EncodeIntraServices(false), "");
  EXPECT_TRUE(DecodeIntraServices("X"));
  EXPECT_FALSE(DecodeIntraServices(""));

  // The last entry is an index past the choices: 3 encodes to an empty text and comes back as 0.
  const char* const supply[] = {"", "I", "R", ""};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(EncodeIntraSupplyMode(i), supply[i]);
    EXPECT_EQ(DecodeIntraSupplyMode(supply[i]), i < 3 ? i : 0);
  }
  const char* const payment[] = {"", "A", "B", "X", ""};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(EncodeIntraPaymentMode(i), payment[i]);
    EXPECT_EQ(DecodeIntraPaymentMode(payment[i]), i < 4 ? i : 0);
  }
  // Codes must match whole and belong to their own list: "AB" is no payment mode though "A" is,
  // and "A" is no supply mode.
  EXPECT_EQ(DecodeIntraPaymentMode("AB"), 0);
  EXPECT_EQ(DecodeIntraSupplyMode("A"), 0);
  EXPECT_EQ(IntraSupplyModeChoices().size(), 3);
  EXPECT_EQ(IntraPaymentModeChoices().at(3), "X = Altro");
  EXPECT_EQ(IntraInvoiceNumber("1234", "B"), "1234B");
}

// The direction of the goods swaps the fields: a sale goes from the company's province MI to the
// country DE, a purchase comes from FR to MI. The provenance is filled for purchases and empty for
// sales.
TEST(IntrastatRules, NewDocumentDefaultsByKind) {
  const IntraDefaults sale = IntraDefaultsFor("2", "DE", "MI", Currency::FromUnits(2500));
  EXPECT_EQ(sale.DEST, "DE");
  EXPECT_EQ(sale.ORIG, "MI");
  EXPECT_EQ(sale.PROV, "");
  EXPECT_EQ(sale.NAT, 1);
  EXPECT_EQ(sale.lineTotal, Currency::FromUnits(2500));

  const IntraDefaults purchase = IntraDefaultsFor("1", "FR", "MI", Currency::FromUnits(700));
  EXPECT_EQ(purchase.PROV, "FR");
  EXPECT_EQ(purchase.ORIG, "FR");
  EXPECT_EQ(purchase.DEST, "MI");
  EXPECT_EQ(purchase.lineTotal, Currency::FromUnits(700));
}

class IntrastatMemory : public PurchaseTest {};

// A key that was not stored yet reads as false, 0 or an empty text, so a first document needs no
// special case.
TEST_F(IntrastatMemory, NothingRememberedGivesEmptyValues) {
  const IntraLastValues v = LoadIntraLastValues(Company(), "2", "00001");
  EXPECT_FALSE(v.services);
  EXPECT_EQ(v.NAT, 0);
  EXPECT_EQ(v.PP, "");
  EXPECT_EQ(v.NOMENCL, "");
}

// The second store changes the transport from 3 to 4; its nature and delivery of 0 and its empty
// code leave 1, 13 and "84713000" in place.
TEST_F(IntrastatMemory, ZeroOrEmptyKeepsTheRememberedValue) {
  IntraLastValues first;
  first.NAT = 1;
  first.TRASPORTO = 3;
  first.COD = 13;
  first.NOMENCL = "84713000";
  ASSERT_TRUE(StoreIntraLastValues(Company(), "2", "00001", first));

  IntraLastValues second;  // a goods sale saved with no nature and no code
  second.TRASPORTO = 4;
  ASSERT_TRUE(StoreIntraLastValues(Company(), "2", "00002", second));

  // Sales share their memory across customers.
  const IntraLastValues v = LoadIntraLastValues(Company(), "2", "00003");
  EXPECT_EQ(v.NAT, 1);
  EXPECT_EQ(v.TRASPORTO, 4);
  EXPECT_EQ(v.COD, 13);
  EXPECT_EQ(v.NOMENCL, "84713000");
  // Purchases remember per supplier.
  EXPECT_EQ(LoadIntraLastValues(Company(), "1", "00001").NAT, 0);
}

// The flag's key holds the bare code and no kind, so a flag stored for supplier 00007 is also
// found for customer 00007.
TEST_F(IntrastatMemory, ServicesFlagIsSharedBySupplierAndCustomerOfOneCode) {
  IntraLastValues services;
  services.services = true;
  services.MODEROG = 2;
  services.MODINC = 3;
  services.PP = "DE";
  ASSERT_TRUE(StoreIntraLastValues(Company(), "1", "00007", services));

  const IntraLastValues purchase = LoadIntraLastValues(Company(), "1", "00007");
  EXPECT_TRUE(purchase.services);
  EXPECT_EQ(purchase.MODEROG, 2);
  EXPECT_EQ(purchase.MODINC, 3);
  EXPECT_EQ(purchase.PP, "DE");
  EXPECT_TRUE(LoadIntraLastValues(Company(), "2", "00007").services);
  EXPECT_FALSE(LoadIntraLastValues(Company(), "1", "00008").services);

  // Goods next time: the flag goes off, the other values stay.
  ASSERT_TRUE(StoreIntraLastValues(Company(), "1", "00007", IntraLastValues()));
  // The flag is written even when false, unlike the numbers, where 0 means keep: MODEROG is still
  // 2.
  const IntraLastValues after = LoadIntraLastValues(Company(), "1", "00007");
  EXPECT_FALSE(after.services);
  EXPECT_EQ(after.MODEROG, 2);
}

}  // namespace
}  // namespace crv::test
