#pragma once
#include <QDialog>
#include <QList>

#include "exchange/engine/kept_deletions.h"

class QPushButton;
class QTableWidget;

namespace crv {

class CompanyContext;

// " Cancellazioni ricevute sospese": the documents a sender deleted that
// the imports kept here (kept_deletions.h), each with its reason. The
// operator removes one once what kept it is gone ("Elimina documento"),
// or keeps the document and takes the deletion off the list ("Mantieni
// documento").
class TWinCancSosp : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 706;
  explicit TWinCancSosp(CompanyContext& company, QWidget* parent = nullptr);

  // The list read again; false, with the reason shown, when it cannot be.
  bool FillList();
  void BELIMINAClick();
  void BMANTIENIClick();

  QTableWidget* Lista;
  QPushButton *BELIMINA, *BMANTIENI, *BCANCEL;
  QList<KeptDeletion> Listed;

 private:
  CompanyContext& company_;
};

// The document a kept deletion names, as the list shows it.
QString KeptDeletionDocument(const KeptDeletion& k);

}  // namespace crv
