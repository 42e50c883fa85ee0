#pragma once
// TMGridLink: the lookup link of one grid column. The cell holds a code of
// another table; the grid tests it whenever it changes, opens the table's
// list (F3), shows the linked record (F4) or creates one (F8) through the
// controller's column events, and fills other columns of the row (the sync
// columns) from the record found. A link with PListEdit turns an integer
// column into a pick list of fixed texts instead.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace crv {

class TMDataLink;

class TMGridLink {
 public:
  TMGridLink();
  ~TMGridLink();
  TMGridLink(const TMGridLink&) = delete;
  TMGridLink& operator=(const TMGridLink&) = delete;

  QString ColName;    // the grid column (field name) that holds the code
  QString Table;      // table of the linked archive
  QString DataBase;   // connection alias of that table; empty: the default one
  QString FieldKey;   // key column compared with the code
  QString FieldDes;   // comma-separated columns; the n-th fills SyncCol n
  QString LibName;    // list file serving this link
  QString ObjName;    // list section opened by F3
  QString SyncCol1, SyncCol2, SyncCol3, SyncCol4, SyncCol5, SyncCol6;
  QString WhereP1, WhereP2, WhereP3, WhereP4, WhereP5, WhereP6, WhereP7, WhereP8, WhereP9;
  QString WhereSubsel;  // extra condition (with %1-%9) added to the key test and the list
  QString AutoPTable;   // F3 uses the generic code selection of this table kind
  bool PTableNew = false;  // F8 may create a record in the linked archive
  bool DisableAutoF3 = false, DisableAutoF4 = false, DisableAutoF8 = false;
  QString PListEdit;    // pick-list items used for typing, ";"-separated
  QString PListVisual;  // pick-list items shown in the cell, ";"-separated
  bool AutoMDataLink = false;  // the grid keeps a record snapshot for the link

  QString SyncCol(int n) const;  // 1..6
  QString WhereP(int n) const;   // 1..9
  // Both Table and ColName are set.
  bool Usable() const { return !Table.isEmpty() && !ColName.isEmpty(); }
  bool HasPickList() const { return !ColName.isEmpty() && !PListEdit.isEmpty(); }

  // The snapshot of the record found, when AutoMDataLink is set (else nullptr).
  TMDataLink* GetMDataLink() const { return snapshot_.get(); }
  // Made by the grid when it is loaded; dropped with the link.
  void CreateMDataLink();

 private:
  std::unique_ptr<TMDataLink> snapshot_;
};

// Pick-list items: the ";"-separated list, each item trimmed.
QStringList PickListItems(const QString& list);
// The text of item `value` (from 0); empty when there is no such item.
QString PickListText(const QString& list, int value);
// The value typed text stands for: the first item that equals it or begins
// with it followed by "." ("1" chooses "1.Fax"); none for an empty text or
// when no item qualifies.
std::optional<int> PickListValue(const QString& list, const QString& typed);

}  // namespace crv
