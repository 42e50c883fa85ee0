#include "exchange/windows/awaited_payments_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/formats.h"
#include "framework/operator_boxes.h"

namespace crv {

QString AwaitedDocumentWaiting(const AwaitedDocument& d) {
  QStringList parts;
  for (const AwaitingPayment& p : d.payments)
    parts << QStringLiteral("%1 del %2 %3 (%4)")
                 .arg(p.DESMOV.isEmpty() ? QStringLiteral("Pagamento") : p.DESMOV, DateToDMYText(p.DATREG),
                      FormatNumberText(p.settled.ToDouble(), 2, true))
                 .arg(p.entry);
  for (const qint64 id : d.vatLinks) parts << QStringLiteral("documento iva collegato (%1)").arg(id);
  return parts.join(QStringLiteral("; "));
}

TWinPagAttesa::TWinPagAttesa(CompanyContext& company, QWidget* parent) : QDialog(parent), company_(company) {
  setObjectName("WinPagAttesa");
  setWindowTitle(QStringLiteral(" Pagamenti in attesa"));
  auto* box = new QVBoxLayout(this);
  box->addWidget(new QLabel(QStringLiteral("Documenti del trasmittente non ancora ricevuti, con quanto li attende in "
                                           "questa sede"),
                            this));
  Lista = new QTableWidget(this);
  Lista->setObjectName("Lista");
  Lista->setColumnCount(4);
  Lista->setHorizontalHeaderLabels({QStringLiteral("Sede"), QStringLiteral("Documento atteso"),
                                    QStringLiteral("Rif. interno"), QStringLiteral("In attesa")});
  Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lista->verticalHeader()->hide();
  Lista->horizontalHeader()->setStretchLastSection(true);
  box->addWidget(Lista, 1);
  auto* row = new QHBoxLayout;
  BELIMINA = new QPushButton(QStringLiteral("Elimina pagamenti"), this);
  BELIMINA->setObjectName("BELIMINA");
  BELIMINA->setToolTip(QStringLiteral("Elimina in questa sede i pagamenti che attendono il documento"));
  BCANCEL = new QPushButton(QStringLiteral("esci"), this);
  BCANCEL->setObjectName("BCANCEL");
  BCANCEL->setToolTip(QStringLiteral("Esci [ESC]"));
  row->addWidget(BELIMINA);
  row->addStretch(1);
  row->addWidget(BCANCEL);
  box->addLayout(row);
  connect(BELIMINA, &QPushButton::clicked, this, [this] { BELIMINAClick(); });
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 380);
  FillList();
}

bool TWinPagAttesa::FillList() {
  Lista->setRowCount(0);
  const Outcome read = ReadAwaitedDocuments(company_.Connection(), &Listed);
  if (!read) {
    Listed.clear();
    ShowErrorBox(read);
  }
  Lista->setRowCount(int(Listed.size()));
  for (int r = 0; r < Listed.size(); ++r) {
    const AwaitedDocument& d = Listed[r];
    const QStringList cells = {d.sender, QString::number(d.theirs), QString::number(d.id), AwaitedDocumentWaiting(d)};
    for (int c = 0; c < cells.size(); ++c) Lista->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  if (!Listed.isEmpty()) Lista->selectRow(0);
  Lista->resizeColumnsToContents();
  BELIMINA->setEnabled(!Listed.isEmpty());
  return bool(read);
}

void TWinPagAttesa::BELIMINAClick() {
  const int r = Lista->currentRow();
  if (r < 0 || r >= Listed.size()) return;
  const AwaitedDocument d = Listed[r];
  if (d.payments.isEmpty()) {
    ShowErrorBox(QStringLiteral("Nessun pagamento attende il documento %1: lo attendono documenti iva").arg(d.theirs));
    return;
  }
  if (!AskConfirmation(QStringLiteral("Eliminare in questa sede i pagamenti che attendono il documento %1 della sede %2? "
                                      "Il trasmittente li conserva.")
                           .arg(d.theirs)
                           .arg(d.sender)))
    return;
  QStringList told;
  const Outcome cleared = ClearAwaitedPayments(company_, d.sender, d.theirs, &told);
  if (!cleared) ShowErrorBox(cleared);
  else if (!told.isEmpty()) ShowErrorBox(told.join(QLatin1Char('\n')), 1);
  FillList();
}

}  // namespace crv
