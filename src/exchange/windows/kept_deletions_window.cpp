/*
 * Shows the deletions received but not carried out and lets the operator settle them one at a
 * time, either removing the document here or dismissing the deletion. Listed and the table keep
 * the same order, which is how the selected row leads back to its record. After each confirmed
 * action the list is read again from the company's connection.
 */
#include "exchange/windows/kept_deletions_window.h"

#include <QPushButton>
#include <QTableWidget>

#include "books/company_context.h"
#include "common/dates.h"
#include "exchange/windows/list_dialog_parts.h"
#include "framework/operator_boxes.h"

namespace crv {

// Any table other than MOVIVA is named as an accounting movement. For MOVIVA with NRDOC 12 and
// here 340 the text is "Documento iva n. 12 (id 340)"; with an empty NRDOC it is "Documento iva
// (id 340)".
QString KeptDeletionDocument(const KeptDeletion& k) {
  if (k.table == QLatin1String("MOVIVA"))
    return k.NRDOC.isEmpty() ? QStringLiteral("Documento iva (id %1)").arg(k.here)
                             : QStringLiteral("Documento iva n. %1 (id %2)").arg(k.NRDOC).arg(k.here);
  return QStringLiteral("Movimento contabile (id %1)").arg(k.here);
}

TWinCancSosp::TWinCancSosp(CompanyContext& company, QWidget* parent) : QDialog(parent), company_(company) {
  setObjectName("WinCancSosp");
  setWindowTitle(QStringLiteral(" Cancellazioni ricevute sospese"));
  const ListDialogParts parts = LayOutListDialog(
      this, QStringLiteral("Documenti cancellati dal trasmittente e non eliminati in questa sede"),
      {QStringLiteral("Sede"), QStringLiteral("Documento"), QStringLiteral("Data reg."), QStringLiteral("Descrizione"),
       QStringLiteral("Motivo"), QStringLiteral("Ricevuta con")},
      {{"BELIMINA", QStringLiteral("Elimina documento"),
        QStringLiteral("Elimina il documento come ha fatto il trasmittente"), [this] { BELIMINAClick(); }},
       {"BMANTIENI", QStringLiteral("Mantieni documento"),
        QStringLiteral("Mantiene il documento e toglie la cancellazione dall'elenco"), [this] { BMANTIENIClick(); }}});
  Lista = parts.list;
  // Buttons are returned in the order of the actions above, so reordering those entries means
  // changing these indexes.
  BELIMINA = parts.actions[0];
  BMANTIENI = parts.actions[1];
  BCANCEL = parts.exit;
  resize(900, 380);
  FillList();
}

bool TWinCancSosp::FillList() {
  const Outcome read = ReadKeptDeletions(company_.Connection(), &Listed);
  if (!read) {
    // After a failed read nothing partial is kept: the empty Listed gives an empty table and
    // disables both buttons below.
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

// The document is identified to the engine by the sender and the sender's own id, theirs; here
// serves for the text the operator reads.
void TWinCancSosp::BELIMINAClick() {
  const KeptDeletion* k = ChosenListed(Lista, Listed);
  if (!k) return;
  if (!AskConfirmation(KeptDeletionDocument(*k) + QStringLiteral(" cancellato dal trasmittente: eliminarlo anche in "
                                                                  "questa sede?")))
    return;
  QStringList told;
  ShowActionOutcome(RemoveKeptDeletion(company_, k->sender, k->theirs, &told), told);
  // From here k is no longer valid, since Listed is filled anew.
  FillList();
}

void TWinCancSosp::BMANTIENIClick() {
  const KeptDeletion* k = ChosenListed(Lista, Listed);
  if (!k) return;
  if (!AskConfirmation(KeptDeletionDocument(*k) + QStringLiteral(" resta in questa sede e la cancellazione ricevuta "
                                                                  "esce dall'elenco: confermare?")))
    return;
  // Only a failure is reported; on success the row's disappearance from the reread list is the
  // sign that it worked.
  if (const Outcome r = DismissKeptDeletion(company_, k->sender, k->theirs); !r) ShowErrorBox(r);
  FillList();
}

}  // namespace crv
