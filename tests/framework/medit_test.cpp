/*
 * Checks the behaviour that edit fields share: filtering keys, entering and leaving, required and
 * validated values, read-only modes, help text and captured keys. The fixture logs arrivals and
 * exits by object name, so a case can prove that a refused exit let no other field be entered, or
 * that an exit ran exactly once. The form starts out in browse mode, and StartNew() must be called
 * by cases that need the rules of edit mode. Some cases move the focus to another window and back,
 * as a message box would.
 */
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "framework/edit_keys.h"
#include "framework/medit_str.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Settle;
using testing::TestForm;
using testing::Type;

// The neg flag matters only for '-' in the two number kinds; dates and digits-only fields drop the
// sign even when it is true. A '.' gives "000" in a whole number and a comma in a decimal one, so
// the result may be longer than the key typed.
TEST(EditKeysTest, FilterByInputKind) {
  struct Case {
    InputKind kind;
    QChar c;
    bool neg;
    QString out;
  } cases[] = {
      {InputKind::WholeNumber, '.', true, "000"},  {InputKind::WholeNumber, ',', true, ""},
      {InputKind::WholeNumber, '7', true, "7"},    {InputKind::WholeNumber, 'a', true, ""},
      {InputKind::DecimalNumber, '.', true, ","},  {InputKind::DecimalNumber, ',', true, ","},
      {InputKind::DecimalNumber, '-', false, ""},  {InputKind::DecimalNumber, '-', true, "-"},
      {InputKind::WholeNumber, '-', false, ""},    {InputKind::Date, '/', true, "/"},
      {InputKind::Date, 'x', true, ""},            {InputKind::Date, '-', true, ""},
      {InputKind::DigitsOnly, 'a', true, ""},      {InputKind::DigitsOnly, '-', true, ""},
      {InputKind::DigitsOnly, '5', true, "5"},     {InputKind::FreeText, '-', true, "-"},
      {InputKind::FreeText, 'z', true, "z"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterTypedText(c.kind, c.c, c.neg), c.out)
        << int(c.kind) << " '" << c.c.toLatin1() << "'";
}

class EditFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = form.Add<TMEditStr>("CODICE");
    b = form.Add<TMEditStr>("DESCRI");
    c = form.Add<TMEditStr>("NOTE");
    for (TMEditStr* e : {a, b, c}) {
      e->OnArrive = [this](QObject* s) { arrivals << s->objectName(); };
    }
    form.conf->onExitField = [this](QObject* s) { exits << s->objectName(); };
    ASSERT_TRUE(form.Open());
    FocusOn(a);
    // Entering the first field has already been logged, so the log is emptied to hold only what a
    // case causes.
    arrivals.clear();
  }
  // Turns the browsing form into one with a new record. The original values are stored last, after
  // status and mode are set.
  void StartNew() {
    form.conf->SetStatusForm(sfNEW);
    form.conf->SetControlsInsertMode();
    form.conf->StoreOriginalValues();
  }

  ScriptedBoxes boxes;
  TestForm form;
  TMEditStr *a, *b, *c;
  QStringList arrivals, exits;
};

TEST_F(EditFormTest, TabTakesTheTypedTextAndEntersTheNextField) {
  Type(a, "  abc ");
  Press(a, Qt::Key_Tab);
  EXPECT_EQ(a->Value(), "abc");
  EXPECT_TRUE(b->hasFocus());
  EXPECT_EQ(arrivals, QStringList{"DESCRI"});
  EXPECT_EQ(exits, QStringList{"CODICE"});
  EXPECT_EQ(form.conf->CurrentControl, b);
  EXPECT_EQ(form.conf->LastControl, a);
}

TEST_F(EditFormTest, EnterActsAsTab) {
  Type(a, "x");
  Press(a, Qt::Key_Return);
  EXPECT_EQ(a->Value(), "x");
  EXPECT_TRUE(b->hasFocus());
  EXPECT_EQ(arrivals, QStringList{"DESCRI"});
}

// The handler decides only whether the focus moves. The exit runs in either case, so the value is
// taken while the field keeps the focus.
TEST_F(EditFormTest, EnterWithExitEnterHandlerStaysUnlessItSaysMoveOn) {
  bool moveOn = false;
  int asked = 0;
  a->OnExitEnter = [&](QObject*, bool& flag) {
    ++asked;
    flag = moveOn;
  };
  Type(a, "x");
  Press(a, Qt::Key_Return);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(a->Value(), "x") << "the exit ran at once";
  EXPECT_TRUE(a->hasFocus());
  moveOn = true;
  Press(a, Qt::Key_Return);
  EXPECT_TRUE(b->hasFocus());
  EXPECT_EQ(exits.count("CODICE"), 2) << "each Enter ran the exit once, the Tab no more";
}

// Only the first departure is vetoed. The typed text stays for correction and InvalidateField
// remains set until the second Tab succeeds.
TEST_F(EditFormTest, DepartVetoKeepsFocusAndTextWithoutArrivingAgain) {
  int departs = 0;
  a->OnDepart = [&](QObject*, bool& abort) { abort = ++departs == 1; };
  Type(a, "no");
  Press(a, Qt::Key_Tab);
  EXPECT_TRUE(a->hasFocus());
  EXPECT_TRUE(a->ExitRefused());
  EXPECT_EQ(a->text(), "no");
  EXPECT_TRUE(arrivals.isEmpty()) << "neither the next field nor this one arrived";
  EXPECT_TRUE(form.conf->InvalidateField);
  Press(a, Qt::Key_Tab);
  EXPECT_TRUE(b->hasFocus());
  EXPECT_EQ(arrivals, QStringList{"DESCRI"});
  EXPECT_FALSE(form.conf->InvalidateField);
}

// A veto from OnValid clears the text, whereas one from OnDepart leaves it in place.
TEST_F(EditFormTest, ValidVetoEmptiesTheField) {
  a->OnValid = [](QObject*, bool& abort) { abort = true; };
  Type(a, "bad");
  Press(a, Qt::Key_Tab);
  EXPECT_TRUE(a->hasFocus());
  EXPECT_EQ(a->text(), "");
  EXPECT_EQ(a->Value(), "");
}

// The same veto as above has no effect here, because OnValid is not asked while the form is
// silent.
TEST_F(EditFormTest, ValidIsSkippedWhileSilent) {
  a->OnValid = [](QObject*, bool& abort) { abort = true; };
  form.conf->Silent = true;
  Type(a, "ok");
  Press(a, Qt::Key_Tab);
  EXPECT_TRUE(b->hasFocus());
}

TEST_F(EditFormTest, RequiredEmptyFieldIsRefusedOnlyInEditMode) {
  a->Required = true;
  Press(a, Qt::Key_Tab);
  EXPECT_TRUE(b->hasFocus()) << "browsing: left freely";
  EXPECT_TRUE(boxes.errors.isEmpty());

  StartNew();
  FocusOn(a);
  Press(a, Qt::Key_Tab);
  EXPECT_TRUE(a->hasFocus());
  EXPECT_EQ(boxes.errors, QStringList{"Campo obbligatorio ..."});
}

// The operator goes back to mend an earlier field: an empty required field
// lets the focus go back, and is asked for only on the way on and at the
// save, by its name.
TEST_F(EditFormTest, AnEmptyRequiredFieldLetsTheFocusGoBack) {
  // The help line is what the message uses to name the field, after a carriage return.
  b->Required = true;
  b->HelpOnLine = "Descrizione operazione";
  StartNew();
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } back[] = {{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier}, {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier}};
  for (const Case& k : back) {
    SCOPED_TRACE(k.what);
    // Each round starts in the second field again, as the previous one ended in the first.
    FocusOn(b);
    exits.clear();
    Press(b, k.key, k.mods);
    EXPECT_TRUE(a->hasFocus());
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    EXPECT_EQ(exits, QStringList{"DESCRI"}) << "left as any field is";
    EXPECT_FALSE(b->Focused());
  }
  FocusOn(b);
  Press(b, Qt::Key_Tab);
  EXPECT_TRUE(b->hasFocus());
  EXPECT_EQ(boxes.errors, QStringList{"Campo obbligatorio ...\rDescrizione operazione"});
  boxes.errors.clear();
  Press(b, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(a->hasFocus()) << "after a refusal, still free to go back";
  // The check made at the save refuses the empty field with the same message, although the focus
  // had been free to go back.
  EXPECT_FALSE(form.conf->CheckRequiredFields());
  EXPECT_EQ(boxes.errors, QStringList{"Campo obbligatorio ...\rDescrizione operazione"});
}

// Without a help line the message names the field by its label.
TEST_F(EditFormTest, ARequiredFieldWithoutHelpIsNamedByItsLabel) {
  // The '&' only marks the shortcut letter and is left out of the message. The form owns the label
  // and deletes it.
  auto* label = new QLabel("&Alla data", &form);
  label->setBuddy(b);
  b->Required = true;
  StartNew();
  FocusOn(b);
  Press(b, Qt::Key_Tab);
  EXPECT_TRUE(b->hasFocus());
  EXPECT_EQ(boxes.errors, QStringList{"Campo obbligatorio ...\rAlla data"});
}

// A box takes the focus from a field and the program moves it to another
// field meanwhile (as a refused save does): when the window comes back, the
// first field is left, and loses the colour of the field being typed.
TEST_F(EditFormTest, AFieldLeftForABoxIsExitedWhenTheFocusComesBackElsewhere) {
  StartNew();
  ASSERT_TRUE(a->Focused());
  QWidget box;
  box.show();
  box.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  testing::Settle();
  // The form is not the active window here, so this only sets which field will get the keyboard
  // when it is activated again. The exit of the first field is therefore still owed at that point
  // and runs on return.
  b->setFocus(Qt::OtherFocusReason);
  box.hide();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  testing::Settle();
  EXPECT_TRUE(b->hasFocus());
  EXPECT_FALSE(a->Focused());
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(exits.join(' ').toStdString(), "CODICE");
  EXPECT_EQ(arrivals.join(' ').toStdString(), "DESCRI");
}

// A box takes the focus from a required field; its answer cancels the
// document and the typist's next key begins a new one before the window
// has the keyboard back (a busy machine): the field left for the box
// belonged to the cancelled document. Its exit never runs on the new,
// empty one, so no box or list opens and the focus stays where the new
// document put it, for the keys typed next.
TEST_F(EditFormTest, AFieldLeftForABoxOwesNoExitToTheDocumentBegunMeanwhile) {
  b->Required = true;
  StartNew();
  FocusOn(b);
  ASSERT_TRUE(b->Focused());
  QWidget box;
  box.show();
  box.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  testing::Settle();
  // Cancelled: the window shows the first field; then a new document.
  form.conf->SetStatusForm(sfNORMAL);
  a->setFocus(Qt::OtherFocusReason);
  box.hide();
  // The new document begins while the window is still inactive. That order is the point of the
  // case: the owed exit must be dropped before activation could run it.
  StartNew();
  a->clear();
  b->clear();
  // Emptied just before the window is activated, so that an exit logged afterwards can only come
  // from its return.
  exits.clear();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  testing::Settle();
  EXPECT_TRUE(a->hasFocus());
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
  EXPECT_TRUE(exits.isEmpty()) << exits.join(' ').toStdString();
  EXPECT_FALSE(b->Focused());
  EXPECT_TRUE(a->Focused());
}

// A wrong code gives a message but does not hold the focus. The two tax codes differ only in their
// last character, the check letter: X is reported and U is accepted. For the VAT number, the first
// ten digits of 12345678901 call for the check digit 3, not 1.
TEST_F(EditFormTest, TaxCodeAndVatWarningsLetTheExitGoOn) {
  a->SetInputType(esCodFisc);
  b->SetInputType(esPIva);
  StartNew();
  FocusOn(a);
  Type(a, "rssmra80a01h501x");
  EXPECT_EQ(a->text(), "RSSMRA80A01H501X") << "typed in upper case";
  Press(a, Qt::Key_Tab);
  EXPECT_TRUE(b->hasFocus());
  Type(b, "12345678901");
  Press(b, Qt::Key_Tab);
  EXPECT_TRUE(c->hasFocus());
  EXPECT_EQ(boxes.errors, (QStringList{"Codice fiscale errato ...", "Partita iva errata ..."}));
  boxes.errors.clear();
  FocusOn(a);
  a->selectAll();
  Type(a, "RSSMRA80A01H501U");
  Press(a, Qt::Key_Tab);
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

// An "x" in lower case is accepted and stored as "X"; another letter is refused and keeps the
// focus.
TEST_F(EditFormTest, CheckMarkTakesOnlyX) {
  a->SetokCheck(true);
  Type(a, "y");
  Press(a, Qt::Key_Tab);
  EXPECT_TRUE(a->hasFocus());
  EXPECT_EQ(boxes.errors, QStringList{"Indicare [X] o lasciare vuoto il campo"});
  a->selectAll();
  Type(a, "x");
  Press(a, Qt::Key_Tab);
  EXPECT_EQ(a->Value(), "X");
  EXPECT_TRUE(b->hasFocus());
}

// The F3 and F8 hints appear only in edit mode, while F4 is offered when browsing too. The F3 hint
// is left out if the help text already mentions F3, as in the third case.
TEST_F(EditFormTest, HelpLineCarriesTheLookupHints) {
  struct Case {
    TStatusForm status;
    QString help;
    QString expected;
  } cases[] = {
      {sfNEW, "Codice cliente", "Codice cliente, [F3] Lista, [F4] Consulta scheda, [F8] Nuovo"},
      {sfNORMAL, "Codice cliente", "Codice cliente, [F4] Consulta scheda"},
      {sfNEW, "Codice (F3 per cercare)", "Codice (F3 per cercare), [F4] Consulta scheda, [F8] Nuovo"},
  };
  b->PTable = "CLIENTI";
  b->PTableNew = true;
  for (const Case& k : cases) {
    b->HelpOnLine = k.help;
    form.conf->SetStatusForm(k.status);
    FocusOn(b);
    EXPECT_EQ(form.help->text(), k.expected);
    FocusOn(a);
    EXPECT_EQ(form.help->text(), "") << "cleared on exit";
  }
}

TEST_F(EditFormTest, SecurityClassOutsideTheWindowKeepsTheEditDisabled) {
  b->Security = Prezzi;
  b->Loaded();
  b->SetValue("segreto");
  // The mask is always 15 dots while "segreto" has 7 letters, so the length of the value does not
  // show.
  EXPECT_EQ(b->text(), QString(15, QChar(0xB7)));
  for (auto mode : {MM_INSERTMODE, MM_VARMODE, MM_VIEWMODE, MM_QUERYMODE}) {
    // Enabled by hand before each message, so that a field found disabled afterwards was disabled
    // by the message itself.
    b->setEnabled(true);
    form.conf->Broadcast(mode);
    EXPECT_FALSE(b->isEnabled()) << mode;
  }
}

// NotEnableVar locks the field only when an existing record is changed, not on insert. The colour
// kind cfCalc locks its field even on insert. The third field has neither and shows the plain
// behaviour of each mode.
TEST_F(EditFormTest, ModeMessagesSetReadOnlyByFlagsAndColourKind) {
  a->NotEnableVar = true;
  b->SetColorField(cfCalc);
  form.conf->SetControlsInsertMode();
  EXPECT_FALSE(a->isReadOnly());
  EXPECT_TRUE(b->isReadOnly());
  EXPECT_FALSE(c->isReadOnly());
  form.conf->SetControlsVarMode();
  EXPECT_TRUE(a->isReadOnly());
  EXPECT_FALSE(c->isReadOnly());
  form.conf->SetControlsViewMode();
  EXPECT_TRUE(c->isReadOnly());
}

TEST_F(EditFormTest, DisableAndEnableField) {
  StartNew();
  a->SetValue("abc");
  a->SetColorField(cfLinkTable);
  a->DisableField();
  EXPECT_TRUE(a->isReadOnly());
  EXPECT_EQ(a->Value(), "");
  EXPECT_EQ(a->OldColorField, cfLinkTable);
  // The program can still set a value in a disabled field. A second DisableField() does nothing,
  // so it does not empty the field again as the first call did.
  a->SetValue("again");
  a->DisableField();  // already off: nothing changes
  EXPECT_EQ(a->Value(), "again");
  a->EnableField();
  EXPECT_EQ(a->ColorField(), cfNormal);
  EXPECT_FALSE(a->isReadOnly()) << "writable again in edit mode";
}

// With capture on, navigation keys set a flag and run the exit, which takes the value, but do not
// move the focus. Ctrl+PageDown sets its own flag and not the plain PageDown one.
TEST_F(EditFormTest, KeyCaptureReportsNavigationKeysAndRunsTheExit) {
  a->SetKeyCapture(true);
  Type(a, "v");
  Press(a, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_TRUE(a->KeyFlags.KeyCtrlPgDn);
  EXPECT_FALSE(a->KeyFlags.KeyPgDn);
  EXPECT_EQ(a->Value(), "v");
  EXPECT_TRUE(a->hasFocus()) << "the owner moves the focus";
  Press(a, Qt::Key_Tab);
  EXPECT_TRUE(a->KeyFlags.KeyTab);
  EXPECT_TRUE(a->hasFocus());
  Press(a, Qt::Key_F5);
  EXPECT_TRUE(a->KeyFlags.KeyF5);
  Press(a, Qt::Key_K, Qt::AltModifier);
  EXPECT_TRUE(a->KeyFlags.KeyAlt);
  EXPECT_EQ(a->KeyFlags.AltKeyCode, int(Qt::Key_K));

  // Leaving and entering again starts a fresh visit. The KeyTab flag set earlier by the plain Tab
  // must not still be on when Shift+Tab is checked.
  FocusOn(b);
  FocusOn(a);
  Press(a, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_FALSE(a->KeyFlags.KeyTab) << "Shift+Tab is not captured";
  EXPECT_FALSE(a->hasFocus());
}

// Letters and the '-' are dropped as they are typed, so "1a2-b3" leaves 123. The lower-case kind
// converts each letter instead of refusing it.
TEST_F(EditFormTest, DigitsOnlyAndCaseInputTypes) {
  a->SetInputType(esTextNum);
  b->SetInputType(esLCase);
  Type(a, "1a2-b3");
  EXPECT_EQ(a->text(), "123");
  FocusOn(b);
  Type(b, "AbC");
  EXPECT_EQ(b->text(), "abc");
}

}  // namespace
}  // namespace crv
