/*
 * Edits the groups of GRUPPI and shows, on two pages below, the companies and the operators that
 * belong to the group whose code stands in COD. Reading a row, changing the code or using a page's
 * buttons leads to ShowMembers, which reloads both lists. Membership changes go straight to the
 * database through GroupMemberList and are not part of the form's save, so ApplyButtonRule turns
 * the page buttons off while a group is being added or edited.
 */
#include "registry/windows/company_groups_window.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/ado_table.h"
#include "data/operator_rights.h"
#include "registry/engine/group_membership.h"
#include "framework/operator_boxes.h"
#include "data/table_tools.h"
#include "framework/medit_str.h"
#include "registry/windows/group_member_list.h"
#include "registry/windows/registry_form.h"

namespace crv {

namespace {

GroupMemberTexts CompaniesTexts() {
  GroupMemberTexts t;
  t.emptyList = QStringLiteral("Elenco ditte del gruppo vuoto");
  // RemoveSelected puts the member's code in place of %1, so the marker must stay in the text.
  t.removeQuestion = QStringLiteral("Rimuovi la ditta: %1 dal gruppo corrente?");
  t.printQuestion = QStringLiteral("Stampa l'elenco ditte del gruppo corrente?");
  t.printTitle = QStringLiteral("Elenco ditte");
  return t;
}

GroupMemberTexts OperatorsTexts() {
  GroupMemberTexts t;
  t.emptyList = QStringLiteral("Elenco utenti del gruppo vuoto");
  t.removeQuestion = QStringLiteral("Rimuovi l'utente: %1 dal gruppo corrente?");
  t.printQuestion = QStringLiteral("Stampa l'elenco utenti del gruppo corrente?");
  // Becomes the first line of the printed title; the group's code and name follow on the second.
  t.printTitle = QStringLiteral("Elenco utenti");
  return t;
}

}  // namespace

TWinGruppi::TWinGruppi(TMAdoConnection* global, QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinGruppi");
  setWindowTitle(QStringLiteral("Gestione gruppi ditte"));
  WindowKind = WK_Register;
  ProcedureNo = kCompanyGroupsProcedure;
  Master->SetConnection(global);
  Master->SetTableName(QStringLiteral("GRUPPI"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("GRUPPI");
  Config->ClassPrint = QStringLiteral("GRUPPI");
  Config->FindKeyName = QStringLiteral("PrimaryKey");
  Config->FindFieldName = QStringLiteral("COD");
  Config->FindDefInput = QStringLiteral("Codice gruppo,B,3,0");

  auto* top = new QWidget(LayoutArea());
  FieldRows r(this, top);
  COD = r.Upper("COD", QStringLiteral("Cod."), 3, 4);
  COD->Required = true;
  COD->NotEnableVar = true;
  COD->HelpOnLine = QStringLiteral("Codice gruppo");
  DES = r.Text("DES", QStringLiteral("Descrizione gruppo"), 30);
  DES->Required = true;
  DES->HelpOnLine = QStringLiteral("Descrizione gruppo");
  r.Stretch();

  PAGER = new QTabWidget(LayoutArea());
  PAGER->setObjectName("PAGER");
  COMPANIES = new GroupMemberList(PAGER, global, GroupMember::Company, CompaniesTexts());
  OPERATORS = new GroupMemberList(PAGER, global, GroupMember::Operator, OperatorsTexts());
  PAGER->addTab(COMPANIES, QStringLiteral("Elenco ditte"));
  PAGER->addTab(OPERATORS, QStringLiteral("Elenco utenti"));
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(top);
  box->addWidget(PAGER, 1);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  COD->OnDefault = [this](QObject*) {
    // Only a new group gets a proposed code; the 3 matches the length of the COD field.
    if (Config->StatusForm() == sfNEW && Master->Connection())
      COD->SetValue(NextNumericCodeOn(*Master->Connection(), QStringLiteral("GRUPPI"), 3));
  };
  // The lists follow the code shown in the field, even one just typed and not yet saved.
  COD->OnChangeValue = [this](QObject*, const QString&, const QString&) { ShowMembers(); };
  Config->onAfterRead = [this](QObject*, bool&) { ShowMembers(); };
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    // Both directions wrap round. With two pages, next from 1 gives (1 + 1) % 2 = 0, and previous
    // from 0 gives (0 + 2 - 1) % 2 = 1; adding the count first keeps the remainder from going
    // negative.
    if (event == MC_SelectNextPage) PAGER->setCurrentIndex((PAGER->currentIndex() + 1) % PAGER->count());
    if (event == MC_SelectPrevPage)
      PAGER->setCurrentIndex((PAGER->currentIndex() + PAGER->count() - 1) % PAGER->count());
  };
  for (GroupMemberList* list : {COMPANIES, OPERATORS}) {
    const bool companies = list == COMPANIES;
    // The loop's variables are captured by value because the handler runs long after the loop has
    // ended.
    connect(list->BAGGIUNGI, &QPushButton::clicked, this, [this, list, companies] {
      list->AddMember((companies ? QStringLiteral("Aggiungi ditta al gruppo ")
                                 : QStringLiteral("Aggiungi utente al gruppo ")) +
                      DES->Value());
      // AddMember reloads its own list; this brings both pages into line with the code in COD.
      ShowMembers();
    });
    connect(list->BRIMUOVI, &QPushButton::clicked, this, [this, list] {
      list->RemoveSelected();
      ShowMembers();
    });
    connect(list->BPRINT, &QPushButton::clicked, this, [this, list] {
      list->Print(QStringLiteral("Gruppo :") + COD->Value() + QStringLiteral(" ") + DES->Value());
    });
  }
  resize(800, 520);
}

void TWinGruppi::FormCreate() {
  TWinTabelle::FormCreate();
  // An operator limited to a group reaches only his own group.
  if (!OperatorGroup.isEmpty()) Master->SetRowFilter(RowFilter(QStringLiteral("COD"), OperatorGroup));
}

// An operator limited to a group neither adds a group nor renames or
// deletes his own.
bool TWinGruppi::GroupsChangeableHere() {
  // The rule depends on the operator, not on the row, so the same answer serves adding, changing
  // and deleting.
  const Outcome allowed = GroupsChangeable(OperatorGroup);
  if (!allowed) ShowErrorBox(allowed.Message());
  return allowed.Ok();
}

// In these three checks the base window is asked first, so the message about groups appears only
// when nothing else already forbids the action.
bool TWinGruppi::CanNew() { return TWinTabelle::CanNew() && GroupsChangeableHere(); }
bool TWinGruppi::CanModify() { return TWinTabelle::CanModify() && GroupsChangeableHere(); }
bool TWinGruppi::CanDelete() { return TWinTabelle::CanDelete() && GroupsChangeableHere(); }

void TWinGruppi::FormShow() {
  TWinTabelle::FormShow();
  // Lists and buttons are set here as well, so the first display does not depend on a later read
  // or change of status.
  ShowMembers();
  ApplyButtonRule();
}

void TWinGruppi::ShowMembers() {
  // The pages are made after the fields, so a call that comes before them has nothing to fill.
  if (!PAGER) return;
  COMPANIES->ShowGroup(COD->Value());
  OPERATORS->ShowGroup(COD->Value());
}

void TWinGruppi::ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus, TStatusForm newStatus) {
  // The base handles the change first; the buttons are then set from the status Config reports,
  // not from the arguments.
  TWinTabelle::ConfigChangeStatus(sender, oldStatus, newStatus);
  ApplyButtonRule();
}

void TWinGruppi::ApplyButtonRule() {
  if (!PAGER) return;  // still being built
  // Anything other than adding or changing counts as browsing. Printing is held back with the
  // other two, since the code and description on the form may not be saved yet.
  const bool browsing = Config->StatusForm() != sfNEW && Config->StatusForm() != sfVAR;
  for (GroupMemberList* list : {COMPANIES, OPERATORS})
    for (QPushButton* b : {list->BAGGIUNGI, list->BRIMUOVI, list->BPRINT}) b->setEnabled(browsing);
}

}  // namespace crv
