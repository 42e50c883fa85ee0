/*
 * Covers text fields linked to a table: how a code is looked up, described, chosen from a list,
 * shown or created. A code entered in the field goes to OnTestRecord. If it is found, the
 * description lands in the linked field, and if it is missing, OnSelView opens the list, whose
 * answer is tested in turn. The fixture's handlers log each request in string lists, so the cases
 * can check which events ran and in what order. Later cases cover change counting, the column
 * length limit and the silent state.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMap>

#include <memory>

#include "form_fixture.h"
#include "framework/medit_str.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Settle;
using testing::TestForm;
using testing::Type;

// A window whose controller answers the lookup events from a small table,
// standing in for the list windows and the record lookups.
class LookupFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    code = form.Add<TMEditStr>("CODCLI");
    des = form.Add<TMEditStr>("DES_CLI");
    next = form.Add<TMEditStr>("NOTE");
    code->PTable = "CLIENTI";
    code->PTableTitle = "Clienti";
    code->PTableLink = des;
    code->Link.Table = "CLIENTI";
    code->OnChangeValue = [this](QObject*, const QString& o, const QString& n) {
      changes << o + ">" + n;
    };
    // A missing code gives an empty description, because QMap::value() returns an empty string for
    // an unknown key.
    form.conf->OnTestRecord = [this](TMEditStr*, const QString& table, const QString& value,
                                     QString& linkDes, bool& okFind) {
      tests << table + ":" + value;
      okFind = clients.contains(value);
      linkDes = clients.value(value);
    };
    // Each opening consumes one prepared answer. With none left the handler returns without
    // touching abort, which the field takes as a cancelled list.
    form.conf->OnSelView = [this](TMEditStr*, const QString& title, const QString& table,
                                  QString& value, bool& abort) {
      lists << title + "/" + table + "/" + value;
      if (listAnswers.isEmpty()) return;  // cancelled
      value = listAnswers.takeFirst();
      abort = false;
    };
    form.conf->OnDisplay = [this](TMEditStr*, const QString& v) { displays << v; };
    // The value is written even when the request is aborted, so the F8 case can show that an
    // aborted value is ignored.
    form.conf->OnNew = [this](TMEditStr*, QString& v, bool& abort) {
      v = "NEW";
      abort = newAborts;
    };
    ASSERT_TRUE(form.Open());
    form.conf->SetStatusForm(sfNEW);
    form.conf->SetControlsInsertMode();
    form.conf->StoreOriginalValues();
    FocusOn(code);
  }

  ScriptedBoxes boxes;
  TestForm form;
  TMEditStr *code, *des, *next;
  QMap<QString, QString> clients{{"C1", "Rossi Mario"}, {"C2", "Bianchi Srl"}};
  QStringList tests, lists, listAnswers, displays, changes;
  bool newAborts = false;
};

TEST_F(LookupFormTest, KnownCodeFillsTheDescription) {
  Type(code, "C1");
  Press(code, Qt::Key_Tab);
  EXPECT_EQ(code->Value(), "C1");
  EXPECT_EQ(des->Value(), "Rossi Mario");
  EXPECT_TRUE(lists.isEmpty());
  EXPECT_EQ(changes, QStringList{">C1"});
  EXPECT_TRUE(des->hasFocus());
}

// The list receives the missing code as its starting value. On cancel the field is emptied, and no
// change is reported because the value went from empty to empty.
TEST_F(LookupFormTest, TypedMissingCodeOpensTheListAndCancelEmptiesTheField) {
  Type(code, "ZZ");
  Press(code, Qt::Key_Tab);
  EXPECT_EQ(lists, QStringList{"Clienti/CLIENTI/ZZ"});
  EXPECT_EQ(code->Value(), "");
  EXPECT_EQ(code->text(), "");
  EXPECT_EQ(des->Value(), "");
  EXPECT_TRUE(changes.isEmpty()) << "the missing code was never the value";
}

// "Bia" is no key of the table, so the list opens; its answer C2 goes through the same test, which
// is what fills the description.
TEST_F(LookupFormTest, CodeChosenInTheListIsTestedAgain) {
  listAnswers << "C2";
  Type(code, "Bia");
  Press(code, Qt::Key_Tab);
  EXPECT_EQ(tests, (QStringList{"CLIENTI:Bia", "CLIENTI:C2"}));
  EXPECT_EQ(code->Value(), "C2");
  EXPECT_EQ(des->Value(), "Bianchi Srl");
}

// Q9x is missing and the list answers Q9, which is missing too, so the list opens again. No answer
// is left, so that second list counts as cancelled and the field ends up empty.
TEST_F(LookupFormTest, ListReturningAMissingCodeNeverKeepsIt) {
  listAnswers << "Q9";
  Type(code, "Q9x");
  Press(code, Qt::Key_Tab);
  EXPECT_EQ(lists.size(), 2);  // Q9 is missing too: the list again, then cancelled
  EXPECT_EQ(code->Value(), "");
}

// A value set by program never opens the list. It is trimmed and kept even if missing, but while
// AutomaticFillActive answers true a missing code is dropped.
TEST_F(LookupFormTest, MissingCodeSetByProgramIsKeptUnlessAnAutomaticFillRuns) {
  FocusOn(next);
  code->SetValue("  ZZ  ");
  EXPECT_EQ(code->Value(), "ZZ");
  EXPECT_TRUE(lists.isEmpty());
  bool filling = true;
  TMEditStr::AutomaticFillActive = [&] { return filling; };
  code->SetValue("YY");
  // The hook is static and its lambda refers to a local variable, so it must be cleared before
  // this case returns.
  TMEditStr::AutomaticFillActive = nullptr;
  EXPECT_EQ(code->Value(), "");
}

// Setting an equal value does not run the lookup again, so the description stays as it was
// although the table changed. TestLinkRecord() forces a new lookup.
TEST_F(LookupFormTest, SameValueSkipsTheTestUntilTestLinkRecord) {
  code->SetValue("C1");
  clients["C1"] = "Rossi Mario Srl";
  code->SetValue("C1");
  EXPECT_EQ(des->Value(), "Rossi Mario");
  code->TestLinkRecord();
  EXPECT_EQ(des->Value(), "Rossi Mario Srl");
}

TEST_F(LookupFormTest, F3PicksFromTheList) {
  listAnswers << "C1";
  Press(code, Qt::Key_F3);
  EXPECT_EQ(lists, QStringList{"Clienti/CLIENTI/"});
  EXPECT_EQ(code->Value(), "C1");
  EXPECT_FALSE(code->KeyFlags.KeyF3) << "on only while the request runs";
}

TEST_F(LookupFormTest, DoubleClickOpensTheListLikeF3) {
  listAnswers << "C2";
  QTest::mouseDClick(code, Qt::LeftButton);
  Settle();
  EXPECT_EQ(lists.size(), 1);
  EXPECT_EQ(code->Value(), "C2");
}

// Three separate blocks are tried in turn: a read-only field, Ctrl held down, and a form outside
// edit mode. Each earlier block is lifted or no longer applies before the next is tried.
TEST_F(LookupFormTest, F3DoesNothingReadOnlyOutsideEditModeOrWithCtrl) {
  code->setReadOnly(true);
  Press(code, Qt::Key_F3);
  code->setReadOnly(false);
  Press(code, Qt::Key_F3, Qt::ControlModifier);
  form.conf->SetStatusForm(sfNORMAL);
  Press(code, Qt::Key_F3);
  EXPECT_TRUE(lists.isEmpty());
}

TEST_F(LookupFormTest, F4ShowsTheLinkedRecordAndF8CreatesOne) {
  code->SetValue("C1");
  Press(code, Qt::Key_F4);
  EXPECT_EQ(displays, QStringList{"C1"});
  Press(code, Qt::Key_F8);
  EXPECT_EQ(code->Value(), "C1") << "F8 without PTableNew does nothing";
  code->PTableNew = true;
  // The new code must be in the table before F8 is accepted, since the description shown
  // afterwards comes from the lookup.
  clients["NEW"] = "Nuovo cliente";
  newAborts = true;
  Press(code, Qt::Key_F8);
  EXPECT_EQ(code->Value(), "C1");
  newAborts = false;
  Press(code, Qt::Key_F8);
  EXPECT_EQ(code->Value(), "NEW");
  EXPECT_EQ(des->Value(), "Nuovo cliente");
}

TEST_F(LookupFormTest, OwnHandlerTakesPrecedenceOverTheController) {
  QStringList own;
  code->OnSelView = [&](TMEditStr*, const QString&, const QString&, QString& v, bool& abort) {
    own << v;
    v = "C2";
    abort = false;
  };
  Press(code, Qt::Key_F3);
  EXPECT_EQ(own.size(), 1);
  EXPECT_TRUE(lists.isEmpty());
  EXPECT_EQ(code->Value(), "C2");
}

// The list answers nothing here, so it counts as cancelled: the focus stays in the field and the
// usual required message is left out.
TEST_F(LookupFormTest, RequiredEmptyCodeOpensTheListInsteadOfTheMessage) {
  code->Required = true;
  Press(code, Qt::Key_Tab);
  EXPECT_EQ(lists.size(), 1);
  EXPECT_TRUE(boxes.errors.isEmpty());
  EXPECT_TRUE(code->hasFocus());
}

// Changes are judged against the stored original, which is empty. Setting "a" and then "b" is one
// changed field, and going back to "" makes it none. OnChangeData fires only when the form turns
// changed or unchanged, so twice for three assignments. A field marked IsWebData still makes
// IsChangeData() true but is left out of HasChanges().
TEST_F(LookupFormTest, ChangeCountingAndRestore) {
  int dataChanges = 0;
  form.conf->OnChangeData = [&](QObject*) { ++dataChanges; };
  next->SetValue("a");
  next->SetValue("b");
  EXPECT_EQ(form.conf->NrChangeNormal(), 1);
  EXPECT_TRUE(form.conf->IsChangeData());
  next->SetValue("");
  EXPECT_EQ(form.conf->NrChangeNormal(), 0);
  EXPECT_FALSE(form.conf->IsChangeData());
  EXPECT_EQ(dataChanges, 2);

  next->IsWebData = true;
  next->SetValue("web");
  EXPECT_TRUE(form.conf->IsChangeData());
  EXPECT_FALSE(form.conf->HasChanges());

  form.conf->RestoreOriginalValues();
  EXPECT_EQ(next->Value(), "");
  EXPECT_FALSE(next->IsChange());
  EXPECT_FALSE(form.conf->IsChangeData());
}

// A text longer than its column is neither cut nor taken: leaving the
// field says so, naming it as its label on the screen does (by its column
// where no label names it), and keeps the operator in it with all he
// typed; one that fits is taken.
TEST_F(LookupFormTest, ATextLongerThanItsColumnIsRefusedWhole) {
  // The refused text has 17 characters, while "ARMADIO 10" has exactly 10 and is taken, so the
  // limit itself is allowed.
  des->MaxChars = 10;
  for (const char* label : {"", "Descrizione"}) {
    SCOPED_TRACE(label);
    boxes.errors.clear();
    // The label lives for one pass only. Deleting it takes it off the form, so the form does not
    // delete it a second time.
    std::unique_ptr<QLabel> caption;
    if (*label) {
      caption = std::make_unique<QLabel>(QString::fromLatin1(label), &form);
      caption->setBuddy(des);
    }
    FocusOn(des);
    des->selectAll();
    Type(des, "ARMADIO IN ROVERE");
    EXPECT_EQ(des->text(), "ARMADIO IN ROVERE");
    Press(des, Qt::Key_Tab);
    EXPECT_EQ(boxes.errors, QStringList{QStringLiteral("Il valore del campo %1 supera la lunghezza massima di 10 "
                                                       "caratteri")
                                            .arg(*label ? QString::fromLatin1(label) : QStringLiteral("DES_CLI"))});
    EXPECT_TRUE(des->hasFocus());
    EXPECT_EQ(des->text(), "ARMADIO IN ROVERE");
    Type(des, "ARMADIO 10");
    Press(des, Qt::Key_Tab);
    EXPECT_EQ(des->Value(), "ARMADIO 10");
    EXPECT_TRUE(next->hasFocus());
  }
}

// Silent holds back the event, not the value: the later change is reported as "C1>C2", which shows
// that C1 had been stored.
TEST_F(LookupFormTest, ChangeValueEventNotFiredWhileSilent) {
  form.conf->Silent = true;
  code->SetValue("C1");
  form.conf->Silent = false;
  EXPECT_TRUE(changes.isEmpty());
  code->SetValue("C2");
  EXPECT_EQ(changes, QStringList{"C1>C2"});
}

}  // namespace
}  // namespace crv
