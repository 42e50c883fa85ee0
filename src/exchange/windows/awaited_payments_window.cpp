/*
 * Shows the documents still awaited from a sender and lets the operator delete the payments that
 * wait on one. The constructor lays out the dialog and fills it at once; each fill reads the
 * awaited documents into Listed and writes one table row per entry in the same order. A deletion
 * starts from the entry chosen in that list, is confirmed, goes through the engine and ends in a
 * new fill, so table and Listed stay in step.
 */
#include "exchange/windows/awaited_payments_window.h"

#include <QPushButton>
#include <QTableWidget>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/formats.h"
#include "exchange/windows/list_dialog_parts.h"
#include "framework/operator_boxes.h"

namespace crv {

QString AwaitedDocumentWaiting(const AwaitedDocument& d) {
  QStringList parts;
  for (const AwaitingPayment& p : d.payments)
    parts << QStringLiteral("%1 del %2 %3 (%4)")
                 .arg(p.DESMOV.isEmpty() ? QStringLiteral("Pagamento") : p.DESMOV, DateToDMYText(p.DATREG),
                      FormatNumberText(p.settled.ToDouble(), 2, true))
                 .arg(p.entry);
  // VAT links follow the payments: with no payments and links 12 and 15 the text is "documento iva
  // collegato (12); documento iva collegato (15)".
  for (const qint64 id : d.vatLinks) parts << QStringLiteral("documento iva collegato (%1)").arg(id);
  return parts.join(QStringLiteral("; "));
}

TWinPagAttesa::TWinPagAttesa(CompanyContext& company, QWidget* parent) : QDialog(parent), company_(company) {
  setObjectName("WinPagAttesa");
  setWindowTitle(QStringLiteral(" Pagamenti in attesa"));
  const ListDialogParts parts = LayOutListDialog(
      this,
      QStringLiteral("Documenti del trasmittente non ancora ricevuti, con quanto li attende in questa sede"),
      {QStringLiteral("Sede"), QStringLiteral("Documento atteso"), QStringLiteral("Rif. interno"),
       QStringLiteral("In attesa")},
      {{"BELIMINA", QStringLiteral("Elimina pagamenti"),
        QStringLiteral("Elimina in questa sede i pagamenti che attendono il documento"), [this] { BELIMINAClick(); }}});
  Lista = parts.list;
  BELIMINA = parts.actions[0];
  BCANCEL = parts.exit;
  resize(900, 380);
  FillList();
}

bool TWinPagAttesa::FillList() {
  const Outcome read = ReadAwaitedDocuments(company_.Connection(), &Listed);
  if (!read) {
    // A failed read may not leave entries behind: the table is then emptied and the delete button
    // disabled below.
    Listed.clear();
    ShowErrorBox(read);
  }
  QList<QStringList> rows;
  for (const AwaitedDocument& d : Listed)
    rows << QStringList{d.sender, QString::number(d.theirs), QString::number(d.id), AwaitedDocumentWaiting(d)};
  FillListTable(Lista, rows);
  BELIMINA->setEnabled(!Listed.isEmpty());
  return bool(read);
}

void TWinPagAttesa::BELIMINAClick() {
  const AwaitedDocument* chosen = ChosenListed(Lista, Listed);
  if (!chosen) return;
  // Copied because chosen points into Listed, whose entries the next FillList replaces.
  const AwaitedDocument d = *chosen;
  // A document that only VAT documents wait on has no payment to delete, so it stops before the
  // confirmation.
  if (d.payments.isEmpty()) {
    ShowErrorBox(QStringLiteral("Nessun pagamento attende il documento %1: lo attendono documenti iva").arg(d.theirs));
    return;
  }
  if (!AskConfirmation(
          QStringLiteral("Eliminare in questa sede i pagamenti che attendono il documento %1 della sede %2? "
                         "Il trasmittente li conserva.")
              .arg(d.theirs)
              .arg(d.sender)))
    return;
  QStringList told;
  ShowActionOutcome(ClearAwaitedPayments(company_, d.sender, d.theirs, &told), told);
  FillList();
}

}  // namespace crv
