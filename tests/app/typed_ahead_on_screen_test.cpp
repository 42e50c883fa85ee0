// A purchase typed ahead of the date warning on a real X server with a
// window manager: the keys reach the program through the X queue while the
// warning opens, as a keyboard delivers them, and none may be lost.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include "app/screen_session.h"

namespace crv::testing {
namespace {

class PurchaseTypedAheadOnScreen : public ScreenSession, public ::testing::WithParamInterface<int> {
 protected:
  // Runs a query on the company database (the program keeps it open: the
  // test only reads, on its own connection).
  QVariant Value(const QString& sql) const {
    const QString name = QUuid::createUuid().toString();
    QVariant value;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(CompanyDatabase(QStringLiteral("0001")));
      db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
      if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(sql) && q.next()) value = q.value(0);
      }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
  }
};

// The keys of the whole purchase, from Ins to the second VAT row, go out in
// one go, at no delay and at 100 ms a key; the registration date comes
// before the section's last registration, so its exit warns. The operator
// then answers what is on the screen and saves: the document is stored as
// typed.
TEST_P(PurchaseTypedAheadOnScreen, IsStoredAsTyped) {
  const int delayMs = GetParam();
  const QString lastRegistration =
      Value(QStringLiteral("SELECT DATULTREG FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '1' AND SEZ = 'A' "
                           "ORDER BY ANNO DESC"))
          .toString()
          .left(10);
  const QDate last = QDate::fromString(lastRegistration, Qt::ISODate);
  ASSERT_TRUE(last.isValid()) << lastRegistration.toStdString();
  const QDate registration = last.addDays(-6), document = last.addDays(-10);
  const int protocol = Value(QStringLiteral("SELECT NRPROT FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '1' "
                                            "AND SEZ = 'A' ORDER BY ANNO DESC"))
                           .toInt() +
                       1;

  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const QString login = WaitForActiveOtherThan({}, 60000);
  ASSERT_FALSE(login.isEmpty()) << ProgramOutput().toStdString();
  ASSERT_TRUE(Type("'SYS' Tab 'TULPE' Tab Tab Return", 20));
  // The main window fills the screen (the log-in box and the start-up
  // window do not).
  QString main;
  ASSERT_TRUE(WaitFor(
      [&] {
        main = ActiveWindow();
        return !main.isEmpty() && main != login &&
               Xdo({"getwindowgeometry", "--shell", main}).out.contains(QStringLiteral("WIDTH=1280"));
      },
      120000))
      << ProgramOutput().toStdString();
  // The purchase window opens inside the main window.
  ASSERT_TRUE(Type("alt+c 1", 200));
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main; }, 30000));

  const QString typed =
      QStringLiteral("Insert '00001' Tab 'A' Tab Tab 'FA' Tab Tab '00001' Tab Tab '%1' Tab '4711' Tab Tab '%2' Tab "
                     "'1770' Tab '22' Tab '1000' Tab Down '10' Tab Tab Tab Tab Tab")
          .arg(registration.toString(QStringLiteral("ddMMyyyy")), document.toString(QStringLiteral("ddMMyyyy")));
  ASSERT_TRUE(Type(typed, delayMs));

  // The warning of the date, once: answered, the keyboard is back on the
  // purchase and no second box comes.
  const QString warning = WaitForActiveOtherThan({main});
  ASSERT_FALSE(warning.isEmpty()) << "nessun avviso della data";
  ASSERT_TRUE(Type("Return", 0));
  ASSERT_TRUE(WaitForActive(main)) << WindowName(ActiveWindow()).toStdString();

  // Saved as an operator does who waits: the save asks to confirm the due
  // dates, their dialog confirms with F2, and F2 saves.
  ASSERT_TRUE(Type("F2", 0));
  const QString dueDatesBox = WaitForActiveOtherThan({main});
  ASSERT_FALSE(dueDatesBox.isEmpty());
  ASSERT_TRUE(Type("Return", 0));
  const QString dueDates = WaitForActiveOtherThan({main, dueDatesBox});
  ASSERT_FALSE(dueDates.isEmpty());
  ASSERT_TRUE(Type("F2", 0));
  ASSERT_TRUE(WaitForActive(main));
  ASSERT_TRUE(Type("F2", 0));

  const QString stored = QStringLiteral(
      "SELECT NRPROT || '|' || NRDOC || '|' || DATREG || '|' || DATDOC || '|' || TOTFATT FROM MOVIVA "
      "WHERE TIPOREG = '1' AND NRDOC = '4711'");
  ASSERT_TRUE(WaitFor([&] { return Value(stored).isValid(); }, 30000))
      << "documento non registrato; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
  EXPECT_EQ(Value(stored).toString().toStdString(),
            QStringLiteral("%1|4711|%2|%3|1770.0")
                .arg(protocol)
                .arg(registration.toString(Qt::ISODate), document.toString(Qt::ISODate))
                .toStdString());
  EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(CODIVA || ':' || IMP || ':' || IVA, ' ') FROM "
                                 "(SELECT CODIVA, IMP, IVA FROM RIGIVA WHERE IDDOC = (SELECT IDDOC FROM MOVIVA "
                                 "WHERE TIPOREG = '1' AND NRDOC = '4711') ORDER BY CODIVA DESC)"))
                .toString()
                .toStdString(),
            "22:1000.0:220.0 10:500.0:50.0");
}

INSTANTIATE_TEST_SUITE_P(KeyDelays, PurchaseTypedAheadOnScreen, ::testing::Values(0, 100),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Ms" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace crv::testing
