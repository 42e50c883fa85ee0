// The company list that F3 opens from the log-in dialog has its own keys:
// F3 searches in it, Esc closes only the list.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "framework/db_grid.h"
#include "shell/company/company_list_window.h"
#include "login_fixture.h"

namespace crv::testing {
namespace {

using LoginCompanyListKeysTest = LoginFixture;

TEST_F(LoginCompanyListKeysTest, F3SearchesInTheListAndEscClosesOnlyTheList) {
  // The dialog with its own company list (not the fixture's stand-in).
  dialog = std::make_unique<TWinSelUser2009>(inst.Root(), QStringList());
  TWinSelUser2009& d = *dialog;
  ASSERT_TRUE(d.OpenGlobalDatabase());
  d.PrepareForm();
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  d.DoInitDisplay();
  Settle();
  Fill(d.COD, "SYS");
  Fill(d.CODDITTA, "0001");
  ASSERT_EQ(d.DITTA_DES->Value(), "ROSSI SRL");

  QStringList seen;  // the modal windows met, in order
  auto modalName = [] {
    QWidget* m = QApplication::activeModalWidget();
    return m ? QString(m->metaObject()->className()) + "|" + m->windowTitle() : QString("none");
  };
  // Should a key reach the wrong window, whatever stays open is closed.
  QTimer watchdog;
  watchdog.setInterval(2000);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (QWidget* m = QApplication::activeModalWidget()) QMetaObject::invokeMethod(m, "reject");
  });
  watchdog.start();
  FocusOn(d.CODDITTA);
  QTimer::singleShot(0, &d, [&] {
    seen << modalName();
    auto* list = qobject_cast<TWinSelDitta2009*>(QApplication::activeModalWidget());
    if (!list) return;
    // F3 opens the list's search box; it is closed again at once.
    QTimer::singleShot(0, &d, [&] {
      seen << modalName();
      if (QWidget* m = QApplication::activeModalWidget(); m && m != list) QMetaObject::invokeMethod(m, "reject");
    });
    QTest::keyClick(list->Lista, Qt::Key_F3);
    seen << modalName();
    QTest::keyClick(list->Lista, Qt::Key_Escape);
  });
  Press(d.CODDITTA, Qt::Key_F3);
  Settle();
  watchdog.stop();

  EXPECT_EQ(seen.join(" / ").toStdString(),
            "crv::TWinSelDitta2009|Seleziona ditta ... / crv::TWinINPBOX|Ricerca ... / "
            "crv::TWinSelDitta2009|Seleziona ditta ...");
  // The log-in goes on: still shown, nothing chosen, nothing changed.
  EXPECT_TRUE(d.isVisible());
  EXPECT_NE(d.ModalResult(), mrCancel);
  EXPECT_EQ(d.CODDITTA->Value(), "0001");
  EXPECT_EQ(d.DITTA_DES->Value(), "ROSSI SRL");
  EXPECT_TRUE(boxes.errors.isEmpty());
}

}  // namespace
}  // namespace crv::testing
