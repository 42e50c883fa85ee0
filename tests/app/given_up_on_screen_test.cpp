// A purchase given up with Esc while a VAT row's code is still being typed,
// on a real X server: the keyboard goes to the window's question alone, and
// the cell stays as typed while it is asked. Yes drops the document and
// the window browses again with no other box; no goes back to the cell,
// and the document is finished and saved as typed.
#include "app/purchase_screen.h"
#include "app/screen_session.h"

namespace crv::testing {
namespace {

struct Answer {
  const char* name;
  bool giveUp;
};

class PurchaseGivenUpOnScreen : public PurchaseScreen, public ::testing::WithParamInterface<Answer> {
 protected:
  QString Stored(const QString& number) const {
    return Value(QStringLiteral("SELECT NRPROT || '|' || TOTFATT FROM MOVIVA WHERE TIPOREG = '1' AND NRDOC = '%1'")
                     .arg(number))
        .toString();
  }
  QString StoredVatRows(const QString& number) const {
    return Value(QStringLiteral("SELECT group_concat(CODIVA || ':' || IMP || ':' || IVA, ' ') FROM "
                                "(SELECT CODIVA, IMP, IVA FROM RIGIVA WHERE IDDOC = (SELECT IDDOC FROM MOVIVA "
                                "WHERE TIPOREG = '1' AND NRDOC = '%1') ORDER BY IDRIG)")
                     .arg(number))
        .toString();
  }
  // No window but the main one takes the keyboard for a while.
  bool StaysOnMain(int ms) const {
    return !OtherActiveWithin({main_}, ms);
  }
};

TEST_P(PurchaseGivenUpOnScreen, TheQuestionAloneIsAskedAndTheAnswerHolds) {
  ASSERT_NO_FATAL_FAILURE(ReadSection());
  const QString number = QStringLiteral("53%1").arg(GetParam().giveUp ? 1 : 2);
  ASSERT_NO_FATAL_FAILURE(OpenPurchases());

  // The header, a first row of 1,000.00 at 22 % and the second row's code
  // begun: its cell is still open.
  const QString header = QStringLiteral("Insert '00001' Tab 'A' Tab Tab 'FA' Tab Tab '00001' Tab Tab '%1' Tab '%2' Tab Tab "
                                        "'%3' Tab '1770' Tab")
                             .arg(last_.toString(QStringLiteral("ddMMyyyy")), number,
                                  last_.addDays(-2).toString(QStringLiteral("ddMMyyyy")));
  ASSERT_TRUE(Type(header + QStringLiteral(" '22' Return '1000' Return Return '2'"), 60));
  ASSERT_TRUE(StaysOnMain(1500)) << "una finestra sulle righe iva: " << WindowName(ActiveWindow()).toStdString();

  ASSERT_TRUE(Type("Escape", 0));
  const QString question = WaitForActiveOtherThan({main_});
  ASSERT_FALSE(question.isEmpty()) << "nessuna domanda";
  // Nothing opens over the question: the cell's code waits as typed.
  EXPECT_FALSE(OtherActiveWithin({question}, 1500))
      << "sopra la domanda: " << WindowName(ActiveWindow()).toStdString();

  ASSERT_TRUE(Type(GetParam().giveUp ? "s" : "n", 0));
  ASSERT_TRUE(WaitForActive(main_)) << WindowName(ActiveWindow()).toStdString();
  ASSERT_TRUE(StaysOnMain(1500)) << "dopo la risposta: " << WindowName(ActiveWindow()).toStdString();

  if (GetParam().giveUp) {
    EXPECT_EQ(Stored(number), "");
    EXPECT_EQ(Value(QStringLiteral("SELECT NRPROT FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '1' AND "
                                   "SEZ = 'A' ORDER BY ANNO DESC"))
                  .toInt(),
              protocol_ - 1);
    return;
  }
  // Back in the cell: its code is finished, the row takes the rest, and the
  // document is saved (the due dates confirmed on the way).
  ASSERT_TRUE(Type("'2' Return F2", 60));
  ASSERT_NO_FATAL_FAILURE(ConfirmDueDatesAndSave());
  ASSERT_TRUE(WaitFor([&] { return !Stored(number).isEmpty(); }))
      << "documento non registrato; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
  EXPECT_EQ(Stored(number), QStringLiteral("%1|1770.0").arg(protocol_));
  EXPECT_EQ(StoredVatRows(number), "22:1000.0:220.0 22:450.82:99.18");
}

INSTANTIATE_TEST_SUITE_P(Answers, PurchaseGivenUpOnScreen,
                         ::testing::Values(Answer{"Yes", true}, Answer{"No", false}),
                         [](const ::testing::TestParamInfo<Answer>& info) { return info.param.name; });

}  // namespace
}  // namespace crv::testing
