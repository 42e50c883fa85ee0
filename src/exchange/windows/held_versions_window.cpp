/*
 * Lists the documents held in two versions and passes the operator's choice for the selected one
 * to the exchange engine. FillList reads Listed and draws the table from it in the same order, so
 * a table row is also an index into Listed. Both actions confirm first, act on one document, then
 * read the list again.
 */
#include "exchange/windows/held_versions_window.h"

#include <QPushButton>
#include <QTableWidget>

#include "books/company_context.h"
#include "common/dates.h"
#include "exchange/windows/list_dialog_parts.h"
#include "framework/operator_boxes.h"

namespace crv {

TWinVariati::TWinVariati(CompanyContext& company, QWidget* parent) : QDialog(parent), company_(company) {
  setObjectName("WinVariati");
  setWindowTitle(QStringLiteral(" Documenti variati in entrambe le sedi"));
  const ListDialogParts parts = LayOutListDialog(
      this,
      QStringLiteral("Documenti variati in questa sede e dal trasmittente tra due trasferimenti: scegliere quale "
                     "versione resta"),
      {QStringLiteral("Sede"), QStringLiteral("Documento"), QStringLiteral("In questa sede"), QStringLiteral("Ricevuto"),
       QStringLiteral("Motivo"), QStringLiteral("Ricevuto con")},
      {{"BQUESTA", QStringLiteral("Mantieni versione di questa sede"),
        QStringLiteral("Il documento resta com'è in questa sede e torna al trasmittente"), [this] { BQUESTAClick(); }},
       {"BRICEVUTA", QStringLiteral("Applica versione ricevuta"),
        QStringLiteral("Il documento prende la versione ricevuta, che torna al trasmittente"),
        [this] { BRICEVUTAClick(); }}});
  Lista = parts.list;
  // The buttons come back in the order of the actions given above: 0 keeps this side's version, 1
  // applies the received one.
  BQUESTA = parts.actions[0];
  BRICEVUTA = parts.actions[1];
  BCANCEL = parts.exit;
  resize(1000, 380);
  // Filling comes last because it uses the table and both buttons.
  FillList();
}

// Shows all the documents or none. The first failure, in reading the list or describing one
// version pair, skips the remaining descriptions, and then both Listed and the rows are emptied so
// that they still agree.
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

void TWinVariati::BQUESTAClick() {
  // The pointer refers to an element of Listed, so it must not be used after FillList, which reads
  // that list again.
  const HeldVersion* h = ChosenListed(Lista, Listed);
  if (!h) return;
  if (!AskConfirmation(HeldVersionName(*h) + QStringLiteral(": resta la versione di questa sede, che sarà inviata al "
                                                             "trasmittente con la prossima esportazione. Confermare?")))
    return;
  if (const Outcome r = KeepVersionHere(company_, h->sender, h->theirs); !r) ShowErrorBox(r);
  // The list is reread after a failure too, so it shows what is stored now.
  FillList();
}

void TWinVariati::BRICEVUTAClick() {
  const HeldVersion* h = ChosenListed(Lista, Listed);
  if (!h) return;
  if (!AskConfirmation(HeldVersionName(*h) + QStringLiteral(": si applica la versione ricevuta al posto di quella di "
                                                             "questa sede. Confermare?")))
    return;
  QStringList told;
  // told collects what the engine has to say about the change; it is shown only when the action
  // succeeds.
  ShowActionOutcome(TakeReceivedVersion(company_, h->sender, h->theirs, &told), told);
  FillList();
}

}  // namespace crv
