#pragma once
#include <QDateTime>

#include "framework/medit.h"

namespace crv {

using TChangeDateEvent =
    std::function<void(QObject* sender, const QDateTime& oldValue, const QDateTime& newValue)>;

// The date edit: ddmmyy completion, "Data errata" for what is not a date,
// today's date offered in an empty field when asked, and today's colours.
// Digits typed over a complete date overwrite it in place, stepping over the
// separators, so a whole date typed over the one offered stays a date.
class TMEditDate : public TMEdit {
  Q_OBJECT
 public:
  explicit TMEditDate(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  TChangeDateEvent OnChangeValue;
  bool DefaultToDay = false;

  // A null value is the empty date.
  QDateTime Value() const { return value_; }
  QDate Date() const { return value_.date(); }
  void SetValue(const QDateTime& d);
  void SetValue(const QDate& d) { SetValue(d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime()); }
  // The date read from a text with the process date settings; empty when it
  // is not a date.
  void SetValueFromText(const QString& text);
  int GetYear() const;
  void DoChangeValue();

  void Display() override;

 protected:
  void StoreValue() override;
  void RestoreValue() override;
  void ClearValue() override { SetValue(QDateTime()); }
  void BeginEdit() override;
  void EndEdit() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The text selected from its start, the day first (see keyPressEvent).
  void OfferForTyping();

  QDateTime value_;
  QDateTime saved_;
  bool endingEdit_ = false;
};

}  // namespace crv
