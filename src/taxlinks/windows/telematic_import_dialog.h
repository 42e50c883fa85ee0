#pragma once
#include <QDialog>

#include "taxlinks/engine/telematic_import.h"
#include "taxlinks/engine/telematic_search_form.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace crv {

// " Importazione da telematico": the operator looks for the telematic
// files of a folder and picks the return to import. The form's state and
// rules are TelematicSearchForm's; the dialog only mirrors them.
class TWinDlgImpTel : public QDialog {
  Q_OBJECT
 public:
  explicit TWinDlgImpTel(QWidget* parent = nullptr);

  TelematicSearchForm form;

  QLineEdit* EditPath;
  QPushButton* ButtonEstrai;
  QLineEdit *EditCODFISC, *EditDIC, *EditANNO, *EditFILETELEM, *EditPOS;
  QCheckBox *CheckOTTIMA, *CheckSUBDIR, *CheckSVUOTA;
  QListWidget* ListDIC;
  QPushButton *ButtonELABORA, *ButtonANNULLA;

  // Shows the keys of the return wanted (the edits read them) and runs the
  // dialog; true on "&Elabora".
  bool Execute(const QString& taxCode, const QString& model, const QString& yy);

  void FormShow();
  void FormClose();
  void ButtonESTRAIClick();
  void ListDICClick();
  void EditFILETELEMChange();

 protected:
  void done(int result) override;

 private:
  void ReadControls();
  void ShowForm();
};

// The dialog as the chooser of the telematic import: shown modal, its
// choice handed back.
bool ChooseTelematicReturn(const QString& taxCode, const QString& model, const QString& yy, TelematicChoice* choice);

}  // namespace crv
