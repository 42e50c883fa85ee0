/*
 * Runs the steps that turn a print-model field into text, on a laser and on a dot-matrix printer,
 * mostly over tables of cases. A ModelFieldRecord yields flag bits and number masks; the print
 * functions then take such bits together with the printer variant, whether the page is the last,
 * and, where amounts are involved, the company's money settings. They return the text and report
 * through a bool pointer whether it is to be printed at all. ApplyFooterRule changes the record
 * itself, so it has to run before the flags are taken from it.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include "invoicing/engine/field_evaluation.h"

using namespace crv;

namespace {

constexpr auto L = PrinterVariant::Laser;
constexpr auto D = PrinterVariant::DotMatrix;
// With no decimals of its own, a currency field gets 2 under kEuro and 0 under kLire.
const TCompanyMoney kEuro{true, 1936.27, 2};
const TCompanyMoney kLire{false, 1936.27, 2};
// Rate 0 cannot divide an amount: the second-currency case that uses it expects 1936270 back
// unconverted.
const TCompanyMoney kNoRate{true, 0, 2};

const char* Name(PrinterVariant v) { return v == L ? "laser" : "dot-matrix"; }

}  // namespace

TEST(FieldEvaluation, FlagsOfAField) {
  // Six properties are set and six bits come back on the laser; the dot-matrix lacks only 2048.
  // The blanks around TIPODOC do not stop the name from being recognised.
  ModelFieldRecord r;
  r.SegueFlag = true;
  r.Valuta = "$";
  r.NomeCampo = " TIPODOC ";
  r.Separatori = true;
  r.Lunghezza = 8;
  r.FillZeroDx = "1";
  EXPECT_EQ(FieldFlagsOf(r, L), 1u | 8u | 32u | 256u | 512u | 2048u);
  EXPECT_EQ(FieldFlagsOf(r, D), 1u | 8u | 32u | 256u | 512u);
  r = ModelFieldRecord();
  r.LastPage = r.Euro = r.ShowZero = true;
  r.NomeCampo = "porto";  // letter case counts
  EXPECT_EQ(FieldFlagsOf(r, L), 2u | 4u | 16u);
  r.NomeCampo = "PORTO";
  // The mask hides the bits of LastPage, Euro and ShowZero, which are still set on r.
  EXPECT_EQ(FieldFlagsOf(r, L) & kFlagCarriage, 128u);
  r.NomeCampo = "TPTRASP";
  EXPECT_EQ(FieldFlagsOf(r, L) & kFlagTransport, 64u);
}

TEST(FieldEvaluation, FooterDataPrintOnTheLastPageOnly) {
  // The rule writes LastPage into the record, so each case starts from a fresh one; a value left
  // by the first would spoil the two that expect false. Section P sets it unless the field is a
  // continuation text, and section T leaves it alone.
  ModelFieldRecord r;
  r.Sez = "P";
  ApplyFooterRule(r);
  EXPECT_TRUE(r.LastPage);
  r = ModelFieldRecord();
  r.Sez = "P";
  r.SegueFlag = true;
  ApplyFooterRule(r);
  EXPECT_FALSE(r.LastPage);
  r = ModelFieldRecord();
  r.Sez = "T";
  ApplyFooterRule(r);
  EXPECT_FALSE(r.LastPage);
}

TEST(FieldEvaluation, DecimalsAndMasks) {
  // The field's own decimals win: 3 stays 3 although the company has 2. At 0, a currency field
  // takes the company's, and one marked Euro takes the last member of TCompanyMoney, here 3. With
  // separators and no decimals the mask still ends in a point.
  struct Case {
    int decimals;
    bool currency, euro, separators;
    TCompanyMoney money;
    int wantDecimals;
    const char* mask;
  } cases[] = {
      {0, false, false, false, kEuro, 0, ""},
      {0, true, false, false, kEuro, 2, "0.00"},
      {3, true, false, false, kEuro, 3, "0.000"},
      {0, true, false, false, kLire, 0, ""},
      {0, true, false, true, kLire, 0, "###,###,###,###0."},
      {0, true, true, true, TCompanyMoney{false, 1936.27, 3}, 3, "###,###,###,###0.000"},
      {1, false, false, true, kEuro, 1, "###,###,###,###0.0"},
  };
  for (const Case& c : cases) {
    ModelFieldRecord r;
    r.Decimali = c.decimals;
    r.Valuta = c.currency ? "$" : " ";
    r.Euro = c.euro;
    r.Separatori = c.separators;
    const TNumberMask m = DataFieldMask(r, c.money);
    EXPECT_EQ(m.decimals, c.wantDecimals);
    EXPECT_EQ(m.mask, c.mask);
  }
  // ExpressionMask knows no company settings, and decimals alone give it no mask: the currency
  // field with 2 decimals stays unmasked until separators are asked for.
  ModelFieldRecord e;
  e.Valuta = "$";
  e.Decimali = 2;
  EXPECT_EQ(ExpressionMask(e).mask, "");
  e.Separatori = true;
  EXPECT_EQ(ExpressionMask(e).mask, "###,###,###,###0.00");
}

TEST(FieldEvaluation, DataFieldText) {
  // Blanks in the expected text matter. A plain value gets one in front, while names of codes and
  // converted amounts get none. 1936270 lire divided by 1936.27 give 1.000,00. Zero filling turns
  // 123 into 0123, but a zero value still prints blank.
  struct Case {
    PrinterVariant variant;
    bool last;
    quint32 flags;
    const char* text;
    QVariant value;
    bool numeric;
    TCompanyMoney money;
    // Tells two documents of the same type apart: type 1 is a credit note with sign 1 and an
    // invoice with sign 0.
    int sign;
    const char* expected;
    bool printed;
  } cases[] = {
      {L, false, 0, "ROSSI", "ROSSI", false, kEuro, 0, " ROSSI", true},
      {D, false, 0, "ROSSI", "ROSSI", false, kEuro, 0, " ROSSI", true},
      // Zero: the laser tests the value, the dot-matrix the text.
      {L, true, 0, "0,00", 0.0, true, kEuro, 0, " ", true},
      {D, true, 0, "0,00", 0.0, true, kEuro, 0, " 0,00", true},
      {D, true, 0, "0", 0, true, kEuro, 0, " ", true},
      {L, true, kFlagShowZero, "0", 0, true, kEuro, 0, " 0", true},
      {L, true, 0, "0", "0", false, kEuro, 0, " 0", true},
      // Last page only.
      {L, false, kFlagLastPage, "1.234,00", 1234.0, true, kEuro, 0, "  ", true},
      {L, true, kFlagLastPage, "1.234,00", 1234.0, true, kEuro, 0, " 1.234,00", true},
      {D, false, kFlagLastPage, "1.234,00", 1234.0, true, kEuro, 0, "  ", true},
      // Continuation: emptied on the laser's last page, left out on the dot-matrix's.
      {L, true, kFlagSegue, "Segue", "Segue", false, kEuro, 0, " ", true},
      {L, false, kFlagSegue, "Segue", "Segue", false, kEuro, 0, " Segue", true},
      {D, true, kFlagSegue, "Segue", "Segue", false, kEuro, 0, " Segue", false},
      // Names of codes.
      {L, true, kFlagTipoDoc, "1", 1, true, kEuro, 1, "Nota Credito", true},
      {L, true, kFlagTipoDoc, "1", 1, true, kEuro, 0, "Fattura", true},
      {L, true, kFlagTipoDoc, "5", 5, true, kEuro, 0, "", true},
      {L, true, kFlagTipoDoc, "0", 0, true, kEuro, 0, "Documento di trasporto", true},
      {D, true, kFlagTipoDoc, "0", 0, true, kEuro, 0, "Doc. di trasporto", true},
      {L, false, kFlagTipoDoc | kFlagLastPage, "2", 2, true, kEuro, 0, " ", true},
      {D, true, kFlagTransport, "2", 2, true, kEuro, 0, "Destinatario", true},
      {L, true, kFlagCarriage, "1", 1, true, kEuro, 0, "Assegnato", true},
      // Second currency: the value divided by the rate.
      {L, true, kFlagEuro, "1936270", 1936270.0, true, kLire, 0, "1.000,00", true},
      {D, true, kFlagEuro, "1936270", 1936270.0, true, kLire, 0, "1.000,00", true},
      {L, false, kFlagEuro | kFlagLastPage, "1936270", 1936270.0, true, kLire, 0, " ", true},
      {L, true, kFlagEuro, "1936270", 1936270.0, true, kNoRate, 0, "1936270", true},
      {L, true, kFlagEuro, "0", 0.0, true, kLire, 0, " ", true},
      // Zeros to the left on the laser only.
      {L, true, kFlagFillZero, "123", 123, true, kEuro, 0, "0123", true},
      {L, true, kFlagFillZero, "0", 0, true, kEuro, 0, " ", true},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Set again for each case, so a false from the dot-matrix continuation case cannot carry over.
    bool printed = true;
    const QString text = BefPrint({c.text, c.value, c.numeric}, c.flags, c.money, c.sign, {c.variant, c.last}, &printed);
    EXPECT_EQ(text, QString::fromUtf8(c.expected)) << "case " << i << " " << Name(c.variant);
    EXPECT_EQ(printed, c.printed) << "case " << i;
    ++i;
  }
}

TEST(FieldEvaluation, AmountInWords) {
  // The words come from the formatted text alone, point for thousands and comma for decimals. On
  // the laser they wait for the last page even without kFlagLastPage; the dot-matrix waits only
  // with it. Lire amounts get no "/05" ending, and zero or blank text comes back as it was.
  struct Case {
    PrinterVariant variant;
    bool last;
    quint32 flags;
    const char* text;
    TCompanyMoney money;
    const char* expected;
  } cases[] = {
      {L, false, 0, "1.234,05", kEuro, " "},
      {L, true, 0, "1.234,05", kEuro, "Milleduecentotrentaquattro/05"},
      {L, true, 0, " 1.234,50", kEuro, "Milleduecentotrentaquattro/50"},
      {L, true, 0, " 0", kEuro, " 0"},
      {L, true, 0, "1.234.567", kLire, "Unmilioneduecentotrentaquattromilacinquecentosessantasette"},
      {D, false, kFlagLastPage, "1.234,05", kEuro, " "},
      {D, false, 0, "1.234,05", kEuro, "Milleduecentotrentaquattro/05"},
      {D, true, kFlagLastPage, "17", kLire, "Diciassette"},
      {D, true, 0, "  ", kEuro, "  "},
  };
  int i = 0;
  for (const Case& c : cases) {
    bool printed = true;
    EXPECT_EQ(PrintLettere(c.text, c.flags, c.money, {c.variant, c.last}, &printed), QString::fromUtf8(c.expected))
        << "case " << i++;
  }
}

TEST(FieldEvaluation, DueDates) {
  const TDocumentInstalment instalment{1234.5, QDate(2011, 3, 5)};
  const TDocumentInstalment lire{1234567, QDate(2011, 12, 31)};
  // Both printers hold due dates back to the last page without any flag. The laser groups euro
  // amounts by itself, the dot-matrix only with kFlagSeparators. At rate 1000, 1234567 becomes
  // 1234.567, printed as 1.234,57 with separators and 1234,567 without.
  struct Case {
    PrinterVariant variant;
    bool last;
    quint32 flags;
    const TDocumentInstalment* instalment;
    TCompanyMoney money;
    const char* date;
    const char* amount;
    bool printed;
  } cases[] = {
      {L, true, 0, &instalment, kEuro, "05/03/2011", "1.234,50", true},
      {D, true, 0, &instalment, kEuro, "05/03/2011", "1234,5", true},
      {L, true, kFlagShortDate, &instalment, kEuro, "05/03/11", "1.234,50", true},
      {D, true, kFlagSeparators, &instalment, kEuro, "05/03/2011", "1.234,50", true},
      {D, true, kFlagSeparators, &lire, kLire, "31/12/2011", "1.234.567", true},
      {L, true, 0, &lire, kLire, "31/12/2011", " 1234567", true},
      // Converted on the laser only.
      {L, true, kFlagEuro | kFlagSeparators, &lire, TCompanyMoney{false, 1000, 2}, "31/12/2011", "1.234,57", true},
      {L, true, kFlagEuro, &lire, TCompanyMoney{false, 1000, 2}, "31/12/2011", "1234,567", true},
      {D, true, kFlagEuro, &lire, TCompanyMoney{false, 1000, 2}, "31/12/2011", "1234567", true},
      // On the last page only.
      {L, false, 0, &instalment, kEuro, " ", " ", true},
      {D, false, 0, &instalment, kEuro, " ", " ", true},
      {D, true, kFlagSegue, &instalment, kEuro, "05/03/2011", "1234,5", false},
  };
  int i = 0;
  for (const Case& c : cases) {
    bool printed = true;
    EXPECT_EQ(DataScadPrint(*c.instalment, c.flags, {c.variant, c.last}, &printed), c.date) << "case " << i;
    EXPECT_EQ(printed, c.printed) << "case " << i;
    printed = true;
    EXPECT_EQ(TotScadPrint(*c.instalment, c.flags, c.money, {c.variant, c.last}, &printed), c.amount)
        << "case " << i;
    EXPECT_EQ(printed, c.printed) << "case " << i;
    ++i;
  }
}

TEST(FieldEvaluation, FixedTexts) {
  bool printed = true;
  EXPECT_EQ(LabelPrint("Segue", kFlagSegue, {L, true}, &printed), "");
  EXPECT_EQ(LabelPrint("Totale", kFlagLastPage, {L, false}, &printed), " ");
  EXPECT_EQ(LabelPrint2("Totale", kFlagLastPage, {D, true}, &printed), "Totale");
  EXPECT_TRUE(printed);
  // The text comes back whole even when it must be left out, so a caller has to look at printed
  // and not at an empty string.
  EXPECT_EQ(LabelPrint2("Segue", kFlagSegue, {D, true}, &printed), "Segue");
  EXPECT_FALSE(printed);
}
