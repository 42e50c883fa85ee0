#pragma once
#include <QDialog>
#include <QString>

#include "exchange/engine/transfer_parameters.h"
#include "exchange/windows/transfer_selection_fields.h"
#include "framework/window_dialog.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace crv {

// "Selezione": the period and the movements of the next transfer, proposed
// from the parameters file (the period after the last one, by its
// periodicity) and saved back to it when confirmed.
class TWinTrasfSelCont : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinTrasfSelCont(QWidget* parent = nullptr);

  // Fills the fields from the file; with a periodicity the period is
  // proposed and locked.
  void Prepare(const QString& parametersFile, const QString& programKind, int fiscalYear);
  bool ConfirmNew() override;
  // The choice confirmed (valid after ShowModal answered mrOk).
  const TRecTrasfPar& Record() const { return record_; }

  TransferSelectionFields Fields;
  QLabel* UltTrasfLabel;

 private:
  QString file_;
  TRecTrasfPar record_;
};

// "Inserimento Note ...": the note for the receiver.
class TNoteTrasfForm : public QDialog {
  Q_OBJECT
 public:
  explicit TNoteTrasfForm(QWidget* parent = nullptr, bool readOnly = false);
  QLabel* NoteLabel;
  QPlainTextEdit* NoteMemo;
  QPushButton *BOK, *BCANCEL;
};

// " Selezione percorso": where a package goes: the diskette, a folder
// (remembered in scelttra.txt) or an e-mail address.
class TWinSelDisco : public QDialog {
  Q_OBJECT
 public:
  TWinSelDisco(const QString& fileName, const QString& operatorFolder, QWidget* parent = nullptr);

  enum Choice { None = -1, Diskette = 0, Folder = 1, Email = 2 };
  Choice Chosen() const;
  void Choose(Choice choice);
  // "conf.": an e-mail address needs "@" and "."; a folder is remembered.
  void BOKClick();

  QLabel* FILEDEST_PANEL;
  QRadioButton *SCELTA_DISK, *SCELTA_PATH, *SCELTA_MAIL;
  QLineEdit *PERCORSO, *EMAIL;
  QPushButton *BOK, *BCANCEL;
  bool Confirmed = false;

 private:
  QButtonGroup* group_;
  QString operatorFolder_;
};

}  // namespace crv
