#pragma once
#include <QString>

#include <functional>

#include "data/mem_dataset.h"
#include "exchange/engine/transfer_export.h"
#include "framework/window_dialog.h"

class QLabel;
class QPushButton;

namespace crv {

class TDBGrid;
class TMComboBox;
class TWinSelDisco;

// " Movimenti contabili da trasferire": the VAT documents and journal
// entries of the chosen period not sent yet, extracted with F11 (or
// "Estrai"), and on confirmation written into a transfer, packed, marked
// and sent. Opened with the transfer kind as its opening parameter.
class TWinTrasfCont : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 703;
  explicit TWinTrasfCont(QWidget* parent = nullptr);
  ~TWinTrasfCont() override;

  void InitDisplay() override;
  void PRESS_F11Click() override;
  void PRESS_F5Click() override;
  bool ConfirmNew() override;
  void EstraiButtonClick();
  void ORDINAMENTOChange();
  // The lists again, for the selection kept.
  bool Extract();
  // What dead exports left, settled before a number is proposed or a list
  // extracted; false (the message shown) when that fails.
  bool SettleEarlierExports();
  // Where and by whom this window's export runs. makeSerial: the
  // installation's serial is made when it has none; the serial is empty
  // when there is none (or the file cannot be written).
  TransferRun CurrentRun(const QString& note, bool makeSerial) const;

  int Kind = 1;
  QString Site;  // kind 4
  TransferSelection Selection;
  TransferExtract Extracted;
  bool Selected = false;
  QString LastPackage;  // the package of the last run

  // The operator's answers, replaceable by tests: the site for kind 4, the
  // selection dialog (true when confirmed, the choice in Selection.par),
  // the note (false: cancelled), the destination of the package (false:
  // cancelled; nothing chosen sends nothing).
  std::function<QString()> AskSite;
  std::function<bool(TRecTrasfPar*)> ChooseSelection;
  std::function<bool(QString*)> AskNote;
  std::function<bool(const QString& package)> SendPackage;

  TMComboBox* ORDINAMENTO;
  QPushButton* EstraiButton;
  QLabel *TOTRECPANEL, *TOTRECPANEL2;
  QLabel* DELPANEL;  // how many deletions the transfer will carry
  TDBGrid *ListaMovIVA, *ListaGioCon;
  TMemDataSet QueryMov, QueryGio;

 private:
  void FillLists();
  bool SendThroughDialog(const QString& package);
  QString operatorFolder_;
};

}  // namespace crv
