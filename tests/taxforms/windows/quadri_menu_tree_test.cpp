/*
 * Writes a small menu file into a temporary folder, reads it back through the menu object and
 * checks the tree widget that displays it. The tree is attached to the menu before the menu is
 * opened and follows it from then on: opening fills it, a status change updates the node
 * concerned, and closing empties it.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/quadri_menu.h"
#include "taxforms/support/quadro_fixture.h"
#include "taxforms/windows/quadri_menu_tree.h"

namespace crv {
namespace {

// A menu of model F24 2011 written by the menu writer, shown as a tree.
TEST(QuadriMenuTree, NodesFollowTheLevelsAndTheStatuses) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("FISCALI");
  TConfPCode conf(test::EnvironmentIn(dir.path()));
  conf.SetAnnoFisc("2011");
  conf.SetModName("F24");
  conf.SetCodDitta("0001");
  ASSERT_TRUE(conf.EnsureFolders());
  const auto item = [](int level, const QString& quadro, int index, const QString& caption) {
    TQuadriMnuItem i;
    i.level = level;
    i.folderWord = "BINMOD";
    i.quadro = quadro;
    i.statusIndex = index;
    i.caption = caption;
    return i;
  };
  ASSERT_TRUE(WriteMenuFile(conf.GetBinModPath() + "/F24.MNU", "Modello F24",
                            {item(1, "", 0, "Deleghe"), item(2, "F24", 1, "Modello F24"),
                             item(2, "F24AUTO", 2, "Modello F24 auto"), item(1, "", 0, "Altro")}));
  TQuadriMnu menu(&conf);
  menu.CurrentMnu = "F24";
  menu.CurrentFileStatus = "F24";
  TQuadriMnuTree tree(menu);
  menu.OpenMnu(false);
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  QTreeWidgetItem* deleghe = tree.topLevelItem(0);
  EXPECT_EQ(deleghe->text(0), QStringLiteral("Deleghe"));
  ASSERT_EQ(deleghe->childCount(), 2);
  EXPECT_EQ(deleghe->child(1)->text(0), QStringLiteral("Modello F24 auto"));
  // Nodes are numbered from 0 in file order, children included: Deleghe is 0, so entry 1 is its
  // first child and Altro would be 3.
  EXPECT_EQ(tree.NodeOf(1), deleghe->child(0));
  EXPECT_EQ(tree.NodeOf(1)->data(0, Qt::UserRole).toInt(), 0);

  ASSERT_TRUE(menu.SetQuadroStatus("F24", 2, 0));
  EXPECT_EQ(tree.NodeOf(1)->data(0, Qt::UserRole).toInt(), 2);
  // The picture number is one above the status, so status 2 shows Image(3). The pixels are
  // compared because QIcon has no equality operator.
  EXPECT_EQ(tree.NodeOf(1)->icon(0).pixmap(16).toImage(), TQuadriMnuTree::Image(3).pixmap(16).toImage());
  menu.CloseMnu();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}

}  // namespace
}  // namespace crv
