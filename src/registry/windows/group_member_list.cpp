/*
 * Shows the members of one group in a read-only grid and lets the operator add, remove and print
 * them. The owner calls ShowGroup with a code, which is kept in group_ and used by AddMember;
 * after an attempt to add or remove, the list is read again from the database. Both kinds of
 * member share this code, and kind_ chooses the table, the texts and the picker list.
 */
#include "registry/windows/group_member_list.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_query.h"
#include "data/operator_rights.h"
#include "framework/db_grid.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/lists/list_pickers.h"

namespace crv {

namespace {

bool IsCompany(GroupMember kind) { return kind == GroupMember::Company; }

QPushButton* PageButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  // Keeps Enter in a dialog from pressing this button; NoFocus below leaves the keyboard focus
  // where it was when the button is clicked.
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

GroupMemberList::GroupMemberList(QWidget* parent, TMAdoConnection* global, GroupMember kind,
                                 const GroupMemberTexts& texts)
    : QWidget(parent), global_(global), kind_(kind), texts_(texts) {
  Query = new TMAdoQuery(global);
  Grid = new TDBGrid(this);
  Grid->setObjectName(IsCompany(kind) ? "GRID_DITTE" : "GRID_UTENTI");
  Grid->SetReadOnly(true);
  Grid->SetDataSet(Query);
  BAGGIUNGI = PageButton(this, "BAGGIUNGI", QStringLiteral("aggiungi"),
                         IsCompany(kind) ? QStringLiteral("Aggiungi una o più\r\nditte al gruppo corrente ..")
                                         : QStringLiteral("Aggiungi un utente\r\nal gruppo corrente .."));
  BRIMUOVI = PageButton(this, "BRIMUOVI", QStringLiteral("rimuovi"),
                        IsCompany(kind) ? QStringLiteral("Rimuovi la ditta selezionata dal gruppo")
                                        : QStringLiteral("Rimuovi l'utente selezionato dal gruppo"));
  BPRINT = PageButton(this, "BPRINT", QStringLiteral("stampa"), texts.printQuestion);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(BAGGIUNGI);
  buttons->addWidget(BRIMUOVI);
  buttons->addWidget(BPRINT);
  buttons->addStretch(1);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->addWidget(Grid, 1);
  row->addLayout(buttons);
  // The default picker, held in a member so that it can be replaced. The list window leaves its
  // choice in LookupKey; a cancelled list or a blank key returns false, and AddMember then does
  // nothing.
  Pick = [this](const QString& list, const QString& caption, QString& code) {
    if (!OpenListWindow(list, QStringLiteral("DEFAULT"), window(), caption, QString(), QString(), QVariant(),
                        QString()))
      return false;
    code = LookupKey.trimmed();
    return !code.isEmpty();
  };
}

GroupMemberList::~GroupMemberList() {
  CloseList();
  // The grid is a child widget and outlives this body, so it must let go of the query before the
  // query is deleted.
  Grid->SetDataSet(nullptr);
  delete Query;
}

void GroupMemberList::CloseList() {
  // Errors on closing are swallowed because the destructor calls this too, and an exception
  // leaving a destructor would end the program.
  try {
    if (Query->Active()) Query->Close();
  } catch (const std::exception&) {
  }
}

void GroupMemberList::ShowGroup(const QString& group) {
  // An empty group must list nobody: without the "? <> ''" condition it would match every row that
  // has no group. For companies the last condition lets all through when the operator has no
  // group, and otherwise only his own group's.
  group_ = group.trimmed();
  // A failed read leaves the list empty: it shows what could be read.
  try {
    CloseList();
    // An operator limited to a group sees no company of another group.
    if (IsCompany(kind_))
      Query->SetSql(QStringLiteral("SELECT COD, DES FROM DITTE WHERE TRIM(GRUPPO) = ? AND ? <> '' "
                                   "AND (? = '' OR TRIM(GRUPPO) = ?) ORDER BY COD"),
                    {group_, group_, OperatorGroup.trimmed(), OperatorGroup.trimmed()});
    else
      Query->SetSql(QStringLiteral("SELECT COD, USERNAME FROM \"USER\" WHERE TRIM(GRUPPO) = ? "
                                   "AND ? <> '' ORDER BY COD"),
                    {group_, group_});
    Query->Open();
    // Labels are set after Open, when the result's two columns can be reached by position.
    Query->Fields(0)->DisplayLabel = QStringLiteral("Codice");
    Query->Fields(1)->DisplayLabel = IsCompany(kind_) ? QStringLiteral("Ditta") : QStringLiteral("Nome utente");
  } catch (const std::exception&) {
    CloseList();
  }
  // Outside the try, so the grid is attached and styled again after a failed read as well.
  Grid->SetDataSet(Query);
  StyleGrid(Grid);
}

int GroupMemberList::Count() const { return Query->Active() ? Query->RecordCount() : 0; }

QString GroupMemberList::SelectedCode() const {
  // With no row there is no field to read; the empty code tells RemoveSelected that the list is
  // empty.
  if (Count() == 0) return QString();
  return Query->FieldByName(QStringLiteral("COD"))->AsString().trimmed();
}

// An operator limited to a group is told at once, before any list or
// question opens, that he cannot change who belongs to a group.
bool GroupMemberList::MembersChangeable() const {
  const Outcome allowed = GroupsChangeable(OperatorGroup);
  if (!allowed) ShowErrorBox(allowed.Message());
  return allowed.Ok();
}

void GroupMemberList::AddMember(const QString& caption) {
  // The permission is asked before the empty group is tested, so a limited operator gets his
  // message even with no group shown.
  if (!global_ || !MembersChangeable() || group_.isEmpty()) return;
  QString code;
  if (!Pick || !Pick(IsCompany(kind_) ? QStringLiteral("DITTE") : QStringLiteral("USER"), caption, code)) return;
  QString held;
  // There are three results: a failure with its message, a success with held filled in, meaning
  // the member already belongs to that group, and a success with held empty, meaning it was added.
  const Outcome joined = JoinGroup(*global_, OperatorCode, kind_, code, group_, &held, OperatorGroup);
  const QString who = IsCompany(kind_) ? QStringLiteral("La ditta: ") : QStringLiteral("L'utente: ");
  if (!joined)
    ShowErrorBox(joined.Message());
  else if (!held.isEmpty())
    ShowErrorBox(who + code + QStringLiteral(" appartiene al gruppo ") + held);
  else
    ShowErrorBox((IsCompany(kind_) ? QStringLiteral("Inserimento ditta ") : QStringLiteral("Inserimento utente ")) +
                 code + QStringLiteral(" effettuato"),
                 1);
  // Read again after a refusal too, since the data may have changed meanwhile.
  ShowGroup(group_);
}

void GroupMemberList::RemoveSelected() {
  if (!global_ || !MembersChangeable()) return;
  const QString code = SelectedCode();
  if (code.isEmpty()) {
    ShowErrorBox(texts_.emptyList);
    return;
  }
  // The code is read before the question, so the member named in it is the one removed.
  if (!AskConfirmation(texts_.removeQuestion.arg(code), 0)) return;
  const Outcome left = LeaveGroup(*global_, OperatorCode, kind_, code, OperatorGroup);
  if (!left) {
    ShowErrorBox(left.Message());
  } else if (IsCompany(kind_)) {
    ShowErrorBox(QStringLiteral("La ditta: ") + code + QStringLiteral(" è stata rimossa dal gruppo corrente"), 1);
  } else {
    ShowErrorBox(QStringLiteral("La l'utente: ") + code + QStringLiteral(" è stato rimosso dal gruppo corrente"), 1);
    // The warning is for operators only: an empty OperatorGroup lifts the limits by group, so
    // leaving a group widens what the user can reach.
    ShowErrorBox(QStringLiteral("Se non si assegna l'utente rimosso ad un'altro gruppo, l'utente potrà accedere "
                                "a tutte le ditte"));
  }
  ShowGroup(group_);
}

void GroupMemberList::Print(const QString& secondLine) {
  if (!AskConfirmation(texts_.printQuestion, 0)) return;
  // Prints the grid as it stands, without reading the group again; the carriage return parts the
  // title from the group's line.
  PrintGridReport(*Grid, texts_.printTitle + QStringLiteral("\r") + secondLine);
}

}  // namespace crv
