#pragma once
#include <QString>
#include <exception>
#include <functional>

#include "common/outcome.h"

namespace crv {

// The one error type of the dataset layer: carries the message shown to the
// operator and the kind of the failure. Every dataset (table, query,
// in-memory) raises it.
class EDatabaseError : public std::exception {
 public:
  explicit EDatabaseError(QString message, FailureKind kind = FailureKind::Other)
      : message_(std::move(message)), utf8_(message_.toUtf8()), kind_(kind) {}
  const QString& Message() const { return message_; }
  FailureKind Kind() const { return kind_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
  FailureKind kind_;
};

// The silent abort. An event handler throws it to veto a dataset step; the
// dataset undoes the step and lets it travel on to the caller. The code that
// answers an operator action (a slot, an event handler of a widget) catches
// it and does nothing more: see RunGuarded of the window framework.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();
[[noreturn]] void DatabaseError(const QString& message);
[[noreturn]] void DatabaseError(const FailureText& reason);

// The refusal of an empty required field, naming it (when it has a name):
// the forms' fields, the grids' cells and the datasets' own check say it alike.
QString RequiredFieldMessage(const QString& name);
// The refusal of a text longer than its column: never cut, the operator
// mends it (the datasets' fields and the forms' fields say it alike).
QString TextTooLongMessage(const QString& name, int size);

// The text an exception shows the operator: an EDatabaseError's message,
// another exception's what(); empty for the silent EAbort.
QString ExceptionText(const std::exception& error);
// The same as a failure, with the kind an EDatabaseError carries.
FailureText ExceptionFailure(const std::exception& error);

// The application's exception handler: it receives an exception raised by
// an event handler that no caller can receive (a filter handler runs inside
// navigation). The window framework installs one that shows the error box;
// without one the text goes to the log.
using ExceptionHandler = std::function<void(const std::exception& error)>;
void InstallExceptionHandler(ExceptionHandler handler);
void HandleException(const std::exception& error);

}  // namespace crv
