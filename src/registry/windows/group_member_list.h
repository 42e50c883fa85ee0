#pragma once
#include <QString>
#include <QWidget>
#include <functional>

#include "registry/engine/group_membership.h"

class QPushButton;

namespace crv {

class TDBGrid;
class TMAdoConnection;
class TMAdoQuery;

// The texts of one member list: its kind of member seen from a group or
// from an operator's group.
struct GroupMemberTexts {
  QString emptyList;       // "Elenco ditte del gruppo vuoto"
  QString removeQuestion;  // "%1": the member's code
  QString printQuestion;
  QString printTitle;  // first line of the print title
};

// A page listing the companies or the operators of a group (the GRUPPO
// column of DITTE or USER), read-only, with its buttons "aggiungi",
// "rimuovi" and "stampa". The memberships are written at once, outside the
// record cycle of the window that shows the page.
class GroupMemberList : public QWidget {
  Q_OBJECT
 public:
  GroupMemberList(QWidget* parent, TMAdoConnection* global, GroupMember kind, const GroupMemberTexts& texts);
  ~GroupMemberList() override;

  // Lists the members of the group (none for an empty group).
  void ShowGroup(const QString& group);
  QString Group() const { return group_; }
  int Count() const;
  QString SelectedCode() const;

  // Picks a code from the list file with the caption; true when chosen.
  // Replaced by tests.
  std::function<bool(const QString& list, const QString& caption, QString& code)> Pick;

  // The three buttons' work. Each tells the operator how it went.
  void AddMember(const QString& caption);
  void RemoveSelected();
  void Print(const QString& secondLine);
  void CloseList();

  TDBGrid* Grid;
  TMAdoQuery* Query;
  QPushButton *BAGGIUNGI, *BRIMUOVI, *BPRINT;

 private:
  bool MembersChangeable() const;
  TMAdoConnection* global_;
  GroupMember kind_;
  GroupMemberTexts texts_;
  QString group_;
};

}  // namespace crv
