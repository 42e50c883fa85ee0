/*
 * Checks how an F24 payment form becomes a prefilled journal entry. One test resolves bank and row
 * accounts from a parameter record; the other turns a form whose accounts are already set into the
 * entry's header and lines.
 */
#include "entry/engine/journal_f24.h"

#include <gtest/gtest.h>

namespace crv::test {
namespace {

// Every account here is different, so a result shows which parameter it came from.
TRecParaF24 Parameters() {
  TRecParaF24 p;
  p.CCBANCA[1] = "111";
  p.CCBANCACONTOn[1] = "03-01-01";
  p.CCBANCA[2] = "222";
  p.CCBANCACONTOn[2] = "03-01-02";
  p.CCBANCACONTO = "03-01-09";
  p.TRIB[1] = "6001";
  p.TRIBCONTO[1] = "22-01-01";
  p.CONTO[3] = "22-03-00";
  p.CONTOS[2] = "22-09-02";
  return p;
}

TEST(JournalF24, AccountsComeFromTheParameters) {
  const TRecParaF24 p = Parameters();
  struct Bank {
    const char *number, *cash, *account;
  } banks[] = {{"222", "01-01-01", "03-01-02"}, {"999", "01-01-01", "03-01-09"}, {"", "01-01-01", "01-01-01"},
               {"", "", "03-01-09"}};
  // A listed number wins over the cash account; cash serves only when the number is empty, and
  // 03-01-09 covers the rest.
  for (const Bank& b : banks) EXPECT_EQ(F24BankAccount(p, b.number, b.cash).toStdString(), b.account) << b.number;
  struct Row {
    const char *code, *category, *section, *account;
  } rows[] = {{"6001", "3", "1", "22-01-01"}, {"1040", "3", "1", "22-03-00"}, {"1040", "99", "2", "22-09-02"},
              {"1040", "", "5", ""}};
  // The code's own account comes first, then CONTO by category, then CONTOS by section: 1040 with
  // category 99 falls through to section 2.
  for (const Row& r : rows)
    EXPECT_EQ(F24RowAccount(p, r.code, r.category, r.section).toStdString(), r.account) << r.code << r.category;
  EXPECT_EQ(F24RowDescription("6001", "2011", "", "IVA"), "6001/2011 (IVA)");
  EXPECT_EQ(F24RowDescription("6001", "2011", "ABC", "IVA"), "NT ABC");
}

TEST(JournalF24, TheEntryPaysTheBalanceFromTheBank) {
  TRecF24 f;
  f.paymentDate = QDate(2011, 6, 16);
  f.balance = Currency::FromDouble(150);
  f.bankAccount = "03-01-01";
  // 200 owed less 50 in credit gives the balance of 150 that the bank line pays.
  f.rows = {{"1", "6006", "2011", "", "", "", Currency::FromDouble(200), {}, "6006/2011", "22-01-01"},
            {"1", "6099", "2010", "", "", "", {}, Currency::FromDouble(50), "6099/2010", "22-01-02"}};
  F24EntryPrefill e = F24EntryFromForm(f);
  EXPECT_EQ(e.DATREG, f.paymentDate);
  EXPECT_EQ(e.DESMOV, "Pagato Mod.F24 del 16/06/2011");
  ASSERT_EQ(e.lines.size(), 3u);
  EXPECT_EQ(e.lines[0], (JournalLineRequest{"03-01-01", "A", "F24 del 16/06/2011", Currency::FromDouble(150)}));
  EXPECT_EQ(e.lines[1], (JournalLineRequest{"22-01-01", "D", "6006/2011", Currency::FromDouble(200)}));
  EXPECT_EQ(e.lines[2], (JournalLineRequest{"22-01-02", "A", "6099/2010", Currency::FromDouble(50)}));
  f.vehicleForm = true;
  EXPECT_EQ(F24EntryFromForm(f).DESMOV, "Pagato Mod.F24 Iva immatricolazione auto Ue del 16/06/2011");
}

}  // namespace
}  // namespace crv::test
