#pragma once
#include <QString>

#include <utility>

namespace crv {

// What an engine routine returns: success, or the failure with the Italian
// text the window shows to the operator. Engines never open a box.
class [[nodiscard]] Outcome {
 public:
  static Outcome Success() { return Outcome(true, {}); }
  static Outcome Failure(QString message) { return Outcome(false, std::move(message)); }
  // A failure whose text is the reason reported by a lower layer, or the
  // given fallback when that reason is empty.
  static Outcome FailureOr(const QString& reason, const QString& fallback) {
    return Failure(reason.isEmpty() ? fallback : reason);
  }

  bool Ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const QString& Message() const { return message_; }

 private:
  Outcome(bool ok, QString message) : ok_(ok), message_(std::move(message)) {}
  bool ok_;
  QString message_;
};

}  // namespace crv
