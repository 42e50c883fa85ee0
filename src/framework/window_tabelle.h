#pragma once
#include <array>
#include <memory>
#include <vector>

#include "data/dataset.h"
#include "framework/window_base.h"

namespace crv {

class NestedTransaction;
class TMAdoConnection;
class TMAdoQuery;
class TMAdoTable;
class TWinRUNQUERY;

// The register window on one table (Master): it reads the bound controls
// from the current row and writes them back, wraps every save and deletion
// in a nested transaction on the table's connection, locks the row being
// modified or deleted through STATMODE/STATOP (in a short transaction of
// its own), stamps the audit columns after each committed save, and
// navigates inside the table's key group.
//
// A register window names its table and index, declares its controls on
// LayoutArea() with the column names as object names, and overrides what
// it needs (FormValid, AfterNewPosted...).
class TWinTabelle : public TBaseform {
  Q_OBJECT
 public:
  explicit TWinTabelle(QWidget* parent = nullptr);
  ~TWinTabelle() override;

  TMAdoTable* Master;
  TMAdoQuery* MasterQuery;
  TMAdoQuery* QueryFind;
  TMAdoConnection* MasterConnection = nullptr;
  std::array<bool, 32> ConsultationAdded{};
  bool PostingStamp = false;
  bool OwnWriting = false;

  // The dataset the record steps act on: DataTable when set, else Master.
  TDataSet* CurrentTable() const;

  // Adds the linked consultation n (1..32) to AUX3MNU, once; the toolbar's
  // "Consulta" (Extra2) then offers the menu.
  void AddLinkedConsultation(int n);
  static QString ConsultationCaption(int n);
  static QString ConsultationCode(int n);
  void AddMenuItem(QMenu* menu, const QString& caption, const QString& hint,
                   const std::function<void()>& handler);

  void FormCreate() override;
  bool ExtraCommand2() override;  // the linked consultations
  void ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus,
                          TStatusForm newStatus) override;
  static QString StatusWord(TStatusForm status);

  bool ConfirmNew() override;
  bool StartVar() override;
  bool ConfirmVar() override;
  bool StartDel() override;
  bool ConfirmDel() override;
  bool LinkRecord() override;
  bool ViewList() override;
  bool PrintRecord() override;
  bool FindRecord() override;
  bool ShowRecordInfo() override;
  bool TransInit() override;
  bool TransCommit() override;
  bool TransAbort() override;
  bool DeleteRecord() override;
  bool WriteRecord() override;
  bool TableInsert() override;
  bool TableEdit() override;
  bool TablePost() override;
  bool TableCancel() override;
  bool TableOpen() override;
  bool TableClose() override;
  bool TableFirst() override;
  bool TablePrior() override;
  bool TableNext() override;
  bool TableLast() override;
  bool TableRefresh() override;
  void InitForm() override;
  bool LockRecord(TRecordLock mode) override;
  bool CanNew() override;
  bool CanModify() override;
  bool CanDelete() override;
  int GotoSelectedKey() override;
  bool ReadRecord() override;
  void ReturnToShownRecord(int step) override;

  // The record on screen read again from its table and shown as the
  // company holds it now; one gone meanwhile is told, and the neighbour the
  // table stands on shown. False when it could not be shown.
  bool ShowRecordAgain();

  bool QueryRecord() override;
  bool RangeQuery() override;
  bool OpenDockedList(const QString& listName, const QString& section) override;
  void CloseDockedList() override;

  virtual bool SyncMasterToQuery();
  virtual bool SyncMasterToList();
  // Windows without a primary field name the column and value their lists open on.
  virtual bool GetViewKey(QString& fieldName, QString& value) { return false; }
  virtual void ShowCard(bool card);
  // The docked list moved: the card follows it.
  void ListScrolled();
  void BQUERY_FORMClick();

  // The list docked by the Find command (null without one).
  TWinRUNQUERY* DockedList = nullptr;
  // The key state before the list was docked.
  TKeyState PreListKeyState{};

 protected:
  void FormClose() override;

 private:
  // Saves the key state and leaves only the edit and mode groups with the
  // list key (F6) or the link key (F9) on, while a list runs over the card.
  void EnterListKeyState(TKeyEntry active);
  bool TransactionOpen() const;
  // False, with the error box, when a transaction is open.
  bool NoTransactionOpen() const;
  bool CardOfARecordShown();
  bool TableStep(int step);
  // The rows the last move left (the browse query's too, when it moved), to
  // go back to when the record it reached cannot be shown whole.
  TDataSet* shownTable_ = nullptr;
  TBookmark shownMark_, shownQueryMark_;
  bool RunTableStep(void (TDataSet::*step)(), bool showFailure);
  // Whether the error is a row changed since it was shown (kept in
  // StorageFailure for the cycle to tell).
  bool KeptChangedRow(const std::exception& error);
  bool StampAfterInsert();
  bool StampAfterChange();
  // After a save the card keeps what was typed; the shown values the save
  // itself gave (account keys, audit dates) are read from the stored row.
  void ShowSavedValues();
  bool NoTable() const;
  // Marks the row on screen for mode in a transaction of its own. rowGone
  // is set when the row is no longer in the table (deleted, or out of its
  // row filter): nothing is marked then. A busy company is told.
  bool TakeRecordLock(TRecordLock mode, bool* rowGone);
  // Reads the row on screen again from the table; *rowGone when it is no
  // longer there (another station deleted it, or moved it out of the row
  // filter): the table then stands on a neighbour the operator never chose.
  // Throws as the table does.
  void RefreshShownRow(bool* rowGone);
  // The transaction levels opened by TransInit, innermost last.
  std::vector<std::unique_ptr<NestedTransaction>> openLevels_;
};

// The first column of the table's current index; empty when it has none.
QString FirstIndexColumn(TMAdoTable& table);

}  // namespace crv
