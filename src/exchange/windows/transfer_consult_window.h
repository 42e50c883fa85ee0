#pragma once
#include <QString>

#include <functional>

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "framework/window_dialog.h"

class QComboBox;
class QLabel;

namespace crv {

class TDBGrid;
class TMComboBox;

// " Consultazione movimenti contabili": the transfers this company sent
// (its T-*.mdb), their VAT documents and journal entries, printed, sent
// again ("Copia"), put back among what the next export sends
// ("Ritrasferisci") or deleted with their package.
class TWinConsCont : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 704;
  explicit TWinConsCont(QWidget* parent = nullptr);
  ~TWinConsCont() override;

  void InitDisplay() override;
  void PRESS_F5Click() override { PrintLists(); }
  void PRESS_F7Click() override;
  // "Ritrasferisci": the documents of the transfer shown travel again with
  // the next export (a receiver refused its number).
  void PRESS_F10Click() override;
  void PRESS_F11Click() override;

  void FillTransferList();
  void OpenChosenTransfer();
  bool ShowTransferLists();
  void PrintLists();

  // The stored transfer sent again (tests replace it; default: packed
  // beside it and sent through the destination dialog).
  std::function<void(const QString& database)> SendAgain;

  QComboBox* SCEPERIODO;
  TMComboBox* ORDINAMENTO;
  QLabel *TOTRECPANEL, *TOTRECPANEL2;
  TDBGrid *ListaMovIVA, *ListaGioCon;
  TMAdoConnection DB_Trasfert;
  TMAdoQuery QueryMov, QueryGio;
  QString Shown;  // full path of the transfer shown, empty when none

 private:
  void CloseTransfer();
  bool filling_ = false;
  QString companyFolder_, operatorFolder_;
};

}  // namespace crv
