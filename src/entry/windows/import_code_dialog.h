#pragma once
#include <QString>

#include "data/ado_query.h"
#include "framework/window_dialog.h"

class QLabel;
class QPushButton;

namespace crv {

class TDBGrid;
class TMAdoConnection;

// An import met a VAT causal, a VAT code or a sub-account the company does
// not have: the operator picks an existing code to use instead, or asks
// for the missing record to be created. The import cannot go on without
// one of the two, so the dialog cannot be closed otherwise.
//
// Each Choose operation returns true when the dialog closed with a choice:
// code receives the chosen code, empty when "Inserisci" was pressed (then
// InsertRequested is raised and the caller creates the record).
class TWinImpAutoIns : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinImpAutoIns(TMAdoConnection& company, QWidget* parent = nullptr);
  ~TWinImpAutoIns() override;

  bool ChooseCauIva(const QString& missing, const QString& description, int registerType, QString& code);
  bool ChooseCodIva(const QString& missing, const QString& description, QString& code);
  bool ChooseSottoc(const QString& missing, const QString& description, QString& code);

  QString ChosenCode;
  bool InsertRequested = false;

  QLabel* LAB_TIT;
  QLabel* LAB_CONTO;
  QLabel* LAB_DESCONTO;
  QLabel* LAB_ATTENZIONE;
  QPushButton* BINSERT;
  QPushButton* BSHOWALL;
  TDBGrid* ListaVoci;
  TMAdoQuery QueryVoci;

  void InitDisplay() override;
  bool ConfirmVar() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;
  bool FormCloseQuery() override;
  void PRESS_F3Click() override { ShowAllSubAccounts(); }
  void PRESS_F8Click() override { RequestInsert(); }

  // "Inserisci": the missing record is to be created.
  void RequestInsert();
  // "Mostra tutti": every sub-account instead of those of the missing
  // code's ledger and account.
  void ShowAllSubAccounts();

 private:
  bool Choose(const QString& title, const QString& missing, const QString& description, const QString& sql,
              const QVariantList& params, bool subAccounts, QString& code);
  void OpenList(const QString& sql, const QVariantList& params);
};

}  // namespace crv
