/*
 * Keeps a fixed-point number and moves it between value_ and two texts: the formatted one of
 * Display and the plain one of BeginEdit. EndEdit reads the text back, rounds it to nrDec_
 * decimals and hands it to SetValue, which tests sign and limit before anything changes.
 * StoreValue takes the copy in saved_ that SetValue compares with and RestoreValue brings back.
 */
#include "framework/medit_num.h"

#include "common/formats.h"
#include "framework/operator_boxes.h"
#include "common/rounding.h"
#include "framework/edit_values.h"
#include "framework/ruzev_conf.h"

namespace crv {

TMEditNum::TMEditNum(QWidget* parent, TRuzevConf* conf) : TMEdit(parent, conf) {
  SetInputKind(InputKind::WholeNumber);
  SetDisplayKind(1);
  setAlignment(Qt::AlignRight);
  Display();
}

void TMEditNum::Loaded() {
  TMEdit::Loaded();
  // Zero counts as not set: a number of decimals given before loading, say 3, is kept.
  if (nrDec_ == 0) {
    const CompanyDecimals& d = CurrentCompanyDecimals();
    switch (InputType) {
      case enQta: SetNrDec(d.quantity); break;
      case enPrezzi: SetNrDec(d.priceList); break;
      case enImporti: SetNrDec(d.amount); break;
      case enNormal: break;
    }
  }
}

void TMEditNum::SetNrDec(int n) {
  nrDec_ = n;
  SetInputKind(n > 0 ? InputKind::DecimalNumber : InputKind::WholeNumber);
  Display();
}

void TMEditNum::SetEnableSep(bool on) {
  enableSep_ = on;
  Display();
}

// SetValue calls this too, so the display kind follows the sign: -5 with the colour on gives 2,
// while 0 or 5 gives 1.
void TMEditNum::SetColorNeg(bool on) {
  colorNeg_ = on;
  SetDisplayKind(on && value_ < Currency() ? 2 : 1);
}

void TMEditNum::Refuse(const QString& message) {
  // Only a value the operator typed is refused with a message and the focus
  // kept; one set by program is simply not taken.
  if (!focused_) return;
  ShowErrorBox(message);
  MarkRefused();
}

void TMEditNum::SetValue(Currency v) {
  if (v < Currency() && !EnableNeg()) {
    Refuse("Il valore non può essere negativo");
    return;
  }
  // The limit itself is accepted: with MaxValue 100, 100 passes and 100.01 is refused, leaving
  // value_ as it was.
  if (!MaxValue.IsZero() && v > MaxValue) {
    Refuse("Il valore non può essere maggiore di " + PlainNumberText(MaxValue));
    return;
  }
  if (v != value_) {
    const Currency old = value_;
    // Assigned before the event, so a handler that reads Value() gets the new number.
    value_ = v;
    if (RuzevConf()) {
      if (!Silent() && OnChangeValue) OnChangeValue(this, old.ToDouble(), v.ToDouble());
      MarkNotify();
    }
  }
  SetColorNeg(colorNeg_);
  TrackChange(value_ != saved_);
  Display();
  ExecNotifyIfFocused();
}

void TMEditNum::Display() {
  if (!Allowed()) {
    setText(HiddenText());
    return;
  }
  setText(NumberEditDisplay(value_, nrDec_, LenVis(), enableSep_));
}

void TMEditNum::StoreValue() {
  saved_ = value_;
  isChange_ = false;
}

void TMEditNum::RestoreValue() {
  restoring_ = true;
  SetValue(saved_);
  isChange_ = false;
  restoring_ = false;
}

void TMEditNum::BeginEdit() {
  if (Allowed()) setText(PlainNumberText(value_));
  selectAll();
}

void TMEditNum::EndEdit() {
  if (!Allowed()) return;
  const std::optional<double> typed = ReadTypedNumber(text());
  if (!typed) {
    Refuse("Il valore indicato non è un numero");
    return;
  }
  const double rounded = InputType == enPrezzi || InputType == enImporti
                             ? RoundAmount(nrDec_, *typed)
                             : RoundUpFrom06(nrDec_, *typed);
  if (std::fabs(rounded) >= 9.0e14) {  // beyond what the fixed-point value holds
    Refuse("Il valore indicato non è un numero");
    return;
  }
  SetValue(Currency::FromDouble(rounded));
}

void TMEditNum::DoChangeValue() {
  if (OnChangeValue) OnChangeValue(this, value_.ToDouble(), value_.ToDouble());
}

}  // namespace crv
