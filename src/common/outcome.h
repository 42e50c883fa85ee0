#pragma once
#include <QString>

#include <utility>

namespace crv {

// What went wrong, as a value: a caller that does something different for
// one kind of failure asks the kind, never the text (texts are reworded).
enum class FailureKind {
  None,         // no failure
  Other,        // a failure no caller tells apart
  Busy,         // another workstation held the company: trying again works
  NotFound,     // what was asked for is not there (a file, a record, a year)
  Refused,      // a rule refused it (the program's or the database's)
  Damaged,      // stored data that is not what it must be
  Stopped,      // the operator stopped it
  InputOutput,  // a file or the disk failed
  Changed,      // a row changed since the operator saw it: reload and repeat
  Held,         // another operator's station holds the record to change or delete it
  Printed,      // printed on an official book, whose page must keep showing it
  Consolidated, // in a VAT period already consolidated
  Closed,       // in a fiscal year closed to changes (saved, or before the current one)
};

// A refusal that tells what the record's state forbids now (changed or held
// elsewhere, printed, in a closed period) rather than a failure of the
// store: told as it is, and the operator may see the record as it is now.
inline bool IsRecordStateRefusal(FailureKind kind) {
  return kind == FailureKind::Changed || kind == FailureKind::Held || kind == FailureKind::Printed ||
         kind == FailureKind::Consolidated || kind == FailureKind::Closed;
}

// A lower layer's error text with the kind of the failure it tells: what a
// connection or a statement reports, so that the kind reaches the Outcome
// built from it. Empty when there was no failure.
class FailureText : public QString {
 public:
  FailureText() = default;
  // A text alone: a failure no caller tells apart.
  FailureText(const QString& text) : QString(text) {}
  FailureText(FailureKind kind, const QString& text) : QString(text), kind_(kind) {}
  FailureText& operator=(const QString& text) {
    QString::operator=(text);
    kind_ = FailureKind::Other;
    return *this;
  }
  FailureKind kind() const { return isEmpty() ? FailureKind::None : kind_; }

 private:
  FailureKind kind_ = FailureKind::Other;
};

// What an engine routine returns: success, or the failure with the Italian
// text the window shows to the operator and its kind. Engines never open a box.
class [[nodiscard]] Outcome {
 public:
  using Kind = FailureKind;

  static Outcome Success() { return Outcome(Kind::None, {}); }
  static Outcome Failure(QString message) { return Outcome(Kind::Other, std::move(message)); }
  static Outcome Failure(Kind kind, QString message) {
    return Outcome(kind == Kind::None ? Kind::Other : kind, std::move(message));
  }
  static Outcome Failure(const FailureText& reason) { return Failure(reason.kind(), reason); }
  // A failure whose text is the reason reported by a lower layer, or the
  // given fallback when that reason is empty.
  static Outcome FailureOr(const QString& reason, const QString& fallback) {
    return Failure(reason.isEmpty() ? fallback : reason);
  }
  static Outcome FailureOr(const FailureText& reason, const QString& fallback) {
    return reason.isEmpty() ? Failure(fallback) : Failure(reason);
  }

  bool Ok() const { return kind_ == Kind::None; }
  explicit operator bool() const { return Ok(); }
  // The text, which also carries the kind: handed on as a reason (to a box,
  // to FailureWithReason) it keeps it.
  FailureText Message() const { return message_; }
  Kind kind() const { return kind_; }
  bool IsBusy() const { return kind_ == Kind::Busy; }
  // The failure's text and kind, to hand to a routine that takes a reason.
  FailureText Reason() const { return message_; }

 private:
  Outcome(Kind kind, const QString& message) : kind_(kind), message_(kind, message) {}
  Kind kind_;
  FailureText message_;
};

}  // namespace crv
