/*
 * Raises the dataset layer's exceptions and turns caught ones back into text or a FailureText.
 * HandleException passes an exception to the installed handler, or logs its text when there is
 * none. The handler is shared by the whole process and is read and replaced without a lock.
 */
#include "data/db_errors.h"

#include <QDebug>

namespace crv {

namespace {
// Built on first use, so installing a handler during static initialization works too.
ExceptionHandler& InstalledHandler() {
  static ExceptionHandler handler;
  return handler;
}
}  // namespace

void Abort() { throw EAbort(); }

void DatabaseError(const QString& message) { throw EDatabaseError(message); }

void DatabaseError(const FailureText& reason) {
  // An empty reason is raised as Other, whatever kind it reports.
  throw EDatabaseError(reason, reason.isEmpty() ? FailureKind::Other : reason.kind());
}

QString RequiredFieldMessage(const QString& name) {
  const QString refusal = QStringLiteral("Campo obbligatorio ...");
  return name.isEmpty() ? refusal : refusal + QLatin1Char('\r') + name;
}

QString TextTooLongMessage(const QString& name, int size) {
  return QStringLiteral("Il valore del campo %1 supera la lunghezza massima di %2 caratteri").arg(name).arg(size);
}

QString ExceptionText(const std::exception& error) {
  // The empty text is what keeps HandleException from logging a silent abort.
  if (dynamic_cast<const EAbort*>(&error)) return QString();
  if (auto db = dynamic_cast<const EDatabaseError*>(&error)) return db->Message();
  return QString::fromUtf8(error.what());
}

FailureText ExceptionFailure(const std::exception& error) {
  const auto* db = dynamic_cast<const EDatabaseError*>(&error);
  return FailureText(db ? db->Kind() : FailureKind::Other, ExceptionText(error));
}

void InstallExceptionHandler(ExceptionHandler handler) { InstalledHandler() = std::move(handler); }

void HandleException(const std::exception& error) {
  if (InstalledHandler()) {
    InstalledHandler()(error);
    return;
  }
  const QString text = ExceptionText(error);
  if (!text.isEmpty()) qWarning().noquote() << text;
}

}  // namespace crv
