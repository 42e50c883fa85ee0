/*
 * Takes a finished transfer package to the destination the operator picks, by copying it into a
 * folder or attaching it to a mail. Each destination leaves its result in one Outcome, and a
 * failure is reported in a single place after the switch. False therefore covers both an operator
 * who gave up and a delivery that failed.
 */
#include "exchange/windows/transfer_sending.h"

#include <QFileInfo>
#include <QLineEdit>

#include "common/folders.h"
#include "common/outcome.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/windows/transfer_dialogs.h"
#include "framework/operator_boxes.h"
#include "platform/drive_paths.h"
#include "printing/windows/mail_form.h"

namespace crv {

// The checked package goes where the operator says; a failed copy can be
// repeated from the consultation of the transfers.
bool SendTrasfFile(const QString& package, const QString& operatorFolder, QWidget* parent) {
  // The dialog is given the database's name, not the archive's: "/out/T-01.zip" gives
  // "/out/T-01.mdb". Only the last suffix is replaced, so earlier dots in the name stay.
  const QString database = QFileInfo(package).path() + QLatin1Char('/') + QFileInfo(package).completeBaseName() +
                           QStringLiteral(".mdb");
  TWinSelDisco dialog(QFileInfo(database).fileName(), operatorFolder, parent);
  if (dialog.exec() != QDialog::Accepted || !dialog.Confirmed) {
    ShowErrorBox(QStringLiteral("Compressione del file ") + database + QStringLiteral(" non riuscita!"));
    return false;
  }
  Outcome sent = Outcome::Success();
  switch (dialog.Chosen()) {
    case TWinSelDisco::Diskette: {
      // Declining leaves without an error box, as no copy has been tried.
      if (!AskConfirmation(QStringLiteral("Inserire il dischetto in A: e confermare"))) return false;
      QString refusal;
      const QString folder = MapDrivePath(QStringLiteral("A:\\"), InstallationSettingsFile(), &refusal);
      // An empty folder means that A: could not be mapped; refusal then holds the reason shown
      // below.
      sent = folder.isEmpty() ? Outcome::Failure(refusal) : CopyTransferPackage(package, folder);
      break;
    }
    case TWinSelDisco::Folder:
      sent = CopyTransferPackage(package, MapDrivePath(dialog.PERCORSO->text(), InstallationSettingsFile()));
      break;
    case TWinSelDisco::Email: {
      TWinFormEmail mail(parent);
      TMailRequest request;
      request.recipient = dialog.EMAIL->text();
      request.subject = QStringLiteral("Invio file trasferimento dati");
      request.attachment = package;
      if (!mail.Execute(request)) sent = Outcome::Failure(QStringLiteral("Invio del messaggio non riuscito"));
      break;
    }
    default:
      return false;  // confirmed without a choice: nothing is sent
  }
  // Copies and mail meet here, so the advice on sending again follows whatever reason the
  // destination gave.
  if (!sent) {
    ShowErrorBox(sent.Message() +
                 QStringLiteral("\nIl trasferimento è stato registrato e può essere inviato di nuovo dalla "
                                "consultazione dei trasferimenti (\"Copia\")."));
    return false;
  }
  return true;
}

}  // namespace crv
