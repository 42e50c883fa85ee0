// The lists of a register window: the View list over the main window (F6),
// the list docked inside the window with its list/card switch (F3), the
// search on one field (Alt+F3) and the linked objects of the record (F9).
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include "framework/operator_boxes.h"
#include "data/ado_query.h"
#include "data/ado_table.h"
#include "data/lists/list_files.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/list_rows_model.h"
#include "framework/lists/win_inpbox.h"
#include "framework/lists/win_runquery.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "framework/window_query_condition.h"
#include "framework/window_run_values.h"
#include "framework/window_tabelle.h"

namespace crv {

namespace {

// Clicks a command button of the docked list when it is enabled.
void ClickListButton(TWinRUNQUERY* list, const char* name) {
  // A null list, a missing button and a disabled one all end here quietly. The callers return true
  // regardless, so the key counts as handled even when nothing was clicked.
  if (!list) return;
  auto* button = list->findChild<QToolButton*>(QLatin1String(name));
  if (button && button->isEnabled()) button->click();
}

}  // namespace

// ---------------------------------------------------------------- pick

int TWinTabelle::GotoSelectedKey() {
  // Brings Master to the row whose key CurrentLookupKey gives and loads the card from it. The
  // result is 1 only when both the seek and ReadRecord succeed; a key not found or an exception
  // gives 0. ViewList and QueryRecord call it after a list returned true and ignore the number.
  const QString key = CurrentLookupKey();
  const QString index = Master->IndexName();
  int result = 0;
  try {
    if (!Master->Active()) Master->Open();
    // The key is sought under SyncKey when the window names one, otherwise under the index already
    // in use. The name in `index` must be taken before this switch, as it is what the table goes
    // back to.
    if (!Config->SyncKey.isEmpty() && Config->SyncKey != index) Master->SetIndexName(Config->SyncKey);
    // The scope object lives to the end of the try block, so PresetDataSet is null for the seek
    // and for ReadRecord as well.
    ValueScope<TDataSet*> noPreset(PresetDataSet, nullptr);
    if (SeekIndexKey(*Master, TKeyValues{TKeyValue(key)})) result = ReadRecord() ? 1 : 0;
    // The table keeps its row under its browsing index.
    if (Master->IndexName() != index) Master->SetIndexName(index);
  } catch (const std::exception&) {
    result = 0;
  }
  return result;
}

// The save has to come before the first change, since the callers undo everything below with
// RestoreKeyState. keFind is not touched and keeps its state.
void TWinTabelle::EnterListKeyState(TKeyEntry active) {
  SaveKeyState();
  KeyState[keEditGroup] = true;
  KeyState[keModeGroup] = true;
  KeyState[keNavGroup] = false;
  KeyState[keAuxGroup] = false;
  KeyState[keConfirmGroup] = false;
  for (TKeyEntry e : {keNew, keVar, keDel, keUndo, keLink, keView, kePrint}) KeyState[e] = false;
  // Set after the loop, which has just cleared keView and keLink, the two values callers pass.
  KeyState[active] = true;
  UpdateKeyPanel();
}

// ---------------------------------------------------------------- F6

bool TWinTabelle::ViewList() {
  // With a docked list the command only flips between list and card. Otherwise the list runs under
  // status sfVIEW and a true result from OpenList moves the window to the selected key. Key state,
  // status and panel are saved first and put back at the end.
  FilteredBrowse = false;
  if (ListDocked) {
    ShowCard(!CardMode);
    return true;
  }
  if (!TBaseform::ViewList()) return false;
  auto& services = ListServices();
  setUpdatesEnabled(false);
  EnterListKeyState(keView);
  const TStatusForm previous = Config->StatusForm();
  SetStatus(sfVIEW);
  const bool panelVisible = PANEL_OK->isVisible();
  PANEL_OK->hide();
  setUpdatesEnabled(true);
  if (services.OpenList) {
    const QString section = ViewDefaultList ? QStringLiteral("DEFAULT") : QString();
    QVariant start;
    QString field, value;
    // The list's start value comes from PrimaryField when there is one, then from GetViewKey. When
    // neither supplies it, start stays an invalid QVariant.
    if (Config->PrimaryField) {
      start = Config->PrimaryField->Value();
      field = Config->PrimaryField->objectName();
    } else if (GetViewKey(field, value)) {
      start = value;
    } else {
      // An override of GetViewKey may have written a column name before returning false, so it is
      // wiped here.
      field.clear();
    }
    try {
      if (services.OpenList(*this, Config->ClassView, section, start, field)) GotoSelectedKey();
    } catch (...) {
    }
  }
  setUpdatesEnabled(false);
  // Exceptions from the list are swallowed above so that control reaches this point: otherwise the
  // window would stay in sfVIEW with its reduced keys and the panel hidden. The panel returns only
  // if it was visible before.
  RestoreKeyState();
  PANEL_OK->setVisible(panelVisible);
  SetStatus(previous);
  setUpdatesEnabled(true);
  return true;
}

// ---------------------------------------------------------------- F9

bool TWinTabelle::LinkRecord() {
  // When the docked list is in front the command goes to its BFORM button. Otherwise linked
  // objects open only if ClassView has a DEFAULT definition with a non-empty ObjLink; without one,
  // the key state and status are simply restored and the result is still true.
  FilteredBrowse = false;
  if (ListDocked && !CardMode) {
    ClickListButton(DockedList, "BFORM");
    return true;
  }
  if (!TBaseform::LinkRecord()) return false;
  EnterListKeyState(keLink);
  const TStatusForm previous = Config->StatusForm();
  SetStatus(sfLINK);
  TObjRec def;
  // The order of the tests matters: def.ObjLink means something only after LoadListDefinition has
  // succeeded.
  if (!Config->ClassView.isEmpty() && LoadListDefinition(&def, Config->ClassView, QStringLiteral("DEFAULT")) &&
      !def.ObjLink.isEmpty()) {
    setUpdatesEnabled(false);
    const bool panelVisible = PANEL_OK->isVisible();
    PANEL_OK->hide();
    setUpdatesEnabled(true);
    const QString des = Config->PrimaryDes ? Config->PrimaryDes->Value() : QString();
    const QString key = Config->PrimaryField ? Config->PrimaryField->Value() : QString();
    try {
      OpenObjLinkList(Master->TableName(), def.ObjLink, QString(), des, key, HelpText, RASTER_MASTER);
    } catch (...) {
    }
    PANEL_OK->setVisible(panelVisible);
  }
  RestoreKeyState();
  SetStatus(previous);
  return true;
}

// ---------------------------------------------------------------- F3

bool TWinTabelle::FindRecord() {
  // The state of keView picks the kind of search. When on, the list of ClassView is docked, or
  // DoView runs if no class is named; when off, an input box asks for the key described by
  // FindDefInput and the table is moved to it.
  FilteredBrowse = false;
  if (ListDocked && !CardMode) {
    ClickListButton(DockedList, "BFIND");
    return true;
  }
  if (!TBaseform::FindRecord()) return false;
  if (KeyState[keView]) {
    if (Config->ClassView.isEmpty()) {
      // The override must last while DoView runs, because ViewList reads ViewDefaultList to choose
      // the DEFAULT section.
      ValueScope<bool> defaultList(ViewDefaultList, true);
      return DoView();
    }
    return OpenDockedList(Config->ClassView, FindListSection(Config->ClassView, QStringLiteral("DEFAULT")));
  }
  if (Config->FindDefInput.isEmpty()) return true;
  // Empty pieces are not counted: "A;B;" gives 2 parts, not 3.
  const int parts = int(Config->FindFieldName.split(QLatin1Char(';'), Qt::SkipEmptyParts).size());
  TWinINPBOX box(this);
  QVariantList values;
  try {
    if (!box.Execute(QStringLiteral("Ricerca ..."), Config->FindDefInput, Config->FindFieldName, values))
      return true;
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return true;
  }
  if (parts < 1 || parts > 5) return true;
  TKeyValues key;
  // QVariantList::value returns an invalid QVariant past the end, so a box that hands back fewer
  // values than there are columns does not cause an out-of-range access.
  for (int i = 0; i < parts; ++i) key.push_back(TKeyValue(KeyKind::Variant, values.value(i)));
  const QString index = Master->IndexName();
  try {
    if (!Master->Active()) Master->Open();
    if (!Config->FindKeyName.isEmpty()) Master->SetIndexName(Config->FindKeyName);
    SeekNearestKey(*Master, key);
    if (Master->IndexName() != index) Master->SetIndexName(index);
  } catch (const std::exception&) {
  }
  // The seek is for the nearest key, so the card shows the row Master now stands on, which need
  // not match the typed values exactly.
  ReadRecord();
  return true;
}

// ---------------------------------------------------------------- Alt+F3

bool TWinTabelle::QueryRecord() {
  // Searches Master on the column of the current control. QueryFind first counts the matches; only
  // if there are some does the list open with the same condition, and the selected row is then
  // loaded through GotoSelectedKey.
  FilteredBrowse = false;
  if (ListDocked && !CardMode) {
    ClickListButton(DockedList, "BFINDFIELD");
    return true;
  }
  auto* edit = dynamic_cast<TMEdit*>(Config->CurrentControl);
  if (!edit || !Config->PrimaryField) return true;
  CommitCurrentField();
  if (ControlDataSet(edit)) return true;
  FieldSearch search;
  search.table = Master->TableName();
  search.column = edit->objectName();
  if (auto* str = dynamic_cast<TMEditStr*>(edit)) {
    search.kind = FieldSearch::Text;
    // A CODANA control is searched under the column that fits its link: CODCLI when linked to
    // CLIENTI, CODFOR when linked to FORNITO. With another link the name stays CODANA.
    if (search.column.compare(QLatin1String("CODANA"), Qt::CaseInsensitive) == 0) {
      if (str->Link.Table.compare(QLatin1String("CLIENTI"), Qt::CaseInsensitive) == 0)
        search.column = QStringLiteral("CODCLI");
      else if (str->Link.Table.compare(QLatin1String("FORNITO"), Qt::CaseInsensitive) == 0)
        search.column = QStringLiteral("CODFOR");
    }
  } else if (edit->inherits("crv::TMEditDate")) {
    // QObject::inherits compares class names as text, so these strings must follow the class if it
    // is renamed or moved to another namespace.
    search.kind = FieldSearch::Date;
  } else if (edit->inherits("crv::TMEditNum")) {
    search.kind = FieldSearch::Number;
  } else {
    return true;
  }
  try {
    if (!Master->Active()) Master->Open();
    // Tested after the CODANA mapping, so the name checked is the one that goes into the SQL.
    if (!Master->FindField(search.column)) return true;
  } catch (const std::exception&) {
    return true;
  }
  // The field's text is proposed as an equality: a field showing 120 offers "=120".
  QString text = QStringLiteral("=") + edit->text();
  auto& services = ListServices();
  if (!services.AskSearchText || !services.AskSearchText(QString(), QString(), QString(), text)) return true;
  // The operator's asterisk becomes the SQL wildcard: "ROS*" is searched as "ROS%".
  text.replace(QLatin1Char('*'), QLatin1Char('%'));
  if (text.trimmed().isEmpty()) return true;

  QString keyColumn = Config->PrimaryField->objectName();
  if (keyColumn.compare(QLatin1String("RIFIDDOC"), Qt::CaseInsensitive) == 0) keyColumn = QStringLiteral("IDDOC");
  if (keyColumn.compare(QLatin1String("RIFIDORD"), Qt::CaseInsensitive) == 0) keyColumn = QStringLiteral("IDORD");
  const QueryCondition condition = BuildFieldSearch(search, text);
  if (!condition.valid) return true;  // a date with a pattern: the search ends silently
  const QString ref = ColumnReference(search.table, search.column);
  int rows = 0;
  try {
    // Only the rows the window reaches are found.
    QVariantList values = condition.values;
    // The list passed in already holds the condition's values, and the filter's text follows the
    // condition's in the WHERE. Keep the two orders alike, or values would meet the wrong
    // placeholders.
    const QString filter = Master->GetRowFilter().Condition(Master->Info(), &values);
    // AND binds tighter than OR, so the parentheses keep the filter over the whole condition: "(a
    // OR b) AND f", not "a OR (b AND f)".
    const QString where = filter.isEmpty() ? condition.sql : "(" + condition.sql + ") AND " + filter;
    QueryFind->Close();
    QueryFind->SetConnection(Master->Connection());
    QueryFind->SetSql(QStringLiteral("SELECT ") + keyColumn + QStringLiteral(" FROM ") +
                          TableReference(search.table) + QStringLiteral(" WHERE ") + where +
                          QStringLiteral(" ORDER BY ") + ref,
                      values);
    QueryFind->Open();
    // The count is all that is used from this query, and it has to be read before Close.
    rows = QueryFind->RecordCount();
    QueryFind->Close();
  } catch (const std::exception&) {
    QueryFind->Close();
    return true;
  }
  if (rows == 0) {
    ShowErrorBox(QStringLiteral("Valore: ") + condition.text + QStringLiteral("\n non trovato"));
    return true;
  }
  // The list applies the condition with its value as the first of the nine texts.
  LinkWhereParams = TLinkWhereParams();
  LinkWhereParams.subselCondition = condition.listText;
  LinkWhereParams.params[0] = condition.listValue;
  try {
    if (OpenLinkList(Config->ClassView, QStringLiteral("DEFAULT"), LAYOUT, QString(), QString(), QString(),
                     HelpText))
      GotoSelectedKey();
  } catch (...) {
  }
  // Cleared even after an exception, so that a list opened later does not inherit this search.
  LinkWhereParams = TLinkWhereParams();
  return true;
}

bool TWinTabelle::RangeQuery() {
  if (ListDocked && !CardMode) ClickListButton(DockedList, "BFINDFORM");
  return true;
}

// ---------------------------------------------------------------- docked list

bool TWinTabelle::OpenDockedList(const QString& listName, const QString& section) {
  // False is returned only for a section that does not exist. A list that exists but fails to run
  // is closed again and still gives true.
  TBaseform::OpenDockedList(listName, section);
  if (!ListSectionExists(listName, section)) {
    ShowErrorBox(QStringLiteral("Lista ") + listName + QStringLiteral("->") + section + QStringLiteral(" inesistente"));
    return false;
  }
  // A list already docked is reused: the same object runs the new section, and the layout and
  // saved key state are left alone.
  if (ListDocked && DockedList) {
    DockedList->RunList(listName, section, QString());
    if (DockedList->RunFailed) CloseDockedList();
    return true;
  }
  DockedList = new TWinRUNQUERY(this);
  DockedList->HostGrid = AUTOQUERY_LISTA;
  DockedList->HostTabs = AUTOQUERY_TAB;
  DockedList->QuietLabel = HelpText;
  LAYOUT->hide();
  RASTER_QUERY_TITLE->setFixedHeight(23);
  RASTER_QUERY_TITLE->show();
  BQUERY_FORM->setText(QStringLiteral("Scheda"));
  RASTER_QUERY->show();
  DockedList->RunList(listName, section, QString());
  // A Qt view gets its selection model together with its model, so the connection is made after
  // RunList and skipped if there is none.
  if (QItemSelectionModel* selection = AUTOQUERY_LISTA->selectionModel())
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this] { ListScrolled(); });
  ArrangeLayout();
  ListDocked = true;
  CardMode = false;
  SaveKeyState();
  // A separate copy is needed because F9 on the card saves the key state again through
  // EnterListKeyState, overwriting SavedKeyState.
  PreListKeyState = SavedKeyState;
  for (TKeyEntry e : {keEditGroup, keModeGroup, keNavGroup, keConfirmGroup}) KeyState[e] = true;
  KeyState[keAuxGroup] = false;
  KeyState[keNew] = false;
  KeyState[keVar] = true;
  KeyState[keDel] = true;
  KeyState[keUndo] = false;
  KeyState[keView] = true;
  KeyState[keFind] = true;
  UpdateKeyPanel();
  AUTOQUERY_LISTA->setFocus();
  // Tested only now because CloseDockedList returns at once while ListDocked is false; by this
  // point it can undo the layout and the key state in full.
  if (DockedList->RunFailed) CloseDockedList();
  return true;
}

void TWinTabelle::CloseDockedList() {
  if (!ListDocked) return;
  ListDocked = false;
  CardMode = false;
  // Disconnected before the model is removed, so the change of current row does not reach
  // ListScrolled. The grid in turn lets go of its model before DockedList is deleted.
  if (QItemSelectionModel* selection = AUTOQUERY_LISTA->selectionModel()) selection->disconnect(this);
  AUTOQUERY_LISTA->setModel(nullptr);
  RASTER_QUERY_TITLE->hide();
  RASTER_QUERY->hide();
  LAYOUT->show();
  delete DockedList;
  DockedList = nullptr;
  // RestoreKeyState works from SavedKeyState, so the state from before docking is put there first.
  SavedKeyState = PreListKeyState;
  RestoreKeyState();
  ArrangeLayout();
}

void TWinTabelle::ShowCard(bool card) {
  if (!ListDocked || !DockedList) return;
  // An empty list has no row to show as a card, so the list stays in front and CardMode is
  // unchanged.
  if (card && DockedList->Model()->rowCount() == 0) {
    ShowErrorBox(QStringLiteral("Elenco vuoto"));
    return;
  }
  CardMode = card;
  // The card is the record's, as before the list: a new one can be begun
  // from it; the list itself begins none.
  KeyState[keNew] = card && PreListKeyState[keNew];
  if (card) {
    RASTER_QUERY->hide();
    LAYOUT->show();
    if (SyncMasterToList()) ReadRecord();
  } else {
    LAYOUT->hide();
    RASTER_QUERY->show();
    TableRefresh();
  }
  // The caption names the view the button leads to, not the one on screen.
  BQUERY_FORM->setText(card ? QStringLiteral("Lista") : QStringLiteral("Scheda"));
  ArrangeLayout();
  UpdateKeyPanel();
  if (!card) AUTOQUERY_LISTA->setFocus();
}

void TWinTabelle::BQUERY_FORMClick() {
  // Switching views reloads the card or refreshes the table, so it is refused while a record is
  // being edited.
  if (Config->EditMode()) {
    ShowErrorBox(QStringLiteral("In modifica non è possibile la consultazione della lista"));
    return;
  }
  ShowCard(!CardMode);
}

// Moves Master to the list's current row by seeking that row's value of the index's first column.
// This version returns true on every path, even after a failed seek; an override can return false
// to keep the callers from reading the record.
bool TWinTabelle::SyncMasterToList() {
  if (!ListDocked || !DockedList) return true;
  const QString index = Master->IndexName();
  try {
    if (!Master->Active()) Master->Open();
    if (!Config->SyncKey.isEmpty() && Config->SyncKey != index) Master->SetIndexName(Config->SyncKey);
    // Read after the index switch, so it is the leading column of SyncKey when one is named. An
    // empty column or a row below 0 leaves Master where it is.
    const QString column = FirstIndexColumn(*Master);
    const int row = DockedList->CurrentRow();
    if (!column.isEmpty() && row >= 0) {
      ValueScope<TDataSet*> noPreset(PresetDataSet, nullptr);
      const QString value = DockedList->Model()->Value(row, column).toString();
      SeekIndexKey(*Master, TKeyValues{TKeyValue(value)});
    }
    // Back to the browsing index, on the same row.
    if (Master->IndexName() != index) {
      Master->SaveBookmark();
      Master->SetIndexName(index);
      Master->RestoreBookmark();
    }
  } catch (const std::exception&) {
  }
  return true;
}

void TWinTabelle::ListScrolled() {
  // While the list is in front, moving through it costs no seek on Master: ShowCard synchronises
  // once when the card is brought up.
  if (ListDocked && CardMode && SyncMasterToList()) ReadRecord();
}

}  // namespace crv
