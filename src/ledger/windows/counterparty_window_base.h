#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMComboBox;
class TMEditDate;
class TMEditNum;
class TMEditStr;
class FieldRows;

// What the customer and supplier registers share: each row is also an
// account ("C-"/"F-" + code) with its DESCONTI row written in the save's
// transaction, its data can come from the common register ANACOM while it
// is added and goes back to it on every save.
class TWinCounterparty : public TWinTabelle {
  Q_OBJECT
 public:
  TWinCounterparty(bool supplier, QWidget* parent);

  bool CanDelete() override;
  void FormShow() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;
  void PRESS_F5Click() override;
  void FocusFirstField() override;

  // Fills the fields from the ANACOM row found by column (PIVA, CODFISC or
  // ID), only while adding.
  void FillFromAnacom(const QString& column, const QVariant& value);
  // Opens the advances of the account ("Dettagli").
  void ShowAdvanceDetails();

  const bool Supplier;
  TMEditStr *COD, *DES, *RAGAUX, *INDANA, *CAP, *CITTA, *PR, *STATO, *PIVA, *CODFISC, *KEYCONTO, *CONTORIEP;
  TMEditStr *NOINTRA, *CODIVA, *CODPAG, *CONTROPARTITA, *OKBLACKLIST;
  TMComboBox *PFISICA, *DISABLE, *NOALL;
  TMEditNum* ANTICIPI;
  TMEditDate* VARDAT;

 protected:
  // The rows of the window after the common ones (the supplier's own
  // data); called by the constructor.
  virtual void AddOwnFields(FieldRows& rows) {}
  // The values written to ANACOM.
  virtual QVariantMap AnacomValues() const;
  // The values of an ANACOM row into the fields (the common part).
  virtual void TakeAnacomValues(const QVariantMap& row);
  // A tax code was typed (the supplier decodes it).
  virtual void TaxCodeTyped() {}
  bool Adding() const;
  bool Editing() const;
  // A "X or empty" field.
  TMEditStr* MarkField(FieldRows& rows, const QString& name, const QString& caption);
  void Build();

 private:
  void VatNumberChanged();
  void PostalCodeChanged();
  bool AfterWrite();
};

}  // namespace crv
