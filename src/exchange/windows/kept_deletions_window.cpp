#include "exchange/windows/kept_deletions_window.h"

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

QString KeptDeletionDocument(const KeptDeletion& k) {
  if (k.table == QLatin1String("MOVIVA"))
    return k.NRDOC.isEmpty() ? QStringLiteral("Documento iva (id %1)").arg(k.id)
                             : QStringLiteral("Documento iva n. %1 (id %2)").arg(k.NRDOC).arg(k.id);
  return QStringLiteral("Movimento contabile (id %1)").arg(k.id);
}

TWinCancSosp::TWinCancSosp(CompanyContext& company, QWidget* parent) : QDialog(parent), company_(company) {
  setObjectName("WinCancSosp");
  setWindowTitle(QStringLiteral(" Cancellazioni ricevute sospese"));
  auto* box = new QVBoxLayout(this);
  box->addWidget(new QLabel(QStringLiteral("Documenti cancellati dal trasmittente e non eliminati in questa sede"), this));
  Lista = MakeListTable(this, {QStringLiteral("Sede"), QStringLiteral("Documento"), QStringLiteral("Data reg."),
                                QStringLiteral("Descrizione"), QStringLiteral("Motivo"), QStringLiteral("Ricevuta con")});
  box->addWidget(Lista, 1);
  auto* row = new QHBoxLayout;
  BELIMINA = new QPushButton(QStringLiteral("Elimina documento"), this);
  BELIMINA->setObjectName("BELIMINA");
  BELIMINA->setToolTip(QStringLiteral("Elimina il documento come ha fatto il trasmittente"));
  BMANTIENI = new QPushButton(QStringLiteral("Mantieni documento"), this);
  BMANTIENI->setObjectName("BMANTIENI");
  BMANTIENI->setToolTip(QStringLiteral("Mantiene il documento e toglie la cancellazione dall'elenco"));
  BCANCEL = new QPushButton(QStringLiteral("esci"), this);
  BCANCEL->setObjectName("BCANCEL");
  BCANCEL->setToolTip(QStringLiteral("Esci [ESC]"));
  row->addWidget(BELIMINA);
  row->addWidget(BMANTIENI);
  row->addStretch(1);
  row->addWidget(BCANCEL);
  box->addLayout(row);
  connect(BELIMINA, &QPushButton::clicked, this, [this] { BELIMINAClick(); });
  connect(BMANTIENI, &QPushButton::clicked, this, [this] { BMANTIENIClick(); });
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 380);
  FillList();
}

bool TWinCancSosp::FillList() {
  const Outcome read = ReadKeptDeletions(company_.Connection(), &Listed);
  if (!read) {
    Listed.clear();
    ShowErrorBox(read);
  }
  QList<QStringList> rows;
  for (const KeptDeletion& k : Listed)
    rows << QStringList{k.sender, KeptDeletionDocument(k), DateToDMYText(k.DATREG), k.DES, k.reason, k.package};
  FillListTable(Lista, rows);
  BELIMINA->setEnabled(!Listed.isEmpty());
  BMANTIENI->setEnabled(!Listed.isEmpty());
  return bool(read);
}

const KeptDeletion* TWinCancSosp::Current() const {
  const int r = Lista->currentRow();
  return r >= 0 && r < Listed.size() ? &Listed[r] : nullptr;
}

void TWinCancSosp::BELIMINAClick() {
  const KeptDeletion* k = Current();
  if (!k) return;
  if (!AskConfirmation(KeptDeletionDocument(*k) + QStringLiteral(" cancellato dal trasmittente: eliminarlo anche in "
                                                                  "questa sede?")))
    return;
  QStringList told;
  const Outcome removed = RemoveKeptDeletion(company_, k->sender, k->theirs, &told);
  if (!removed) ShowErrorBox(removed);
  else if (!told.isEmpty()) ShowErrorBox(told.join(QLatin1Char('\n')), 1);
  FillList();
}

void TWinCancSosp::BMANTIENIClick() {
  const KeptDeletion* k = Current();
  if (!k) return;
  if (!AskConfirmation(KeptDeletionDocument(*k) + QStringLiteral(" resta in questa sede e la cancellazione ricevuta "
                                                                  "esce dall'elenco: confermare?")))
    return;
  if (const Outcome r = DismissKeptDeletion(company_, k->sender, k->theirs); !r) ShowErrorBox(r);
  FillList();
}

}  // namespace crv
