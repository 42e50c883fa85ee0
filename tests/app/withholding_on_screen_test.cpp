// A professional's fee registered in the purchase window of the demo shop,
// typed on a real X server as an operator types it: the withholding
// confirmed in its dialog ("Ritenuta", reached by Enter on the open-item
// reference) is what the journal (MOVCON), the withholding (COMPTER), its
// payment record (VERSTRIB) and the open item (NEWPART, NEWSCAD) say once
// the document is saved, new or changed, paid at once or not.
#include "app/purchase_screen.h"
#include "app/screen_session.h"

namespace crv::testing {
namespace {

class WithholdingOnScreen : public PurchaseScreen {
 protected:
  // A fee of supplier 00003 (withholding code 1040, 20 % on all the fees)
  // under causal PP, dated on the section's last registration, from Ins to
  // the open-item reference: the total, its 22 % row completed from it, the
  // payment choice ("1" paid at once, "0" not), then Enter on the reference,
  // which opens the withholding dialog.
  QString NewFee(const QString& number, const QString& total, const QString& paidAtOnce) const {
    const QString date = last_.toString(QStringLiteral("ddMMyyyy"));
    return QStringLiteral(
               "Insert '00001' Tab 'A' Tab Tab 'PP' Tab Tab '00003' Tab Tab '%1' Tab '%2' Tab Tab '%1' Tab '%3' Tab "
               "'22' Tab Tab Tab '%4' Tab Return")
        .arg(date, number, total, paidAtOnce);
  }
  // The document on screen changed from the causal (where a change
  // starts) to a new total with its 22 % row typed again, then Enter on
  // the open-item reference.
  static QString NewTotal(const QString& total) {
    return QStringLiteral("ctrl+Return Tab Tab Tab Tab Tab Tab Tab Tab '%1' Tab Delete '22' Tab Tab Tab Tab Return")
        .arg(total);
  }

  // The withholding dialog took the keyboard over the purchase: F12
  // confirms it; the question that follows, when one does, is answered Si.
  void ConfirmWithholding(bool paymentRecordAsked) {
    const QString dialog = WaitForActiveOtherThan({main_});
    ASSERT_EQ(WindowName(dialog).toStdString(), "Documento soggetto a ritenuta");
    ASSERT_TRUE(Type("F12", 0));
    if (paymentRecordAsked) {
      const QString question = WaitForActiveOtherThan({main_, dialog});
      ASSERT_FALSE(question.isEmpty()) << "nessuna domanda sulla scheda versamento";
      ASSERT_TRUE(Type("alt+s", 0));
    }
    ASSERT_TRUE(WaitForActive(main_)) << WindowName(ActiveWindow()).toStdString();
  }

  // F2 saves; the document is stored with its new total, and the notice
  // about its payment record, when one shows, is answered.
  void Save(const QString& number, const QString& total, bool notice) {
    ASSERT_TRUE(Type("F2", 0));
    const QString stored =
        QStringLiteral("SELECT TOTFATT FROM MOVIVA WHERE TIPOREG = '1' AND NRDOC = '%1' AND TOTFATT = %2")
            .arg(number, total);
    ASSERT_TRUE(WaitFor([&] { return Value(stored).isValid(); }))
        << "documento non registrato; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
    if (notice) ASSERT_NO_FATAL_FAILURE(AnswerBox("nessun avviso della scheda versamento"));
  }

  // What the company's books say of the document, in one line.
  std::string Parts(const QString& number) const {
    const QString id = QStringLiteral("(SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '1' AND NRDOC = '%1')").arg(number);
    return Value(QStringLiteral(
                     "SELECT (SELECT group_concat(KEYCONTO || ' ' || DARE || ' ' || AVERE, ', ') FROM (SELECT * FROM "
                     "MOVCON WHERE IDDOC = %1 ORDER BY KEYCONTO, DARE)) "
                     "|| ' | COMPTER ' || (SELECT TOTFATT || ' ' || TOTRIT || ' ' || NETTO || ' ' || "
                     "(DATPAG IS NOT NULL) FROM COMPTER WHERE IDDOC = %1) "
                     "|| ' | VERSTRIB ' || (SELECT ifnull(group_concat(DAVERS, ' '), '-') FROM VERSTRIB WHERE "
                     "IDCOMPTER = %1) "
                     "|| ' | NEWPART ' || (SELECT TOTFATT || ' ' || TOTRIT || ' ' || TOTPART || ' ' || SALDO FROM "
                     "NEWPART WHERE IDDOC = %1) "
                     "|| ' | NEWSCAD ' || (SELECT total(TOTRATA) FROM NEWSCAD WHERE IDDOC = %1)")
                     .arg(id))
        .toString()
        .toStdString();
  }
};

// A new fee of 610.00 = 500.00 + 110.00, not paid, with a withholding of
// 100.00: the open item and its instalment are of the 510.00 the journal
// owes the supplier.
TEST_F(WithholdingOnScreen, ANewUnpaidFeeOwesTheSupplierTheTotalLessTheWithholding) {
  ASSERT_NO_FATAL_FAILURE(ReadSection());
  ASSERT_NO_FATAL_FAILURE(OpenPurchases());
  ASSERT_TRUE(Type(NewFee(QStringLiteral("6101"), QStringLiteral("610"), QStringLiteral("0")), 60));
  ASSERT_NO_FATAL_FAILURE(ConfirmWithholding(false));
  ASSERT_NO_FATAL_FAILURE(Save(QStringLiteral("6101"), QStringLiteral("610"), false));
  EXPECT_EQ(Parts(QStringLiteral("6101")),
            "05-02-01 110.0 0.0, 13-03-04 0.0 100.0, 30-02-01 500.0 0.0, F-00003 0.0 510.0 | COMPTER 610.0 100.0 "
            "510.0 0 | VERSTRIB - | NEWPART 610.0 100.0 510.0 510.0 | NEWSCAD 510.0");
}

// A fee of 1,220.00 paid at once ("Ric. e pagata ?" 1) with a withholding
// of 200.00, its payment record made; changed to 2,440.00 with a row of
// 2,000.00 and its withholding confirmed again at 400.00, then back: each
// time the journal, the withholding, its payment record and the open item
// paid at once say the same.
TEST_F(WithholdingOnScreen, AWithholdingChangedOnAFeePaidAtOnceIsWhatEveryPartSays) {
  ASSERT_NO_FATAL_FAILURE(ReadSection());
  ASSERT_NO_FATAL_FAILURE(OpenPurchases());
  const QString number = QStringLiteral("6102");
  ASSERT_TRUE(Type(NewFee(number, QStringLiteral("1220"), QStringLiteral("1")), 60));
  ASSERT_NO_FATAL_FAILURE(ConfirmWithholding(true));
  ASSERT_NO_FATAL_FAILURE(Save(number, QStringLiteral("1220"), true));
  const std::string at1220 =
      "05-02-01 220.0 0.0, 06-02-01 0.0 1020.0, 13-03-04 0.0 200.0, 30-02-01 1000.0 0.0, F-00003 0.0 1020.0, "
      "F-00003 1020.0 0.0 | COMPTER 1220.0 200.0 1020.0 1 | VERSTRIB 200.0 | NEWPART 1220.0 200.0 1020.0 0.0 | "
      "NEWSCAD 0.0";
  EXPECT_EQ(Parts(number), at1220);

  // The next document the window started is left for the one saved.
  ASSERT_TRUE(Type("Escape", 0));
  const QString question = WaitForActiveOtherThan({main_});
  ASSERT_FALSE(question.isEmpty());
  ASSERT_TRUE(Type("alt+s", 0));
  ASSERT_TRUE(WaitForActive(main_));

  ASSERT_TRUE(Type(NewTotal(QStringLiteral("2440")), 60));
  ASSERT_NO_FATAL_FAILURE(ConfirmWithholding(false));
  ASSERT_NO_FATAL_FAILURE(Save(number, QStringLiteral("2440"), true));
  EXPECT_EQ(Parts(number),
            "05-02-01 440.0 0.0, 06-02-01 0.0 2040.0, 13-03-04 0.0 400.0, 30-02-01 2000.0 0.0, F-00003 0.0 2040.0, "
            "F-00003 2040.0 0.0 | COMPTER 2440.0 400.0 2040.0 1 | VERSTRIB 400.0 | NEWPART 2440.0 400.0 2040.0 0.0 | "
            "NEWSCAD 0.0");

  ASSERT_TRUE(Type(NewTotal(QStringLiteral("1220")), 60));
  ASSERT_NO_FATAL_FAILURE(ConfirmWithholding(false));
  ASSERT_NO_FATAL_FAILURE(Save(number, QStringLiteral("1220"), true));
  EXPECT_EQ(Parts(number), at1220);
}

}  // namespace
}  // namespace crv::testing
