// The documentation viewer: the folder tree and the chosen folder's
// documents of a small temporary tree, the open and print requests handed
// to the system, and the folder of a year found without regard to case.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "entry/windows/documentation_viewer.h"
#include "common/appexec_launcher.h"

namespace crv {
namespace {

void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The names a view shows under its root, once the model has read as many
// as expected (it reads folders on a thread of its own) and, where the view
// sorts, once its delayed sort has run.
QStringList Names(QTreeView* view, int expected, bool sorted = false) {
  auto* model = static_cast<QFileSystemModel*>(view->model());
  const auto read = [&] {
    QStringList names;
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
      names << model->fileName(model->index(r, 0, view->rootIndex()));
    return names;
  };
  const auto ready = [&](const QStringList& names) {
    if (names.size() < expected) return false;
    QStringList inOrder = names;
    inOrder.sort();
    return !sorted || names == inOrder;
  };
  QDeadlineTimer deadline(10000);
  QStringList names = read();
  while (!ready(names) && !deadline.hasExpired()) {
    QTest::qWait(10);
    names = read();
  }
  return names;
}

TEST(DocumentationViewer, ShowsTheFoldersAndTheChosenFoldersDocumentsAndHandsThemToTheSystem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.filePath("STA");
  ASSERT_TRUE(QDir().mkpath(root + "/NOMENCLATURE/VECCHIE"));
  ASSERT_TRUE(QDir().mkpath(root + "/SERVIZI"));
  Touch(root + "/NOMENCLATURE/capitoli.pdf");
  Touch(root + "/NOMENCLATURE/altre.txt");
  Touch(root + "/leggimi.txt");
  RecordingLauncher launcher;
  TWinViewDoc viewer;
  QStringList folders, documents;
  QString title;
  QTimer::singleShot(0, &viewer, [&] {
    title = viewer.LAB_TITLE->text();
    folders = Names(viewer.ShellTreeView, 2);
    viewer.ChooseFolder(root + "/NOMENCLATURE");
    documents = Names(viewer.ShellList, 2, /*sorted=*/true);
    viewer.OpenDocument(root + "/NOMENCLATURE/capitoli.pdf");
    viewer.PrintDocument(root + "/NOMENCLATURE/altre.txt");
    viewer.close();  // the system menu's close
  });
  EXPECT_FALSE(viewer.ShowFolder(root, "2011"));
  EXPECT_EQ(title, " Documentazione in linea anno fiscale: 2011 ");
  folders.sort();
  EXPECT_EQ(folders, QStringList({"NOMENCLATURE", "SERVIZI"})) << "folders only, the root not shown";
  EXPECT_EQ(documents, QStringList({"altre.txt", "capitoli.pdf"})) << "documents only, sorted";
  ASSERT_EQ(launcher.opened.size(), 1);
  EXPECT_EQ(launcher.opened[0].toLocalFile(), root + "/NOMENCLATURE/capitoli.pdf");
  ASSERT_EQ(launcher.requests.size(), 1);
  EXPECT_EQ(launcher.requests[0].program, "lp");
  EXPECT_EQ(launcher.requests[0].arguments, QStringList{root + "/NOMENCLATURE/altre.txt"});
  EXPECT_EQ(viewer.ShellTreeView->model(), nullptr) << "closed, the form shows nothing";
}

TEST(DocumentationViewer, TheYearsFolderIsFoundWhateverItsCase) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.filePath("Fiscali/fisc2011/Documenti/sta")));
  EXPECT_EQ(DocumentationFolder(dir.path(), "2011"),
            QDir::toNativeSeparators(dir.filePath("Fiscali/fisc2011/Documenti/sta")));
  EXPECT_EQ(DocumentationFolder(dir.path(), "2012"),
            QDir::toNativeSeparators(dir.filePath("Fiscali/FISC2012/DOCUMENTI/STA")))
      << "a missing folder keeps the spelling of what is there";
}

}  // namespace
}  // namespace crv
