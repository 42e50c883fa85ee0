#include "exchange/windows/held_versions_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "common/dates.h"
#include "exchange/windows/list_dialog_parts.h"
#include "framework/operator_boxes.h"

namespace crv {

TWinVariati::TWinVariati(CompanyContext& company, QWidget* parent) : QDialog(parent), company_(company) {
  setObjectName("WinVariati");
  setWindowTitle(QStringLiteral(" Documenti variati in entrambe le sedi"));
  auto* box = new QVBoxLayout(this);
  box->addWidget(new QLabel(QStringLiteral("Documenti variati in questa sede e dal trasmittente tra due "
                                           "trasferimenti: scegliere quale versione resta"),
                            this));
  Lista = MakeListTable(this, {QStringLiteral("Sede"), QStringLiteral("Documento"), QStringLiteral("In questa sede"),
                                QStringLiteral("Ricevuto"), QStringLiteral("Motivo"), QStringLiteral("Ricevuto con")});
  box->addWidget(Lista, 1);
  auto* row = new QHBoxLayout;
  BQUESTA = new QPushButton(QStringLiteral("Mantieni versione di questa sede"), this);
  BQUESTA->setObjectName("BQUESTA");
  BQUESTA->setToolTip(QStringLiteral("Il documento resta com'è in questa sede e torna al trasmittente"));
  BRICEVUTA = new QPushButton(QStringLiteral("Applica versione ricevuta"), this);
  BRICEVUTA->setObjectName("BRICEVUTA");
  BRICEVUTA->setToolTip(QStringLiteral("Il documento prende la versione ricevuta, che torna al trasmittente"));
  BCANCEL = new QPushButton(QStringLiteral("esci"), this);
  BCANCEL->setObjectName("BCANCEL");
  BCANCEL->setToolTip(QStringLiteral("Esci [ESC]"));
  row->addWidget(BQUESTA);
  row->addWidget(BRICEVUTA);
  row->addStretch(1);
  row->addWidget(BCANCEL);
  box->addLayout(row);
  connect(BQUESTA, &QPushButton::clicked, this, [this] { BQUESTAClick(); });
  connect(BRICEVUTA, &QPushButton::clicked, this, [this] { BRICEVUTAClick(); });
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  resize(1000, 380);
  FillList();
}

bool TWinVariati::FillList() {
  Outcome read = ReadHeldVersions(company_.Connection(), &Listed);
  QList<QStringList> rows;
  for (const HeldVersion& h : Listed) {
    QString here, received;
    if (read) read = DescribeBothVersions(company_.Connection(), h, &here, &received);
    rows << QStringList{h.sender, HeldVersionName(h), here, received, h.reason, h.package};
  }
  if (!read) {
    Listed.clear();
    rows.clear();
    ShowErrorBox(read);
  }
  FillListTable(Lista, rows);
  BQUESTA->setEnabled(!Listed.isEmpty());
  BRICEVUTA->setEnabled(!Listed.isEmpty());
  return bool(read);
}

const HeldVersion* TWinVariati::Current() const {
  const int r = Lista->currentRow();
  return r >= 0 && r < Listed.size() ? &Listed[r] : nullptr;
}

void TWinVariati::BQUESTAClick() {
  const HeldVersion* h = Current();
  if (!h) return;
  if (!AskConfirmation(HeldVersionName(*h) + QStringLiteral(": resta la versione di questa sede, che sarà inviata al "
                                                             "trasmittente con la prossima esportazione. Confermare?")))
    return;
  if (const Outcome r = KeepVersionHere(company_, h->sender, h->theirs); !r) ShowErrorBox(r);
  FillList();
}

void TWinVariati::BRICEVUTAClick() {
  const HeldVersion* h = Current();
  if (!h) return;
  if (!AskConfirmation(HeldVersionName(*h) + QStringLiteral(": si applica la versione ricevuta al posto di quella di "
                                                             "questa sede. Confermare?")))
    return;
  QStringList told;
  const Outcome r = TakeReceivedVersion(company_, h->sender, h->theirs, &told);
  if (!r)
    ShowErrorBox(r);
  else if (!told.isEmpty())
    ShowErrorBox(told.join(QLatin1Char('\n')), 1);
  FillList();
}

}  // namespace crv
