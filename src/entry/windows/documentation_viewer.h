#pragma once
#include <QDialog>
#include <QString>

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace crv {

// The folder of the reference documents of the tax package for a year
// (nomenclatures and service codes of the Intrastat lines): under the data
// root, FISCALI/FISC<year>/DOCUMENTI/STA, found without regard to letter
// case and written with the system's separators.
QString DocumentationFolder(const QString& dataRoot, const QString& year);

// "Documentazione": the folders of a documentation tree on the left, the
// documents of the chosen folder on the right; the right button opens or
// prints a document through the system.
class TWinViewDoc : public QDialog {
  Q_OBJECT
 public:
  explicit TWinViewDoc(QWidget* parent = nullptr);

  // Shows the tree under root modally; true only when closed with OK.
  bool ShowFolder(const QString& root, const QString& year);
  // Shows the folder's documents in the list.
  void ChooseFolder(const QString& folder);

  // The system's "open" action on a document, and its printing (lp).
  void OpenDocument(const QString& path);
  void PrintDocument(const QString& path);

  QLabel* LAB_TITLE;
  QTreeView* ShellTreeView;
  QTreeView* ShellList;
  QFileSystemModel* Folders;
  QFileSystemModel* Documents;

 private:
  void ShowMenu(const QPoint& at);
};

}  // namespace crv
