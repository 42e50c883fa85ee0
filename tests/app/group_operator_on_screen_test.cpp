// An operator limited to a group of companies, in the real program on a real
// X server: in the groups window he opens from the menu, "rimuovi" on his
// own company is refused with the reason before any question, and the
// company stays in his group (taken out, it would be out of his reach).
#include <QDirIterator>

#include "app/purchase_screen.h"
#include "app/screen_session.h"

namespace crv::testing {
namespace {

class GroupOperatorOnScreen : public PurchaseScreen {
 protected:
  // The office's global database of the installation.
  QString GlobalDatabase() const {
    QDirIterator it(folder_.path(), {QStringLiteral("QV-GlobalCorvela.*")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
  }
  QVariant Global(const QString& sql) const { return Sql(GlobalDatabase(), sql, true); }
  void Exec(const QString& sql) const {
    bool ok = false;
    Sql(GlobalDatabase(), sql, false, &ok);
    ASSERT_TRUE(ok) << sql.toStdString();
  }
  // Group 001 holds company 0002; operator 001 (password MARIO) is limited
  // to it, his last company the one given.
  void OperatorOfTheGroup(const char* lastCompany) const {
    ASSERT_NO_FATAL_FAILURE(Exec("INSERT INTO GRUPPI (COD, DES) VALUES ('001', 'STUDIO UNO')"));
    ASSERT_NO_FATAL_FAILURE(Exec("UPDATE DITTE SET GRUPPO = '001' WHERE COD = '0002'"));
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO \"USER\" (COD, USERNAME, DES, PASSWORD, GRUPPO, CODAZ, STATMODE, FLAGTRASF) "
                            "VALUES ('001', 'MARIO', 'MARIO', 'MARIO', '001', '%1', 0, 1)")
                 .arg(QLatin1String(lastCompany))));
  }
};

TEST_F(GroupOperatorOnScreen, RemovingHisCompanyFromTheGroupIsRefusedBeforeAnyQuestion) {
  ASSERT_NO_FATAL_FAILURE(OperatorOfTheGroup("0002"));
  const QString stamp = QStringLiteral("SELECT COALESCE(GRUPPO, '') || '|' || COALESCE(VAROP, '') FROM DITTE "
                                       "WHERE COD = '0002'");
  const QString before = Global(stamp).toString();
  ASSERT_EQ(before.left(4), "001|");

  ASSERT_NO_FATAL_FAILURE(LogIn(QStringLiteral("'001' Tab 'MARIO' Tab Tab Return")));
  // "Ditte", "1. Archivio gruppi": the group's window opens inside the main
  // window on his group, its companies' page showing.
  ASSERT_TRUE(Type("alt+d 1", 200));
  ASSERT_TRUE(WaitForActive(main_));
  // The menu gone, the group's window is open in the main window: "rimuovi"
  // beside the list, where the maximized 1280x1024 window shows it.
  ASSERT_TRUE(WaitFor([&] { return ShownWindows() == QStringList{main_}; }))
      << ShownWindows().join(QLatin1Char(' ')).toStdString();
  ASSERT_TRUE(Xdo({"mousemove", "1128", "209", "click", "1"}).ok);

  const QString box = WaitForActiveOtherThan({main_});
  ASSERT_FALSE(box.isEmpty()) << "nessun messaggio";
  EXPECT_EQ(WindowName(box).toStdString(), "Attenzione") << "una domanda invece del rifiuto";
  // Whatever the box is, the operator answers yes to it and types Enter
  // after: the refusal takes Enter alone. Before the change a question
  // came, and yes took the company out with a second box, which the Enter
  // typed ahead closed.
  ASSERT_TRUE(Type("s Return", 0));
  ASSERT_TRUE(WaitForActive(main_)) << "sopra la finestra: " << WindowName(ActiveWindow()).toStdString();
  EXPECT_EQ(Global(stamp).toString().toStdString(), before.toStdString());
}

// His last company was taken out of his group: the log-in proposes it as
// his code is left, and refuses it with the reason while he is already
// typing his password. The password typed ahead of the box goes into the
// password, not into the company code; once he answers, his company code
// and Enter log him in.
TEST_F(GroupOperatorOnScreen, ALastCompanyOutsideTheGroupKeepsThePasswordTypedAhead) {
  ASSERT_NO_FATAL_FAILURE(OperatorOfTheGroup("0001"));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const QString login = WaitForLogIn();
  ASSERT_FALSE(login.isEmpty()) << ProgramOutput().toStdString();
  ASSERT_TRUE(Type("'001' Tab 'MARIO' Tab", 20));
  const QString refusal = WaitForActiveOtherThan({login});
  ASSERT_FALSE(refusal.isEmpty()) << "nessun rifiuto della ditta 0001";
  ASSERT_TRUE(Type("Return", 0));
  ASSERT_TRUE(WaitForActive(login)) << WindowName(ActiveWindow()).toStdString();
  ASSERT_TRUE(Type("'0002' Return", 20));
  // The main window fills the screen; a box would say why it did not open.
  ASSERT_TRUE(WaitFor(
      [&] {
        const QString now = ActiveWindow();
        return !now.isEmpty() && now != login &&
               Xdo({"getwindowgeometry", "--shell", now}).out.contains(QStringLiteral("WIDTH=1280"));
      }))
      << "sopra il log-in: " << WindowName(ActiveWindow()).toStdString();
}

}  // namespace
}  // namespace crv::testing
