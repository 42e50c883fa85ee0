/*
 * Checks edits linked to a table: LookupLinkCode tests a code and fills the fields tied to it, and
 * SelectLinkCode lets the operator choose one from a list. SetUp links one edit to CONTI, and the
 * tests then change parts of that link, such as its key field, condition or database, before
 * calling. Conditions hold placeholders like %1 whose values come from WhereP1 to WhereP9, and
 * several cases put quotes in them to show that they stay plain values.
 */
#include <gtest/gtest.h>

#include "framework/form_fixture.h"
#include "framework/lookups/link_lookup.h"
#include "framework/medit_str.h"
#include "lookup_fixture.h"

namespace crv {
namespace {

using test::AnswerList;
using test::ListSeen;

class LinkLookupTest : public test::LookupFixture {
 protected:
  void SetUp() override {
    LookupFixture::SetUp();
    code = form.Add<TMEditStr>("CODE");
    des = form.Add<TMEditStr>("CODE_DES");
    other = form.Add<TMEditStr>("CODE_OTHER");
    constKey = form.Add<TMEditStr>("CONST_KEY");
    code->PTable = "@LINK";
    code->Link.Table = "CONTI";
    code->Link.FieldKey = "COD";
    // The two names pair with the sync fields in order: DES goes to SyncField1 and MASTRO to
    // SyncField2.
    code->Link.FieldDes = "DES,MASTRO";
    code->Link.LibName = "CONTI";
    code->Link.ObjName = "DEFAULT";
    code->Link.SyncField1 = des;
    code->Link.SyncField2 = other;
  }

  testing::TestForm form;
  TMEditStr *code, *des, *other, *constKey;
};

TEST_F(LinkLookupTest, FoundCodeFillsTheDescriptionAndSyncFields) {
  struct Case {
    QString constant;
    QString subsel;
    QString p1;
    QString key;
    QString value;
    bool found;
    QString description;
  };
  // CONTO 05 exists under both masters, so the condition decides the result: MASTRO 02 gives
  // DEBITI, and 03 gives nothing.
  const Case cases[] = {
      {"", "", "", "COD", "01-05", true, "CASSA"},
      {"01", "", "", "COD", "05", true, "CASSA"},  // the key tested is 01-05
      {"01", "", "", "COD", "01-05", false, ""},
      {"", "MASTRO='%1'", "02", "CONTO", "05", true, "DEBITI"},
      {"", "MASTRO='%1'", "03", "CONTO", "05", false, ""},
      {"", "MASTRO='%1'", "0' OR '1'='1", "CONTO", "05", false, ""},  // a quote is a value, not SQL
  };
  for (const Case& c : cases) {
    constKey->SetValue(c.constant);
    // The constant is read from another edit and joined in front of the code with a dash. Constant
    // 01 with 05 finds 01-05, whereas 01 with 01-05 finds nothing.
    code->Link.ConstKey1 = c.constant.isEmpty() ? nullptr : constKey;
    code->Link.WhereSubsel = c.subsel;
    code->Link.WhereP1 = c.p1;
    code->Link.FieldKey = c.key;
    // Both descriptions start with old text, so a miss has to clear them rather than merely leave
    // them unset.
    des->SetValue("old");
    QString linkDes = "old";
    EXPECT_EQ(LookupLinkCode(code, c.value, &linkDes), c.found) << c.value.toStdString() << " " << c.p1.toStdString();
    EXPECT_EQ(linkDes, c.description);
    EXPECT_EQ(des->Value(), c.description);
    EXPECT_EQ(other->Value(), c.found ? QString(c.description == "DEBITI" ? "02" : "01") : QString());
  }
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

// A missing code the edit holds is kept while the window only browses and
// emptied in its edit modes; an empty code only clears the sync fields.
TEST_F(LinkLookupTest, MissingCodeIsEmptiedOnlyInEditModes) {
  // sfNORMAL is the browsing state, where the missing code stays in the edit; sfNEW and sfVAR
  // empty it. The description is cleared in all three.
  for (TStatusForm status : {sfNORMAL, sfNEW, sfVAR}) {
    form.conf->SetStatusForm(status);
    code->SetValue("09-09");
    des->SetValue("stale");
    EXPECT_FALSE(LookupLinkCode(code, "09-09"));
    EXPECT_EQ(des->Value(), "");
    EXPECT_EQ(code->Value(), status == sfNORMAL ? "09-09" : "") << int(status);
  }
  des->SetValue("stale");
  EXPECT_FALSE(LookupLinkCode(code, ""));
  EXPECT_EQ(des->Value(), "");
}

TEST_F(LinkLookupTest, GroupOfTheOperatorLimitsTheCompanyList) {
  code->Link.Table = "DITTE";
  code->Link.DataBase = "DATI_GLOBAL";
  code->Link.FieldKey = "COD";
  code->Link.FieldDes = "DES";
  code->Link.LibName = "DITTE";
  // FieldDes now names a single field, so there is no second value for this edit to receive.
  code->Link.SyncField2 = nullptr;
  EXPECT_TRUE(LookupLinkCode(code, "0001"));
  EXPECT_EQ(des->Value(), "ROSSI SRL");
  // Once the operator has a group, a company outside it counts as missing although its row exists.
  // Setting GRUPPO to G1 below makes it visible again.
  CurrentListCompanyValues().operatorGroup = "G1";
  EXPECT_FALSE(LookupLinkCode(code, "0001"));
  ASSERT_TRUE(dc.DBGlobal.Execute("UPDATE DITTE SET GRUPPO='G1' WHERE COD='0001'"));
  EXPECT_TRUE(LookupLinkCode(code, "0001"));
}

TEST_F(LinkLookupTest, ListFollowsTheLinkConditionWithBoundValues) {
  struct Case {
    QString subsel;
    int param;
    QString value;
    QStringList shown;
  };
  const Case cases[] = {
      {"CONTI.MASTRO=\"%1\"", 1, "01", {"02", "05"}},
      {"CONTI.MASTRO=\"%1\"", 1, "0\" OR \"1\"=\"1", {}},
      {"CONTI.DES LIKE %9", 9, "BAN%", {"02"}},
      {"CONTI.DES LIKE %9", 9, "X' OR 1=1 --", {}},
  };
  // With CONTO as the key, the rows are known by their account part, so master 01 gives 02 and 05.
  code->Link.FieldKey = "CONTO";
  for (const Case& c : cases) {
    code->Link.WhereSubsel = c.subsel;
    code->Link.WhereP1 = c.param == 1 ? c.value : QString();
    code->Link.WhereP9 = c.param == 9 ? c.value : QString();
    ListSeen list;
    // When no row is expected the default is a null string, which makes the helper leave the list.
    AnswerList(&list, c.shown.value(0, QString()));
    // A code that no row holds: it must survive when nothing is chosen and be replaced by the
    // first key otherwise.
    QString value = "7";
    EXPECT_EQ(SelectLinkCode(code, value), !c.shown.isEmpty()) << c.value.toStdString();
    EXPECT_TRUE(list.shown);
    EXPECT_EQ(list.keys, c.shown) << c.value.toStdString();
    EXPECT_EQ(value, c.shown.isEmpty() ? QString("7") : c.shown.first());
    EXPECT_TRUE(LinkWhereParams.subselCondition.isEmpty());  // used by one list only
  }
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

}  // namespace
}  // namespace crv
