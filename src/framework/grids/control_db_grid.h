#pragma once
// TMControlDBGrid: the button bar of a detail grid (new, modify, delete,
// view and navigation). It deletes and moves through the rows itself and
// hands the other actions to the window.
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;

namespace crv {

class TDataSet;

enum TMActionControlGridEvent {
  CG_none, CG_PressNew, CG_PressVar, CG_PressDel, CG_PressView, CG_PressFirst, CG_PressPrior,
  CG_PressNext, CG_PressLast
};

class TMControlDBGrid;
using TMValidControlGridEvent =
    std::function<void(TMControlDBGrid* sender, TMActionControlGridEvent event, bool& abortEvent)>;
using TMControlGridEvent =
    std::function<void(TMControlDBGrid* sender, TMActionControlGridEvent event)>;

class TMControlDBGrid : public QObject {
  Q_OBJECT
 public:
  explicit TMControlDBGrid(QObject* parent = nullptr);

  // Any button may be absent; set them before Loaded.
  QPointer<QAbstractButton> buttonNEW, buttonVAR, buttonDEL, buttonVIEW, buttonFIRST,
      buttonPRIOR, buttonNEXT, buttonLAST;
  bool DisableConfCANCEL = false;   // delete without asking
  bool DisableAutoDelete = false;   // the delete goes to onControlEvent
  TMValidControlGridEvent onBeforeEvent;
  TMControlGridEvent onControlEvent;

  // Connects every assigned button to its action.
  void Loaded();
  void SetEditable(bool flag);
  bool Editable() const { return editable_; }
  void DoGridAction(TMActionControlGridEvent event);

  // The grid tells the bar its dataset.
  void SetDataSet(TDataSet* dataSet) { dataSet_ = dataSet; }
  TDataSet* DataSet() const { return dataSet_; }

 private:
  void ButtonClicked(QAbstractButton* button);

  bool editable_ = false;
  TDataSet* dataSet_ = nullptr;
};

}  // namespace crv
