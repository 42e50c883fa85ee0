// An intra-community purchase on the demo as shipped, typed in one go on a
// real X server: causal AU, 1.000,00 of goods and 220,00 of VAT integrated,
// so a total of 1.220,00. Saved, it registers its self-invoice at once in
// the issued-invoices window with the causal AU names (AI), which F2 saves;
// the purchase is then linked to it, and its open item owes the supplier
// the total less the integrated VAT.
#include "app/purchase_screen.h"
#include "app/screen_session.h"

namespace crv::testing {
namespace {

using SelfInvoiceOnScreen = PurchaseScreen;

TEST_F(SelfInvoiceOnScreen, AnIntraCommunityPurchaseOfTheShippedDemoRegistersItsSelfInvoice) {
  ASSERT_NO_FATAL_FAILURE(ReadSection());
  ASSERT_NO_FATAL_FAILURE(OpenPurchases());
  const QString date = last_.toString(QStringLiteral("ddMMyyyy"));
  int number = 8101;
  for (const int delayMs : {0, 30}) {
    SCOPED_TRACE(delayMs);
    const QString nr = QString::number(number++);
    ASSERT_TRUE(Type(QStringLiteral("Insert '00001' Tab 'A' Tab Tab 'AU' Tab Tab '00001' Tab Tab '%1' Tab '%2' Tab Tab "
                                    "'%1' Tab '1220' Tab '22' Tab Tab Tab '0' Tab Return F2 F2")
                         .arg(date, nr),
                     delayMs));
    const QString purchase = QStringLiteral("FROM MOVIVA WHERE TIPOREG = '1' AND NRDOC = '%1'").arg(nr);
    const QString link = QStringLiteral("SELECT IDDOCAUTOFT ") + purchase + QStringLiteral(" AND OKLINKAUTOFT = -1");
    ASSERT_TRUE(WaitFor([&] { return Value(link).toLongLong() > 0; }))
        << "autofattura non registrata; finestra attiva: " << WindowName(ActiveWindow()).toStdString()
        << "; acquisto: " << Value(QStringLiteral("SELECT count(*) ") + purchase).toInt();
    const QString id = QStringLiteral("(SELECT IDDOC %1)").arg(purchase);
    const QString self = QStringLiteral("(SELECT IDDOCAUTOFT %1)").arg(purchase);
    EXPECT_EQ(Value(QStringLiteral("SELECT CODCAU || '|' || CODANA || '|' || TOTFATT ") + purchase).toString().toStdString(),
              "AU|F-00001|1220.0");
    EXPECT_EQ(Value(QStringLiteral("SELECT TIPOREG || '|' || CODCAU || '|' || CODANA || '|' || DATREG || '|' || TOTFATT "
                                   "FROM MOVIVA WHERE IDDOC = %1")
                        .arg(self))
                  .toString()
                  .toStdString(),
              QStringLiteral("2|AI|F-00001|%1|1220.0").arg(last_.toString(Qt::ISODate)).toStdString());
    for (const QString& document : {id, self})
      EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(CODIVA || ':' || IMP || ':' || IVA, ' ') FROM RIGIVA WHERE "
                                     "IDDOC = %1")
                          .arg(document))
                    .toString()
                    .toStdString(),
                "22:1000.0:220.0");
    EXPECT_EQ(Value(QStringLiteral("SELECT TOTPART FROM NEWPART WHERE IDDOC = %1").arg(id)).toDouble(), 1000);
    // The purchase saved and its self-invoice with it, the window shows the
    // purchase; the next one is typed from there, straight away.
    ASSERT_TRUE(WaitForActive(main_));
  }
}

}  // namespace
}  // namespace crv::testing
