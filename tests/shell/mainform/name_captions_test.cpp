// Names with "&" in the main window's captions: a tab, a button or a menu
// item draws "&" as the underline of the next letter unless it is doubled.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "books/company_values.h"
#include "common/run_values.h"
#include "common/text_routines.h"
#include "main_form_fixture.h"

namespace crv::testing {
namespace {

// The text a caption shows: "&&" draws "&", a single "&" underlines (and
// drops) itself before the next letter.
QString ShownText(const QString& caption) {
  QString shown;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

TEST(NameAsCaption, ShowsTheNameAsWrittenWithoutAMnemonic) {
  for (const QString name : {"ROSSI & BIANCHI SRL", "&&&", "B&B", "A&", "ROSSI SRL", ""}) {
    const QString caption = NameAsCaption(name);
    EXPECT_EQ(ShownText(caption), name) << name.toStdString();
    EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << name.toStdString();
  }
}

TEST_F(MainFormTest, ANameWithAnAmpersandShowsAsWrittenInTheTabAndTheRecentMenu) {
  const QString name = QStringLiteral("ROSSI & BIANCHI SRL");
  MainServices().RecentCompanies = [name] {
    return QList<RecentCompany>{{"0002", "VERDI SPA", QDateTime(QDate(2011, 5, 1), QTime(10, 0))},
                                {"0001", name, QDateTime(QDate(2011, 5, 1), QTime(9, 0))}};
  };
  const QString savedName = CurrentCompanyName, savedCode = CurrentCompanyCode;
  CurrentCompanyName = name;
  CurrentCompanyCode = QStringLiteral("R&B");
  Open();
  form->RefreshStatusPanels();
  const QString tab = form->AdvToolBarMenu->tabText(0);
  EXPECT_EQ(ShownText(tab), "Ditta corrente: " + name);
  EXPECT_TRUE(QKeySequence::mnemonic(tab).isEmpty());
  EXPECT_EQ(ShownText(form->BSELDITTACOD->text()), "R&B");

  // The rapid menu's recently used companies (the first row, the current
  // company, is left out).
  auto* rapid = form->findChild<QMenu*>("AdvRapid");
  auto* recent = form->findChild<QMenu*>("AdvRapidRecent");
  ASSERT_TRUE(rapid && recent);
  emit rapid->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 1);
  EXPECT_EQ(ShownText(recent->actions().first()->text()), name);
  CurrentCompanyName = savedName;
  CurrentCompanyCode = savedCode;
}

}  // namespace
}  // namespace crv::testing
