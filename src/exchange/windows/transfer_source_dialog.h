#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace crv {

// " Selezione percorso": the received package to import, on the diskette
// (the configured folder of A:) or in a folder remembered in sceltacq.txt.
class TWinSelDiscoAcq : public QDialog {
  Q_OBJECT
 public:
  TWinSelDiscoAcq(const QString& operatorFolder, QWidget* parent = nullptr);

  enum Choice { None = -1, Diskette = 0, Folder = 1 };
  void Choose(Choice choice);
  // Lists the "T-*.ZIP" archives of folder (letter case ignored, one
  // trailing separator dropped).
  void ListTransferArchives(const QString& folder);
  // "conf.": the selected archive (empty when none); a folder is
  // remembered.
  void BOKClick();
  QStringList Listed() const;

  QRadioButton *SCELTA_DISK, *SCELTA_PATH;
  QLineEdit* PERCORSO;
  QListWidget* BoxListaDitte;
  QPushButton *BOK, *BCANCEL;
  bool Confirmed = false;
  QString ChosenPath;

 private:
  QString operatorFolder_;
  Choice choice_ = None;
};

// The archives a folder holds, full paths in the file system's order.
QStringList FindTransferArchives(const QString& folder);

}  // namespace crv
