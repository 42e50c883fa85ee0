#pragma once
#include <QDialog>
#include <QPointer>

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_quadro.h"

class QLabel;
class QToolButton;

namespace crv {

class TPCodeQuadroView;

// "Anteprima": one record of a quadro as its form shows it, without input
// and without its routines; the sections and the records are paged with the
// buttons. Laid over a host control when one is given.
class TWinPCAnteprima : public QDialog {
  Q_OBJECT
 public:
  explicit TWinPCAnteprima(QWidget* parent = nullptr);
  ~TWinPCAnteprima() override;

  bool Execute(const QString& quadro, const QString& model, const QString& year, const QString& company,
               const QString& linkedCompany, int record, bool prepared = false);
  void PrepareQuadro();
  void EndPreview();

  TVirtualPath ProgramFolderKind = vPathProgram;
  int EndingRecord = 0;
  QPointer<QWidget> HostControl;
  TPCodeQuadro& Quadro() { return quadro_; }

  QLabel *Titolo_testo, *PANEL_LOGOPROC_ANTE;
  QToolButton *BANTEFIRST, *BANTEPRIOR, *BANTENEXT, *BANTELAST, *BSEZPREV, *BSEZNEXT, *BANTECLOSE;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  TConfPCode conf_;
  TPCodeQuadro quadro_;
  TPCodeQuadroView* view_ = nullptr;
  QuadroLabel title_;
  QString quadroName_;
  int record_ = 0;
  bool ended_ = true;
};

}  // namespace crv
