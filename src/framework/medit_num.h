#pragma once
#include "common/currency.h"
#include "framework/medit.h"

namespace crv {

enum TypeEditNum { enNormal, enQta, enPrezzi, enImporti };

using TChangeNumEvent = std::function<void(QObject* sender, double oldValue, double newValue)>;

// Amounts, prices, quantities: a fixed-point value shown with the company's
// decimals, refused when negative (unless allowed) or above MaxValue.
class TMEditNum : public TMEdit {
  Q_OBJECT
 public:
  explicit TMEditNum(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  TChangeNumEvent OnChangeValue;
  Currency MaxValue;  // 0: no limit
  TypeEditNum InputType = enNormal;

  Currency Value() const { return value_; }
  void SetValue(Currency v);
  int NrDec() const { return nrDec_; }
  void SetNrDec(int n);
  bool EnableSep() const { return enableSep_; }
  void SetEnableSep(bool on);
  bool EnableNeg() const { return NegativeAllowed(); }
  void SetEnableNeg(bool on) { SetNegativeAllowed(on); }
  bool ColorNeg() const { return colorNeg_; }
  void SetColorNeg(bool on);
  void DoChangeValue();

  void Display() override;
  void Loaded() override;

 protected:
  void StoreValue() override;
  void RestoreValue() override;
  void ClearValue() override { SetValue(Currency()); }
  void BeginEdit() override;
  void EndEdit() override;

 private:
  // A refused value: the message while the operator is in the field.
  void Refuse(const QString& message);

  Currency value_;
  Currency saved_;
  int nrDec_ = 0;
  bool enableSep_ = true;
  bool colorNeg_ = true;
};

}  // namespace crv
