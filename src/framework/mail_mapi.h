#pragma once
#include <QString>
#include <QStringList>

// Hand-over of a message to the desktop's mail client, and the file picker
// of the data routines.

namespace crv {

// Hands the message with its attachment to the default mail client
// (xdg-email), which opens it ready to send. Nothing happens for an empty
// recipient. False, with the reason in error, when nothing took the
// message: no recipient, no mail client, or the client refused it.
bool SendMailByMapi(const QString& recipient, const QString& subject, const QString& body,
                    const QString& attachment, QString* error = nullptr);

// The xdg-email arguments of a message (what SendMailByMapi starts).
QStringList MailClientArguments(const QString& recipient, const QString& subject,
                                const QString& body, const QString& attachment);

// Lets the operator choose a file in folder; filter is pairs of description
// and pattern separated by "|" ("Modelli di stampa (*.sdf)|*.SDF"). Returns
// the chosen file's name without its folder (also left in fileName), or
// empty when the operator cancels.
QString PickFileName(const QString& folder, const QString& filter, QString& fileName);

// The filter in the file dialog's notation: one "description (patterns)"
// entry per pair.
QStringList FileDialogFilters(const QString& filter);

}  // namespace crv
