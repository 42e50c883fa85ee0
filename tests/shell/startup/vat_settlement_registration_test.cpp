// Start-up joins the VAT settlement windows to the menu, the VAT panel and
// the office overview, and takes them away again with the program.
#include <gtest/gtest.h>

#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"
#include "shell/overview/query_studio.h"
#include "shell/startup/vat_settlement_registration.h"
#include "vat/windows/settlement_window.h"

namespace crv {
namespace {

TEST(VatSettlementRegistrationTest, EveryEntryIsRegisteredAndRemoved) {
  RegisterVatSettlementWindows();
  for (const char* code : {"LIQUIVA", "PARAIVA", "CLOSEIVA", "OPENIVA", "STPIVA"}) EXPECT_TRUE(ConsultationOf(code)) << code;
  EXPECT_TRUE(MainServices().VatSettlementDialog);
  EXPECT_TRUE(RegisteredAnnualVatServices().RunSettlement);
  EXPECT_TRUE(RegisteredAnnualVatServices().IsQuarterlyVatYear);
  EXPECT_TRUE(TWinDlgCalcIva::F24Source);
  EXPECT_TRUE(TWinDlgCalcIva::FiscalLink);
  RemoveVatSettlementWindows();
  for (const char* code : {"LIQUIVA", "PARAIVA", "CLOSEIVA", "OPENIVA", "STPIVA"}) EXPECT_FALSE(ConsultationOf(code)) << code;
  EXPECT_FALSE(MainServices().VatSettlementDialog);
  EXPECT_FALSE(RegisteredAnnualVatServices().RunSettlement);
  EXPECT_FALSE(TWinDlgCalcIva::F24Source);
  EXPECT_FALSE(TWinDlgCalcIva::FiscalLink);
}

}  // namespace
}  // namespace crv
