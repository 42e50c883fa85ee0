#pragma once
// TWinConsultaStampe (" Consulta documenti"): the documents of one folder
// (the tax-return package's printed returns of the company), sorted, opened
// or printed from their context menu.
#include <QDialog>
#include <functional>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTableView;

namespace crv {

class TWinConsultaStampe : public QDialog {
  Q_OBJECT
 public:
  explicit TWinConsultaStampe(QWidget* parent = nullptr);

  // Lists the folder and shows the window modally.
  void Execute(const QString& folder);
  // Lists the folder without showing the window.
  void Load(const QString& folder);
  // The files listed, in the order shown.
  QStringList ListedFiles() const;
  void OpenFile(const QString& path);
  void PrintFile(const QString& path);

  // Replaceable by tests: the print options (false: cancelled).
  std::function<bool()> AskPrintOptions;

  QTableView* ListaDoc;
  QLabel* HINT;
  QPushButton *BOPENPATH, *BOK, *BCANCEL;

 private:
  void ShowContextMenu(const QPoint& at);
  QFileSystemModel* model_;
  QString folder_;
};

}  // namespace crv
