// Rules of a subject that need no window.
#include "registry/engine/subject_rules.h"

#include <gtest/gtest.h>

namespace crv {
namespace {

// Checks rules that work on plain values, without a database or a window: which groups a kind of
// subject uses, how its description is put together, and which values a new subject starts with.
// Several expectations are tables gone through in loops, which print the failing case.
TEST(SubjectRules, GroupsByKind) {
  // Rows: groups 1, 2, 5, 6, 7, 11, 12, 14; columns: kinds 0 to 4.
  const int groups[] = {1, 2, 5, 6, 7, 11, 12, 14};
  // One string per group, one character per kind: 11000 for group 1 means used by kinds 0 and 1
  // and not by 2, 3 and 4.
  const char* table[] = {"11000", "00111", "01111", "11000", "01111", "11000", "00010", "01100"};
  for (int g = 0; g < 8; ++g)
    for (int kind = 0; kind <= 4; ++kind)
      EXPECT_EQ(KindUsesGroup(kind, groups[g]), table[g][kind] == '1') << "group " << groups[g] << " kind " << kind;
  // Group 3 has no row in the table, and kind 0 uses it.
  EXPECT_TRUE(KindUsesGroup(0, 3));
  EXPECT_FALSE(PersonDialogKindUsesGroup(0, 5));
  EXPECT_TRUE(PersonDialogKindUsesGroup(1, 5));
  EXPECT_TRUE(PersonDialogKindUsesGroup(4, 2));
}

TEST(SubjectRules, DescriptionAndDefaults) {
  EXPECT_EQ(SubjectDescription(0, "ROSSI ", "MARIO", "X"), "ROSSI MARIO");
  EXPECT_EQ(SubjectDescription(1, "ROSSI", "", "X"), "ROSSI");
  EXPECT_EQ(SubjectDescription(3, "ROSSI", "MARIO", "ROSSI SPA"), "ROSSI SPA");
  const int fees[] = {0, 1, 8, 9, 0};
  for (int kind = 0; kind <= 4; ++kind) EXPECT_EQ(DefaultChamberFeeClass(kind), fees[kind]);
  EXPECT_EQ(IdentityDocumentName(3), "Passaporto");
  EXPECT_EQ(IdentityDocumentName(6), "");
  bool monthly = false, quarterly = false;
  SettlementFlags(1, &monthly, &quarterly);
  EXPECT_TRUE(monthly && !quarterly);
  // monthly is still true from the call before, so the function has to clear a flag as well as set
  // one.
  SettlementFlags(4, &monthly, &quarterly);
  EXPECT_TRUE(!monthly && quarterly);
  SettlementFlags(0, &monthly, &quarterly);
  EXPECT_TRUE(!monthly && !quarterly);
}

TEST(SubjectRules, PresetsOfANewSubject) {
  // A VAT number turns kind 0 into 1 and keeps a 1, while kind 1 with neither a number nor the
  // third preset falls back to 0. Only the last case leaves kindSet false.
  struct Case {
    NewSubjectPresets presets;
    bool kindSet;
    int kind;
    const char* vat;
  } cases[] = {
      {{"", 1, true, false}, true, 1, ""},              // the companies archive, accounting kind 0/1
      {{"", 1, false, false}, true, 0, ""},             // nothing says it is a business
      {{"01234567890", 1, false, false}, true, 1, "01234567890"},
      {{"01234567890", 0, false, false}, true, 1, "01234567890"},
      {{"", 3, false, false}, true, 3, ""},
      {{"", 0, false, false}, false, 0, ""},
  };
  for (const Case& c : cases) {
    const NewSubjectValues v = NewSubjectDefaults(c.presets, "CRVWIN");
    EXPECT_EQ(v.kindSet, c.kindSet) << c.presets.kind;
    EXPECT_EQ(v.kind, c.kind) << c.presets.kind;
    EXPECT_EQ(v.vatNumber, c.vat) << c.presets.kind;
    EXPECT_TRUE(v.keepsAccounts);
    EXPECT_FALSE(v.keepsTaxReturns);
  }
  EXPECT_TRUE(NewSubjectDefaults({}, "FISCALI").keepsTaxReturns);
}

}  // namespace
}  // namespace crv
