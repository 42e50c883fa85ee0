// One control of each kind on one window, driven only by keys.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "form_fixture.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/mradio_button.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::TestForm;
using testing::Type;

// Opens the form as a new record, with a code linked to its description, an amount that reports a
// notify code, and one control of each other kind.
class DataEntryFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    code = form.Add<TMEditStr>("CODCLI");
    code->PTable = "CLIENTI";
    code->HelpOnLine = "Codice cliente";
    des = form.Add<TMEditStr>("DES_CLI");
    des->SetColorField(cfLinkTable);
    code->PTableLink = des;
    amount = form.Add<TMEditNum>("IMPORTO");
    amount->InputType = enImporti;
    amount->HelpOnLine = "Importo";
    date = form.Add<TMEditDate>("DATREG");
    combo = form.Add<TMComboBox>("ESIGIB");
    combo->addItems({"Immediata", "Differita"});
    check = form.Add<TMCheckBox>("ATTIVO");
    radio = form.Add<TMRadioButton>("TIPO");
    radio->SetItems({"Persona fisica", "Società"});
    memo = form.Add<TMMemo>("NOTE");
    last = form.Add<TMEditStr>("ULTIMO");
    // Plays the table lookup: only C1 exists, and its description goes back through d to the edit
    // set as PTableLink. With another code ok is false and the description is empty.
    form.conf->OnTestRecord = [](TMEditStr*, const QString&, const QString& v, QString& d, bool& ok) {
      ok = v == "C1";
      d = ok ? "Rossi Mario" : QString();
    };
    form.conf->CollectNotify = true;
    // This code reaches the handler below, which collects it in notified.
    amount->NotifyCode = 4;
    form.conf->OnExecNotifyCode = [this](QObject*, int c) { notified << c; };
    ASSERT_TRUE(form.Open());
    form.conf->SetStatusForm(sfNEW);
    form.conf->ClearValues();
    form.conf->SetControlsInsertMode();
    form.conf->StoreOriginalValues();
    // A widget that already has the focus gets no new focus event. Going to the last edit first
    // makes sure that the entry into the code runs and puts its help text on the help line.
    FocusOn(last);
    FocusOn(code);
  }

  ScriptedBoxes boxes;
  ScopedClock clock{QDate(2011, 6, 15)};
  TestForm form;
  TMEditStr *code, *des, *last;
  TMEditNum* amount;
  TMEditDate* date;
  TMComboBox* combo;
  TMCheckBox* check;
  TMRadioButton* radio;
  TMMemo* memo;
  QList<int> notified;
};

TEST_F(DataEntryFormTest, KeysWalkTheWholeFormAndUndoRestoresIt) {
  // The F3 hint is added for the code, which has a PTable; the amount has none and shows its help
  // text alone.
  EXPECT_EQ(form.help->text(), "Codice cliente, [F3] Lista");
  Type(code, "C1");
  Press(code, Qt::Key_Return);
  EXPECT_EQ(des->Value(), "Rossi Mario");
  EXPECT_TRUE(amount->hasFocus()) << "the link description takes no Tab stop";
  EXPECT_EQ(form.help->text(), "Importo");
  // The typed point is taken as the decimal sign although amounts are shown with a comma, so
  // 1234.5 appears as 1.234,50.
  Type(amount, "1234.5");
  Press(amount, Qt::Key_Return);
  EXPECT_EQ(notified, QList<int>{4}) << "run when the amount changed while focused";
  // Day, month and two-digit year: 010211 is read as 1 February 2011.
  Type(date, "010211");
  Press(date, Qt::Key_Return);
  Press(combo, Qt::Key_Down);
  Press(combo, Qt::Key_Return);
  Press(check, Qt::Key_Space);
  Press(check, Qt::Key_Return);
  Press(radio, Qt::Key_Down);
  Press(radio, Qt::Key_Return);
  Type(memo, "nota");
  // Return would start a new line in the memo, so Tab is the key that leaves it.
  Press(memo, Qt::Key_Tab);
  ASSERT_TRUE(last->hasFocus());
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();

  EXPECT_EQ(code->Value(), "C1");
  EXPECT_EQ(amount->Value(), Currency::FromText("1234,5"));
  EXPECT_EQ(amount->text().trimmed(), "1.234,50");
  EXPECT_EQ(date->Date(), QDate(2011, 2, 1));
  EXPECT_EQ(combo->Value(), 1);
  EXPECT_TRUE(check->Value());
  EXPECT_EQ(radio->Value(), 1);
  EXPECT_EQ(memo->Value(), QStringList{"nota"});
  // The eight are the code, its description, the amount, date, combo, check box, radio group and
  // memo; the last edit was not touched.
  EXPECT_EQ(form.conf->NrChangeNormal(), 8);

  form.conf->RestoreOriginalValues();
  EXPECT_EQ(form.conf->NrChangeNormal(), 0) << "the description restored by its code too";
  EXPECT_FALSE(form.conf->IsChangeData());
  EXPECT_EQ(code->Value(), "");
  EXPECT_EQ(amount->Value(), Currency());
  EXPECT_FALSE(date->Value().isValid());
  EXPECT_EQ(combo->Value(), 0);
  EXPECT_FALSE(check->isChecked());
  EXPECT_EQ(memo->toPlainText(), "");
}

TEST_F(DataEntryFormTest, ViewModeLocksEveryKind) {
  form.conf->SetStatusForm(sfNORMAL);
  form.conf->SetControlsViewMode();
  EXPECT_TRUE(code->isReadOnly());
  EXPECT_TRUE(amount->isReadOnly());
  EXPECT_TRUE(date->isReadOnly());
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_FALSE(check->isEnabled());
  EXPECT_FALSE(radio->isEnabled());
  EXPECT_TRUE(memo->isReadOnly());
  FocusOn(code);
  // Keys are sent as well, since the flag alone does not show that typing is refused.
  Type(code, "Z");
  EXPECT_EQ(code->text(), "") << "read-only";
}

}  // namespace
}  // namespace crv
