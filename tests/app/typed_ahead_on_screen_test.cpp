// A purchase typed ahead of the boxes that the exits of its fields and cells
// raise, on a real X server with a window manager: the keys reach the
// program through the X queue while a box opens, as a keyboard delivers
// them. Those typed before the box showed belong to the form when the
// first of them does not answer it (an answer typed ahead is the box's, as
// the documents typed in one go show): none is lost when the exit is
// accepted, and none lands when it is refused. The box takes the keys
// typed after it showed.
#include "app/purchase_screen.h"
#include "app/screen_session.h"

namespace crv::testing {
namespace {

class PurchaseOnScreen : public PurchaseScreen {
 protected:
  // The keys of the header from Ins to the total, the fields left with
  // `next` ("Tab" or "Return").
  static QString Header(const QString& next, const QDate& registration, const QDate& document, const QString& number) {
    return QStringLiteral("Insert '00001' > 'A' > > 'FA' > > '00001' > > '%1' > '%2' > > '%3' > '1770' >")
        .arg(registration.toString(QStringLiteral("ddMMyyyy")), number, document.toString(QStringLiteral("ddMMyyyy")))
        .replace(QLatin1Char('>'), next);
  }

  // Saved as an operator does who waits. The keys typed left the open-item
  // reference, with Tab or with Enter alike, which computed the due dates:
  // the save asks nothing more. The document and its VAT rows are then
  // stored as typed.
  void SaveAndCheck(const QString& number, const QDate& registration, const QDate& document) {
    ASSERT_TRUE(Type("F2", 0));

    const QString stored = QStringLiteral(
                               "SELECT NRPROT || '|' || NRDOC || '|' || DATREG || '|' || DATDOC || '|' || TOTFATT "
                               "FROM MOVIVA WHERE TIPOREG = '1' AND NRDOC = '%1'")
                               .arg(number);
    ASSERT_TRUE(WaitFor([&] { return Value(stored).isValid(); }))
        << "documento non registrato; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
    EXPECT_EQ(Value(stored).toString().toStdString(),
              QStringLiteral("%1|%2|%3|%4|1770.0")
                  .arg(protocol_)
                  .arg(number, registration.toString(Qt::ISODate), document.toString(Qt::ISODate))
                  .toStdString());
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(CODIVA || ':' || IMP || ':' || IVA, ' ') FROM "
                                   "(SELECT CODIVA, IMP, IVA FROM RIGIVA WHERE IDDOC = (SELECT IDDOC FROM MOVIVA "
                                   "WHERE TIPOREG = '1' AND NRDOC = '%1') ORDER BY CODIVA DESC)")
                        .arg(number))
                  .toString()
                  .toStdString(),
              "22:1000.0:220.0 10:500.0:50.0");
  }

};

struct Typing {
  const char* next;  // the key that leaves a field
  int delayMs;
};

class PurchaseTypedAheadOnScreen : public PurchaseOnScreen, public ::testing::WithParamInterface<Typing> {};

// The keys of the whole purchase, from Ins to the second VAT row, go out in
// one go, at no delay and at 100 ms a key, the fields and the cells left
// with Tab or with Enter; the
// registration date comes before the section's last registration, so its
// exit warns, once. The operator then answers what is on the screen and
// saves: the document is stored as typed.
TEST_P(PurchaseTypedAheadOnScreen, IsStoredAsTyped) {
  const QString next = QString::fromLatin1(GetParam().next);
  ASSERT_NO_FATAL_FAILURE(ReadSection());
  const QDate registration = last_.addDays(-6), document = last_.addDays(-10);
  const QString number = QStringLiteral("47%1%2").arg(next.size()).arg(GetParam().delayMs);
  ASSERT_NO_FATAL_FAILURE(OpenPurchases());

  const QString rows = QStringLiteral("'22' > '1000' > Down '10' > > > > >").replace(QLatin1Char('>'), next);
  ASSERT_TRUE(Type(Header(next, registration, document, number) + QLatin1Char(' ') + rows, GetParam().delayMs));

  ASSERT_NO_FATAL_FAILURE(AnswerBox("nessun avviso della data"));
  ASSERT_NO_FATAL_FAILURE(SaveAndCheck(number, registration, document));
}

INSTANTIATE_TEST_SUITE_P(KeyDelays, PurchaseTypedAheadOnScreen,
                         ::testing::Values(Typing{"Tab", 0}, Typing{"Tab", 100}, Typing{"Return", 0},
                                           Typing{"Return", 100}),
                         [](const ::testing::TestParamInfo<Typing>& info) {
                           return std::string(info.param.next) + "Ms" + std::to_string(info.param.delayMs);
                         });

// A VAT row's code refused by its cell check, with the next cells typed
// ahead of the refusal (Enter between them, at 100 ms a key): the box shows
// once and takes no key typed before it showed, and those keys, typed for
// cells after the refused one, go nowhere. The operator answers the box,
// mends the code and types the rows again: the document is stored as typed.
TEST_F(PurchaseOnScreen, KeysTypedAheadOfARefusedVatCodeNeitherAnswerTheBoxNorLand) {
  ASSERT_NO_FATAL_FAILURE(ReadSection());
  const QDate registration = last_, document = last_.addDays(-4);
  const QString number = QStringLiteral("4800");
  ASSERT_NO_FATAL_FAILURE(OpenPurchases());

  ASSERT_TRUE(Type(Header(QStringLiteral("Tab"), registration, document, number) +
                       QStringLiteral(" '0' Return '1000' Return '5' Return"),
                   100));
  ASSERT_NO_FATAL_FAILURE(AnswerBox("nessun rifiuto del codice iva"));

  ASSERT_TRUE(Type("'22' Tab '1000' Tab Down '10' Tab Tab Tab Tab Tab", 0));
  ASSERT_NO_FATAL_FAILURE(SaveAndCheck(number, registration, document));
}

}  // namespace
}  // namespace crv::testing
