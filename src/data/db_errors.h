#pragma once
#include <QString>
#include <exception>

namespace crv {

// The one error type of the dataset layer: carries the message shown to the
// operator. Every dataset (table, query, in-memory) raises it.
class EDatabaseError : public std::exception {
 public:
  explicit EDatabaseError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// The silent abort. An event handler throws it to veto a dataset step; the
// dataset undoes the step and lets it travel on to the caller. The code that
// answers an operator action (a slot, an event handler of a widget) catches
// it and does nothing more: see RunGuarded.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();
[[noreturn]] void DatabaseError(const QString& message);

// Runs an operator action at a widget boundary: EAbort ends it silently, an
// EDatabaseError (or any std::exception) is shown through the error box.
// Returns false when the action ended with an exception.
template <class F>
bool RunGuarded(F&& action);

// Shows an exception message the way the application's handler does.
void ShowException(const std::exception& error);

template <class F>
bool RunGuarded(F&& action) {
  try {
    action();
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& e) {
    ShowException(e);
    return false;
  }
}

}  // namespace crv
