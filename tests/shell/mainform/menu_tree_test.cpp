// The main menu as the operator meets it: every caption, key, procedure,
// separator and hidden entry of every menu, and what each company state
// shows and enables, compared with the tree kept in menu_tree.txt.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <iostream>

#include "books/company_values.h"
#include "main_form_fixture.h"
#include "support/source_tree.h"

namespace crv::testing {
namespace {

class MenuTree : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    companyPath = inst.AddCompany("0001", "ROSSI SRL");
    ASSERT_FALSE(companyPath.isEmpty());
    savedType = CompanyAccountingType;
    savedHistory = HistoryConsultation;
    // No services: the commands that need one stay disabled whatever other
    // tests of the process registered (the fixture puts them back).
    MainServices() = MainFormServices{};
    // Every procedure and consultation has its work, so that what an
    // entry shows depends on the menu's own rules only.
    for (int n = 200; n < 720; ++n) {
      RegisterRegister(n, "GRUPPI", "Registro");
      RegisterProcedureAction(n, [](ProcedureHost&) {});
    }
  }
  void TearDown() override {
    CompanyAccountingType = savedType;
    HistoryConsultation = savedHistory;
    MainFormTest::TearDown();
  }

  // One state of the menus: for the bar and each entry, visible (V) or
  // hidden (H), enabled (+) or not (-), the rule it was given (r0/r1) and
  // its caption where the state changed it.
  static QString StateCell(const QAction* a, const QString& firstCaption) {
    QString cell = QString(a->isVisible() ? "V" : "H") + (a->isEnabled() ? "+" : "-");
    const QVariant rule = a->property("crvRuleOn");
    if (rule.isValid()) cell += rule.toBool() ? " r1" : " r0";
    if (a->text() != firstCaption) cell += " \"" + a->text() + "\"";
    return cell;
  }

  // The fixed part of an entry: name, caption, shortcut, procedure,
  // consultation, manual, status tip.
  static QString EntryHead(const QAction* a) {
    QString line = a->objectName() + " \"" + a->text() + "\"";
    if (!a->shortcut().isEmpty()) line += " key=" + a->shortcut().toString();
    const QVariant procedure = a->property("crvProcedure");
    if (procedure.isValid()) line += " proc=" + QString::number(procedure.toInt());
    const QVariant code = a->property("crvConsultation");
    if (code.isValid()) line += " code=" + code.toString();
    const QVariant manual = a->property("crvManual");
    if (manual.isValid()) line += " manual=" + manual.toString();
    if (!a->statusTip().isEmpty()) line += " tip=" + a->statusTip();
    return line;
  }

  // The whole tree, one line a bar entry or menu entry, with one cell per
  // state taken.
  QStringList Tree(const QList<std::function<void()>>& states) {
    QList<QAction*> order;
    QStringList lines;
    for (QAction* top : form->menuBar()->actions()) {
      order << top;
      lines << "[" + top->objectName() + "] \"" + top->text() + "\"";
      const QMenu* menu = top->menu();
      if (!menu) continue;
      for (QAction* a : menu->actions()) {
        order << a;
        lines << (a->isSeparator() ? QStringLiteral("  ---") : "  " + EntryHead(a));
      }
    }
    QStringList captions;
    for (QAction* a : order) captions << a->text();
    for (const std::function<void()>& state : states) {
      state();
      for (int i = 0; i < order.size(); ++i)
        if (!order[i]->isSeparator()) lines[i] += " | " + StateCell(order[i], captions[i]);
    }
    return lines;
  }

  void OpenCompany(int type, bool openItems, bool history) {
    ASSERT_TRUE(dc->DBDitta.Open(companyPath));
    ASSERT_TRUE(dc->DBDitta.Execute(openItems ? "UPDATE PARACON SET OKPARTITE = -1" : "UPDATE PARACON SET OKPARTITE = 0"));
    CompanyAccountingType = type;
    HistoryConsultation = history;
    form->ShowCompanyMenus(true);
    form->ApplyCompanyMenus();
  }

  QString companyPath;
  int savedType = 0;
  bool savedHistory = false;
};

TEST_F(MenuTree, EveryMenuEntryStandsAsTheTreeKeepsIt) {
  Open();
  for (QAction* top : form->menuBar()->actions())
    for (QAction* a : top->menu() ? top->menu()->actions() : QList<QAction*>{})
      if (a->property("crvConsultation").isValid())
        RegisterConsultation(a->property("crvConsultation").toString(),
                             [](const ConsultationRequest&) { return ConsultationResult{}; });
  const QStringList actual = Tree({
      [this] { form->RefreshMenuAvailability(); },  // no company open, as a menu opens
      [this] { OpenCompany(0, true, false); },
      [this] { OpenCompany(1, false, false); },
      [this] { OpenCompany(3, true, false); },
      [this] { OpenCompany(2, true, true); },
      [this] {
        dc->DBDitta.Close();
        CompanyAccountingType = 1;
        HistoryConsultation = false;
        form->ShowCompanyMenus(false);
        form->ApplyCompanyMenus();
      },
  });
  QFile file(test::SourceTreePath(QStringLiteral("tests/shell/mainform/menu_tree.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  QStringList expected;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
    if (!line.isEmpty() && !line.startsWith('#')) expected << line;
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  for (int i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    const QString a = i < actual.size() ? actual[i] : QStringLiteral("(none)");
    const QString e = i < expected.size() ? expected[i] : QStringLiteral("(none)");
    EXPECT_EQ(a.toStdString(), e.toStdString()) << "line " << i + 1;
  }
  if (HasFailure()) std::cout << "The tree as it stands:\n" << actual.join('\n').toStdString() << "\n";
}

}  // namespace
}  // namespace crv::testing
