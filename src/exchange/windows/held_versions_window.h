#pragma once
#include <QDialog>
#include <QList>

#include "exchange/engine/transfer_conflicts.h"

class QPushButton;
class QTableWidget;

namespace crv {

class CompanyContext;

// " Documenti variati in entrambe le sedi": the documents changed here and
// at the sender between two packages (or deleted here), each with the
// version here and the version received beside it (transfer_conflicts.h).
// The operator chooses which stands: "Mantieni versione di questa sede" or
// "Applica versione ricevuta"; either travels back with the next export.
class TWinVariati : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 707;
  explicit TWinVariati(CompanyContext& company, QWidget* parent = nullptr);

  // The list read again; false, with the reason shown, when it cannot be.
  bool FillList();
  void BQUESTAClick();
  void BRICEVUTAClick();

  QTableWidget* Lista;
  QPushButton *BQUESTA, *BRICEVUTA, *BCANCEL;
  QList<HeldVersion> Listed;

 private:
  CompanyContext& company_;
};

}  // namespace crv
