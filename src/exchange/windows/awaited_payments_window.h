#pragma once
#include <QDialog>
#include <QList>

#include "exchange/engine/awaited_documents.h"

class QPushButton;
class QTableWidget;

namespace crv {

class CompanyContext;

// " Pagamenti in attesa": the documents of a sender that received
// payments (or VAT documents) name and that never arrived
// (awaited_documents.h), each with what waits on it. The operator removes
// the payments that wait on the chosen one ("Elimina pagamenti"), which
// stay with the sender.
class TWinPagAttesa : public QDialog {
  Q_OBJECT
 public:
  explicit TWinPagAttesa(CompanyContext& company, QWidget* parent = nullptr);

  // The list read again; false, with the reason shown, when it cannot be.
  bool FillList();
  void BELIMINAClick();

  QTableWidget* Lista;
  QPushButton *BELIMINA, *BCANCEL;
  QList<AwaitedDocument> Listed;

 private:
  CompanyContext& company_;
};

// What waits on an awaited document, as the list shows it.
QString AwaitedDocumentWaiting(const AwaitedDocument& d);

}  // namespace crv
