/*
 * Checks how numbers and dates are shown, read, typed and refused, first through the plain
 * conversion functions and then through real edit fields on a form. In the form cases a text is
 * put in a field, Tab runs the exit, and the exit either stores a rounded or completed value or
 * reports an error and keeps the focus. The clock is fixed at 15 June 2011, so years filled in and
 * offered dates are predictable. The captured error boxes tell a refusal from a silent change.
 */
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/formats.h"
#include "form_fixture.h"
#include "framework/edit_values.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Settle;
using testing::TestForm;
using testing::Type;

// The cases write amounts with a '.' decimal mark, as plain text does.
Currency Amount(const char* text) { return Currency::FromText(QString(text).replace('.', ',')); }

// The result is right-aligned to lenVis characters. A number that does not fit is replaced whole
// by asterisks rather than cut: "1.234.567" needs 9 places and has 6. The value 1.005 gives 1,01
// because the half is rounded on the decimal value; the nearest binary double lies just below it
// and would give 1,00.
TEST(EditValuesTest, NumberDisplay) {
  struct Case {
    const char* value;
    int nrDec, lenVis;
    bool sep;
    QString shown;
  } cases[] = {
      {"1234567", 0, 6, true, "******"},
      {"12", 0, 6, true, "    12"},
      {"1234.567", 2, 12, true, "    1.234,57"},
      {"1234.567", 2, 12, false, "     1234,57"},
      {"-1234567.5", 2, 15, true, "  -1.234.567,50"},
      {"0", 2, 6, true, "  0,00"},
      {"1.005", 2, 6, true, "  1,01"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NumberEditDisplay(Amount(c.value), c.nrDec, c.lenVis, c.sep), c.shown) << c.value;
}

// An empty text reads as zero, but a lone "-" or a second comma gives no number at all. Callers
// must keep "nothing typed" apart from "not readable". Points are dropped as thousands marks, so
// "1.234,567" is 1234.567.
TEST(EditValuesTest, PlainTextAndTypedNumbers) {
  EXPECT_EQ(PlainNumberText(Amount("1234.5")), "1234,5");
  EXPECT_EQ(PlainNumberText(Amount("100")), "100");
  EXPECT_EQ(PlainNumberText(Amount("-0.25")), "-0,25");
  EXPECT_EQ(ReadTypedNumber("1.234,567"), 1234.567);
  EXPECT_EQ(ReadTypedNumber(""), 0.0);
  EXPECT_EQ(ReadTypedNumber("-12"), -12.0);
  EXPECT_FALSE(ReadTypedNumber("12,3,4"));
  EXPECT_FALSE(ReadTypedNumber("abc"));
  EXPECT_FALSE(ReadTypedNumber("-"));
}

// Completion only puts slashes into bare digits and leaves a text that already has them. Reading
// then takes a missing year from today, so "1/2" is 1 February 2011, and returns an invalid QDate
// for 31 February or for a day alone.
TEST(EditValuesTest, DateCompletionAndReading) {
  const QDate today(2011, 6, 15);
  EXPECT_EQ(CompleteDateText("010211"), "01/02/11");
  EXPECT_EQ(CompleteDateText("01022011"), "01/02/2011");
  EXPECT_EQ(CompleteDateText("1/2/2011"), "1/2/2011");
  EXPECT_EQ(ReadDateText("01/02/11", today), QDate(2011, 2, 1));
  EXPECT_EQ(ReadDateText("1/2", today), QDate(2011, 2, 1));
  EXPECT_EQ(ReadDateText("31/02/2011", today), QDate());
  EXPECT_EQ(ReadDateText("aa/02/2011", today), QDate());
  EXPECT_EQ(ReadDateText("12", today), QDate());
}

// Fields are added in the order IMPORTO, QTA, NUMERO, DATREG, NOTE, and Tab follows it: leaving
// the amount lands on the quantity.
class NumberDateFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    amount = form.Add<TMEditNum>("IMPORTO");
    amount->InputType = enImporti;
    amount->SetLenVis(12);
    qty = form.Add<TMEditNum>("QTA");
    qty->InputType = enQta;
    whole = form.Add<TMEditNum>("NUMERO");
    date = form.Add<TMEditDate>("DATREG");
    last = form.Add<TMEditStr>("NOTE");
    form.conf->SetColorField(TMColorField::BaseFormScheme());
    ASSERT_TRUE(form.Open());
    // The form is put in edit mode and the original values are stored last, because changes are
    // counted against them. The focus then rests on the last field, so a case that enters another
    // field causes a real arrival there.
    form.conf->SetStatusForm(sfNEW);
    form.conf->SetControlsInsertMode();
    form.conf->StoreOriginalValues();
    FocusOn(last);
  }
  // Replaces the field's text as the operator would, then leaves it.
  void Enter(TMEdit* e, const QString& text) {
    FocusOn(e);
    e->selectAll();
    e->del();
    // The text goes in at once, not key by key, so a '.' stays a thousands mark. Typed into the
    // amount, the same key would become the decimal comma.
    e->insert(text);
    Press(e, Qt::Key_Tab);
  }

  ScriptedBoxes boxes;
  ScopedClock clock{QDate(2011, 6, 15)};
  TestForm form;
  TMEditNum *amount, *qty, *whole;
  TMEditDate* date;
  TMEditStr* last;
};

TEST_F(NumberDateFormTest, AmountTakesCompanyDecimalsAndRoundsTypedText) {
  EXPECT_EQ(amount->NrDec(), 2);
  Enter(amount, "1.234,567");
  EXPECT_EQ(amount->Value(), Amount("1234.57"));
  EXPECT_EQ(amount->text(), "    1.234,57");
  Enter(qty, "2,555");
  EXPECT_EQ(qty->Value(), Amount("2.55")) << "a quantity rounds up only from 0.6";
}

TEST_F(NumberDateFormTest, EditingShowsThePlainValue) {
  amount->SetValue(Amount("1234.5"));
  FocusOn(amount);
  EXPECT_EQ(amount->text(), "1234,5");
  EXPECT_EQ(amount->selectedText(), "1234,5");
}

// The '.' key depends on the kind of field: in a whole number it adds three zeros, so "12." is
// 12000, and in an amount it becomes a comma. Keys that do not fit, such as the x, are dropped.
TEST_F(NumberDateFormTest, PointTypesThousandsOrTheDecimalComma) {
  FocusOn(whole);
  Type(whole, "12.");
  EXPECT_EQ(whole->text(), "12000");
  Press(whole, Qt::Key_Tab);
  EXPECT_EQ(whole->Value(), Amount("12000"));
  FocusOn(amount);
  Type(amount, "12.5x");
  EXPECT_EQ(amount->text(), "12,5");
}

TEST_F(NumberDateFormTest, MinusOnlyWhenNegativesAreAllowed) {
  amount->SetEnableNeg(false);
  FocusOn(amount);
  Type(amount, "-5");
  EXPECT_EQ(amount->text(), "5");
  amount->SetEnableNeg(true);
  FocusOn(whole);
  Type(whole, "-5");
  EXPECT_EQ(whole->text(), "-5");
}

// The limit itself is allowed: 100,01 is refused and the field still holds 50, then 100 is taken
// and Tab moves on.
TEST_F(NumberDateFormTest, MaxValueRefusesAndKeepsTheFocusAndTheOldValue) {
  amount->MaxValue = Amount("100");
  amount->SetValue(Amount("50"));
  Enter(amount, "100,01");
  EXPECT_EQ(boxes.errors, QStringList{"Il valore non può essere maggiore di 100"});
  EXPECT_TRUE(amount->hasFocus());
  EXPECT_EQ(amount->Value(), Amount("50"));
  amount->selectAll();
  Type(amount, "100");
  Press(amount, Qt::Key_Tab);
  EXPECT_EQ(amount->Value(), Amount("100"));
  EXPECT_TRUE(qty->hasFocus());
}

// A refused field comes back with its text selected whole, so the keys typed
// next replace it: a full field would otherwise drop them, a shorter one
// would add them to the refused text.
TEST_F(NumberDateFormTest, TheKeysAfterARefusalReplaceTheRefusedText) {
  amount->MaxValue = Amount("100");
  // Four characters make "1999" fill the field, so further keys would have no room unless the
  // refused text were selected.
  last->setMaxLength(4);
  last->OnDepart = [this](QObject*, bool& abort) {
    if (!last->Value().isEmpty() && last->Value() != "2011") {
      ShowErrorBox("Anno errato ...");
      abort = true;
    }
  };
  struct Case {
    TMEdit* edit;
    const char *refused, *retyped, *taken;
  } cases[] = {
      {amount, "200", "50", "50,00"},  // refused by its own value check
      {last, "1999", "2011", "2011"},  // refused by the window's check
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    FocusOn(c.edit);
    c.edit->selectAll();
    Type(c.edit, c.refused);
    boxes.errors.clear();
    Press(c.edit, Qt::Key_Tab);
    ASSERT_EQ(boxes.errors.size(), 1);
    ASSERT_TRUE(c.edit->hasFocus()) << boxes.errors.join('|').toStdString() << " " << c.edit->text().toStdString();
    EXPECT_EQ(c.edit->selectedText(), c.refused);
    Type(c.edit, c.retyped);
    Press(c.edit, Qt::Key_Tab);
    // Still one message: the second Tab raised no new refusal.
    EXPECT_EQ(boxes.errors.size(), 1) << boxes.errors.join('|').toStdString();
    EXPECT_FALSE(c.edit->hasFocus());
    EXPECT_EQ(c.edit->text().trimmed(), c.taken);
  }
}

TEST_F(NumberDateFormTest, NegativeRefusedWhenNotAllowed) {
  whole->SetEnableNeg(false);
  FocusOn(whole);
  // Set by setText() because the key filter would drop the '-' before the exit check could see it.
  whole->setText("-3");
  Press(whole, Qt::Key_Tab);
  EXPECT_EQ(boxes.errors, QStringList{"Il valore non può essere negativo"});
  EXPECT_TRUE(whole->hasFocus());
  whole->setText("3");
  Press(whole, Qt::Key_Tab);
  EXPECT_EQ(whole->Value(), Amount("3"));
  ASSERT_FALSE(whole->hasFocus());
  whole->SetValue(Amount("-3"));  // by program: not taken, no message
  EXPECT_EQ(whole->Value(), Amount("3"));
  EXPECT_EQ(boxes.errors.size(), 1);
}

// The stored value and the visible text part ways here: Value() stays 7 while the field goes on
// showing the unreadable text.
TEST_F(NumberDateFormTest, TextThatIsNotANumberIsRefusedNotZeroed) {
  amount->SetValue(Amount("7"));
  Enter(amount, "12,3,4");
  EXPECT_EQ(boxes.errors, QStringList{"Il valore indicato non è un numero"});
  EXPECT_TRUE(amount->hasFocus());
  EXPECT_EQ(amount->Value(), Amount("7"));
  EXPECT_EQ(amount->text(), "12,3,4") << "the operator corrects what was typed";
}

// Kind 2 is the negative display. With SetColorNeg(false) the same -5 falls back to the ordinary
// number colour, and the palette changes at once without a new value.
TEST_F(NumberDateFormTest, NegativeColoursFollowTheSign) {
  const TMColorField& s = form.conf->ColorField();
  amount->SetValue(Amount("-5"));
  EXPECT_EQ(amount->DisplayKind(), 2);
  EXPECT_EQ(amount->palette().color(QPalette::Text), ResolveColour(s.NumberNeg.Testo));
  amount->SetColorNeg(false);
  EXPECT_EQ(amount->palette().color(QPalette::Text), ResolveColour(s.Number.Testo));
}

TEST_F(NumberDateFormTest, DatesAreCompletedOrRefused) {
  Enter(date, "010211");
  EXPECT_EQ(date->Date(), QDate(2011, 2, 1));
  EXPECT_EQ(date->text(), "01/02/2011");
  Enter(date, "01022011");
  EXPECT_EQ(date->Date(), QDate(2011, 2, 1));
  EXPECT_TRUE(boxes.errors.isEmpty());
  // 31 February is refused and, unlike an unreadable number, the text is emptied as well.
  // GetYear() answers 0 when there is no date.
  Enter(date, "31022011");
  EXPECT_EQ(boxes.errors, QStringList{"Data errata"});
  EXPECT_EQ(date->text(), "");
  EXPECT_FALSE(date->Value().isValid());
  EXPECT_TRUE(date->hasFocus());
  EXPECT_EQ(date->GetYear(), 0);
}

// On arrival the field offers 15/06/2011 with "15" selected, and digits overwrite the date from
// there, skipping the slashes. "2005" replaces day and month and leaves the year, giving
// 20/05/2011. A ninth digit has no place and is dropped.
TEST_F(NumberDateFormTest, DigitsTypedOverTheOfferedDateOverwriteIt) {
  date->DefaultToDay = true;
  const struct {
    const char* typed;
    QDate expected;
  } cases[] = {
      {"20", QDate(2011, 6, 20)},          // the day only, as the selection invites
      {"2005", QDate(2011, 5, 20)},        // day and month
      {"20052012", QDate(2012, 5, 20)},    // a whole date
      {"200520129", QDate(2012, 5, 20)},   // nothing typed past the year
  };
  for (const auto& c : cases) {
    // Emptied on each round, since only an empty field offers today's date on arrival.
    date->SetValue(QDate());
    FocusOn(date);
    ASSERT_EQ(date->selectedText(), "15");
    QTest::keyClicks(date, c.typed);
    Press(date, Qt::Key_Tab);
    EXPECT_EQ(date->Date(), c.expected) << c.typed;
  }
  EXPECT_TRUE(boxes.errors.isEmpty());
}

// A window's default arrives after the operator is already in the field
// (a new record focuses its first field, then fills the defaults): the
// date typed next must still replace it, not land past its end.
TEST_F(NumberDateFormTest, DateSetWhileInTheFieldIsReplacedByTheTypedOne) {
  FocusOn(date);
  date->SetValue(QDate(2011, 12, 13));
  EXPECT_EQ(date->selectedText(), "13");
  QTest::keyClicks(date, "26052011");
  Press(date, Qt::Key_Tab);
  EXPECT_EQ(date->Date(), QDate(2011, 5, 26));
  EXPECT_TRUE(boxes.errors.isEmpty());
}

TEST_F(NumberDateFormTest, EmptyDateOffersTodayOnlyInEditMode) {
  date->DefaultToDay = true;
  FocusOn(date);
  EXPECT_EQ(date->text(), "15/06/2011");
  EXPECT_EQ(date->selectedText(), "15");
  EXPECT_FALSE(date->Value().isValid()) << "only the text until the field is left";
  Press(date, Qt::Key_Tab);
  EXPECT_EQ(date->Date(), QDate(2011, 6, 15));
  EXPECT_EQ(date->DisplayKind(), 4) << "today's colours";

  // The same day as the clock but with 10:30 added, so it is shown as kind 3 instead of kind 4.
  date->SetValue(QDateTime(QDate(2011, 6, 15), QTime(10, 30)));
  EXPECT_EQ(date->DisplayKind(), 3) << "a date with a time is not today";

  form.conf->SetStatusForm(sfNORMAL);
  date->SetValue(QDate());
  FocusOn(date);
  EXPECT_EQ(date->text(), "");
}

// The count is of changed fields, here two, not of assignments. Restoring writes the stored values
// back without being counted as a change itself, so the form and the amount both end up unchanged.
TEST_F(NumberDateFormTest, RestoreGivesBackSavedValuesWithoutCounting) {
  amount->SetValue(Amount("10"));
  date->SetValue(QDate(2011, 1, 1));
  EXPECT_EQ(form.conf->NrChangeNormal(), 2);
  form.conf->RestoreOriginalValues();
  EXPECT_EQ(amount->Value(), Currency());
  EXPECT_FALSE(date->Value().isValid());
  EXPECT_FALSE(form.conf->IsChangeData());
  EXPECT_FALSE(amount->IsChange());
}

}  // namespace
}  // namespace crv
