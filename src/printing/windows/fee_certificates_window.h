#pragma once
// TWinSTPCOMP: the yearly certificates of the withholdings paid to each
// payee, or the list of a payee's invoices with withholding registered in
// the year, as 132-column text through the grid report.
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "printing/engine/fee_certificates.h"

namespace crv {

class TDBGrid;
class TMEditStr;
class TMRadioButton;

class TWinSTPCOMP : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 606;
  explicit TWinSTPCOMP(QWidget* parent = nullptr);
  ~TWinSTPCOMP() override;

  TMEditStr* ANNO;
  TMEditStr* SELCODFOR;
  TMEditStr* FORNITO1_DES;
  TMRadioButton* SELTIPO;
  TMemDataSet STAMPA;
  TDBGrid* ListaStampa;

  // A silent PDF instead of the print options (tests, unattended runs).
  QString PdfFileName;

  void InitDisplay() override;
  bool ConfirmNew() override;
  FeeCertificateChoice Choice() const;
  // The print of the choice; false when nothing was printed.
  bool RunPrint();
};

}  // namespace crv
