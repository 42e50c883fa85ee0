#pragma once
// The purchase window of company 0001 of the demo, opened in the real
// program on its own X server (screen_session.h), and what the tests read
// of the company's database while the program runs.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include "app/screen_session.h"

namespace crv::testing {

class PurchaseScreen : public ScreenSession {
 protected:
  // Runs a query on the company database (the program keeps it open: the
  // test only reads, on its own connection).
  QVariant Value(const QString& sql) const { return Sql(CompanyDatabase(QStringLiteral("0001")), sql, true); }

  // Runs a statement on a database file of the installation, read-only
  // unless told; the first value it gives. *ok says whether it ran.
  static QVariant Sql(const QString& file, const QString& sql, bool readOnly, bool* ok = nullptr) {
    const QString name = QUuid::createUuid().toString();
    QVariant value;
    bool ran = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(file);
      db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                    : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
      if (!file.isEmpty() && db.open()) {
        QSqlQuery q(db);
        ran = q.exec(sql);
        if (ran && q.next()) value = q.value(0);
      }
    }
    QSqlDatabase::removeDatabase(name);
    if (ok) *ok = ran;
    return value;
  }

  // The last registration of the purchase section A and the protocol the
  // next one takes.
  void ReadSection() {
    const QString progressive = QStringLiteral(
        "SELECT %1 FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '1' AND SEZ = 'A' ORDER BY ANNO DESC");
    const QString date = Value(progressive.arg(QStringLiteral("DATULTREG"))).toString().left(10);
    last_ = QDate::fromString(date, Qt::ISODate);
    ASSERT_TRUE(last_.isValid()) << date.toStdString();
    protocol_ = Value(progressive.arg(QStringLiteral("NRPROT"))).toInt() + 1;
  }

  // Logs in (as SYS on his last company unless the keys say otherwise):
  // the main window fills the screen.
  void LogIn(const QString& keys = QStringLiteral("'SYS' Tab 'TULPE' Tab Tab Return")) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const QString login = WaitForLogIn();
    ASSERT_FALSE(login.isEmpty()) << ProgramOutput().toStdString();
    ASSERT_TRUE(Type(keys, 20));
    // The main window fills the screen (the log-in box and the start-up
    // window do not).
    ASSERT_TRUE(WaitFor(
        [&] {
          main_ = ActiveWindow();
          return !main_.isEmpty() && main_ != login &&
                 Xdo({"getwindowgeometry", "--shell", main_}).out.contains(QStringLiteral("WIDTH=1280"));
        }))
        << ProgramOutput().toStdString();
  }

  // Opens an entry of the "Contabilità" menu ("1" purchases, "2" sales,
  // "5" journal) inside the main window.
  void OpenAccountingWindow(const char* entry) {
    ASSERT_TRUE(Type(QStringLiteral("alt+c %1").arg(QLatin1String(entry)), 200));
    ASSERT_TRUE(WaitForActive(main_));
  }

  // Logs in and opens the purchase window inside the main window.
  void OpenPurchases() {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(OpenAccountingWindow("1"));
  }

  // A box opened over the purchase and took the keyboard; the operator
  // answers it with Enter, and the keyboard is back on the purchase.
  void AnswerBox(const char* what) {
    const QString box = WaitForActiveOtherThan({main_});
    ASSERT_FALSE(box.isEmpty()) << what;
    ASSERT_TRUE(Type("Return", 0));
    ASSERT_TRUE(WaitForActive(main_)) << what << ": " << WindowName(ActiveWindow()).toStdString();
  }

  // F2 pressed with the due dates left to the save: "Verificare e
  // confermare dettagli scadenze" is answered with Enter, the due-dates
  // dialog confirmed with F2, and F2 saves the document.
  void ConfirmDueDatesAndSave() {
    const QString dueDatesBox = WaitForActiveOtherThan({main_});
    ASSERT_FALSE(dueDatesBox.isEmpty());
    ASSERT_TRUE(Type("Return", 0));
    const QString dueDates = WaitForActiveOtherThan({main_, dueDatesBox});
    ASSERT_FALSE(dueDates.isEmpty());
    ASSERT_TRUE(Type("F2", 0));
    ASSERT_TRUE(WaitForActive(main_));
    ASSERT_TRUE(Type("F2", 0));
  }

  QString main_;
  QDate last_;
  int protocol_ = 0;
};

}  // namespace crv::testing
