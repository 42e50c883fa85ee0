/*
 * Declares a dialog that is driven through public fields: a caller fills in the inputs, calls
 * Execute or RunList, then reads the results. The private steps pass data through members instead
 * of arguments, chiefly def_, query_, columns_ and model_, so their order matters. A host window
 * can lend its own grid, tab bar and label, and a set HostGrid is what makes the dialog count as
 * embedded.
 */
#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "data/lists/list_columns.h"
#include "data/lists/list_object.h"
#include "data/lists/list_query.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTabBar;
class QTableView;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace crv {

class ListRowsModel;
class TMAdoConnection;

// The generic list window: one list definition shown as a grid or a tree,
// with its filters, find, sort, export and the confirmed row's key.
class TWinRUNQUERY : public QDialog {
  Q_OBJECT
 public:
  explicit TWinRUNQUERY(QWidget* parent = nullptr);
  ~TWinRUNQUERY() override;

  bool Execute(const QString& listFile, const QString& section, const QString& extraCondition,
               const QVariant& startValue, const QString& startField);
  // Has no start value parameters, unlike Execute, so StartField and StartValue are the public way
  // to supply them before this call.
  bool RunList(const QString& listFile, const QString& section, const QString& extraCondition);

  // Inputs.
  QString StartField;
  // A default QVariant is invalid, which keeps "no start value" distinct from an empty string or
  // zero.
  QVariant StartValue;
  QString ExtraCondition, PTableValue, RangeFrom, RangeTo, SubselCondition;
  // Starts with nine empty strings, so indexes 0 to 8 exist and can be assigned directly; a
  // shorter replacement list loses those slots.
  QStringList SubselParams = QStringList(9, QString());
  QString ObjLinkCondition, ObjLinkValue, HiddenColumn, CaptionOverride, PreselectParams;
  // QPointer becomes null by itself when the host destroys the widget, so test these three before
  // each use.
  QPointer<QLabel> QuietLabel;
  QPointer<QTableView> HostGrid;
  QPointer<QTabBar> HostTabs;
  bool PrintOnly = false;
  TMAdoConnection* Connection = nullptr;  // default: the connection the definition names
  // Docked mode: no border, placed over this rectangle (global coordinates).
  QRect DockRect;

  // Results.
  bool Chosen = false;
  QString ChosenKey, ChosenDes;
  bool PreselectCancelled = false;
  // The last RunList could not show the list (definition, preselection or query).
  bool RunFailed = false;

  // Commands (buttons and keys).
  void Confirm();
  void Leave();
  void FindByKey();
  void FindInColumn();
  void PreselectAgain();
  void PrintList();
  void ExportList();
  void OpenLinkedObjects();
  void RefreshRow();
  void MoveFirst();
  void MovePrior();
  void MoveNext();
  void MoveLast();
  void SortByViewColumn(int viewColumn);
  void SelectTab(int tab);
  void ExpandTree(int level);

  // State, for the host window and for tests.
  const TObjRec& Definition() const { return def_; }
  // This reference and the one from Definition follow the live members, so take a copy to keep
  // values across another load.
  const ListQuery& Query() const { return query_; }
  ListRowsModel* Model() const { return model_; }
  QTableView* ActiveGrid() const { return activeGrid_; }
  QTreeWidget* TreeView() const { return tree_; }
  int CurrentRow() const;
  void SetCurrentRow(int row);
  // Numbering starts at 1: n = 1 reads index 0. QList::value returns null for n = 0 or a number
  // past the end, so check the result.
  QCheckBox* CheckBox(int n) const { return checks_.value(n - 1); }
  QComboBox* ChoiceBox() const { return choice_; }
  QCheckBox* HistoryBox() const { return storico_; }
  QString PreselectCondition, PreselectTitle;

 protected:
  // QDialog's own handler deals with Enter and Escape, so keys not passed on to it lose that
  // behaviour.
  void keyPressEvent(QKeyEvent* event) override;
  // Qt can deliver this more than once, for example after a hide and a new show, so work done here
  // must tolerate repetition.
  void showEvent(QShowEvent* event) override;

 private:
  void BuildForm();
  // The steps of RunList, in order.
  void AttachGridAndTabs();
  bool LoadDefinition(const QString& listFile, const QString& section);
  bool ChooseTreeOrGrid(bool treeMode);
  void FillTabs();
  void ShowFilterPanel();
  bool AskPreselection();
  void ShowSidePanels(bool treeMode);
  void SelectStartingTab();
  void BuildQuery();
  bool ReadRowsOrComplain(const QString& listFile, const QString& section);
  void ShowRows(bool treeMode);
  void PositionOnStartValue(bool treeMode);
  bool ShowList();
  TMAdoConnection* ChooseConnection() const;
  // The result tells success from failure, while the message travels separately through the
  // pointer.
  bool ReadRows(QString* error);
  void SetupColumns();
  void FillTree(const QString& selectKey);
  void Reread();
  // Pairs with RelocateKey: a key still identifies a record after a reread, whereas row 5 may have
  // become row 6.
  QString RememberKey() const;
  void RelocateKey(const QString& key);
  void UpdateCaption();
  // Evaluated afresh at each call, so the answer turns false once the host's grid is destroyed.
  bool Embedded() const { return !HostGrid.isNull(); }
  void OnCheckClicked();
  void OnChoiceChanged(int index);
  void OnHistoryToggled(bool on);
  void OnTabChanged(int index);

  TObjRec def_;
  ListQuery query_;
  QList<ListColumn> columns_;
  QString listFile_, section_;
  QString likeValue_;
  int startTab_ = 0;
  // QTabBar and QComboBox also emit their index-changed signals when code changes them, so filling
  // them must be told apart from a user's choice.
  bool settingTabs_ = false, fillingChoice_ = false;
  QStringList treeKeys_;

  ListRowsModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  // A raw pointer, so unlike HostGrid it isn't cleared when the widget it points to is destroyed;
  // the same goes for activeTabs_.
  QTableView* activeGrid_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QTabBar* activeTabs_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLabel* title_ = nullptr;
  QWidget *panelMenu_ = nullptr, *panelStorico_ = nullptr, *panelTree_ = nullptr, *panelOk_ = nullptr,
          *queryFlag_ = nullptr, *extButton_ = nullptr, *plistPanel_ = nullptr;
  QCheckBox* storico_ = nullptr;
  QComboBox* choice_ = nullptr;
  QList<QCheckBox*> checks_;
  QToolButton *bPrint_ = nullptr, *bForm_ = nullptr, *bExport_ = nullptr, *bFind_ = nullptr,
              *bFindField_ = nullptr, *bFirst_ = nullptr, *bPrior_ = nullptr, *bNext_ = nullptr,
              *bLast_ = nullptr, *bRefresh_ = nullptr, *bFindForm_ = nullptr, *bPrintDoc_ = nullptr,
              *bDelDoc_ = nullptr, *bOk_ = nullptr, *bCancel_ = nullptr;
};

}  // namespace crv
