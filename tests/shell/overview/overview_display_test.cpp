/*
 * Checks how the overview turns stored values into what the operator sees: the text of a cell, the
 * colours of a row and the description of a column's search input. The functions under test take
 * fields and plain values, so the data set only supplies field definitions and never needs a row.
 */
#include <gtest/gtest.h>

#include "data/field.h"
#include "data/mem_dataset.h"
#include "shell/overview/overview_display.h"

namespace crv {
namespace {

class OverviewDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.SetFieldsDefinitionItems({"COD;1;4;0", "DES;1;50;0", "TIPOCONT;3;0;0", "OKARCSTD;3;0;0", "VERS;1;4;0",
                                 "IVA_CREDITO;7;0;0", "IVA_OKDEF;3;0;0", "IVA_OKSAVEFISC;3;0;0", "DATA;11;0;0"});
    ds.Open();
  }
  // The value is passed beside the field, so a null or an out-of-range code can be tried without
  // storing it.
  QString Text(const char* field, const QVariant& v) { return OverviewCellText(*ds.FieldByName(field), v); }
  TMemDataSet ds;
};

// An unknown or null accounting type shows dots, as does a null version. The two VAT flags show X
// for -1 only: a stored 1 stays blank. Columns without a rule show their value as it is.
TEST_F(OverviewDisplayTest, CodedColumnsShowTheirNames) {
  struct Case {
    const char* field;
    QVariant stored;
    const char* shown;
  } cases[] = {
      {"TIPOCONT", 0, "Ordinaria"},       {"TIPOCONT", 1, "Semplificata"}, {"TIPOCONT", 2, "Ord.profess."},
      {"TIPOCONT", 3, "Sempl.profess."},  {"TIPOCONT", 4, "..."},          {"TIPOCONT", QVariant(), "..."},
      {"OKARCSTD", 0, "No"},              {"OKARCSTD", -1, "Si"},
      {"IVA_OKDEF", -1, "X"},             {"IVA_OKDEF", 0, ""},            {"IVA_OKDEF", QVariant(), ""},
      {"IVA_OKSAVEFISC", -1, "X"},        {"IVA_OKSAVEFISC", 1, ""},
      {"VERS", QVariant(), "..."},        {"VERS", "6.7", "6.7"},
      {"DES", "ROSSI SRL", "ROSSI SRL"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.field, c.stored), c.shown) << c.field << " " << c.stored.toString().toStdString();
}

// Debt overrides credit, and kind X overrides both: 10 and 10 gives the debt colours, and the same
// amounts with X give grey. Credit alone leaves the text colour unset.
TEST_F(OverviewDisplayTest, RowColoursLaterRulesWin) {
  const QColor credit(0xDC, 0xE9, 0xFC), debt(0xF7, 0xDF, 0xDF), debtText(0x80, 0, 0), grey(0xEE, 0xEE, 0xEE),
      greyText(0x80, 0x80, 0x80);
  struct Case {
    double credit, debt;
    const char* kind;
    QColor background, text;
  } cases[] = {
      {0, 0, "", QColor(), QColor()},
      {10, 0, "", credit, QColor()},
      {0, 10, "", debt, debtText},
      {10, 10, "", debt, debtText},
      {10, 10, "X", grey, greyText},
      {0, 0, "X", grey, greyText},
  };
  for (const Case& c : cases) {
    const OverviewRowLook look = OverviewRowColours(c.credit, c.debt, c.kind);
    EXPECT_EQ(look.background, c.background) << c.credit << " " << c.debt << " " << c.kind;
    EXPECT_EQ(look.text, c.text) << c.credit << " " << c.debt << " " << c.kind;
  }
}

// The result is label, input type and length, with decimals for an amount. DES takes its length of
// 50 from its definition. DATA gets no label here, so its field name stands in.
TEST_F(OverviewDisplayTest, ColumnSearchFields) {
  ds.FieldByName("DES")->DisplayLabel = "Descrizione ditta";
  ds.FieldByName("TIPOCONT")->DisplayLabel = "Tipo contabilità";
  ds.FieldByName("IVA_CREDITO")->DisplayLabel = "IVA ann credito";
  EXPECT_EQ(ColumnSearchInputList(*ds.FieldByName("DES")), "Descrizione ditta,A,50");
  EXPECT_EQ(ColumnSearchInputList(*ds.FieldByName("TIPOCONT")), "Tipo contabilità,%,11");
  EXPECT_EQ(ColumnSearchInputList(*ds.FieldByName("IVA_CREDITO")), "IVA ann credito,#,10,2");
  EXPECT_EQ(ColumnSearchInputList(*ds.FieldByName("DATA")), "DATA,D,10");
}

}  // namespace
}  // namespace crv
