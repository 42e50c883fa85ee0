/*
 * Opens list windows as pickers. Each picker first lets ResolveListObject settle CurrentListFile
 * and CurrentListSection, then sets up a TWinRUNQUERY, runs it on that pair and leaves the chosen
 * row's result in LookupKey and LookupDes. Requests travel the other way, through globals such as
 * ListPrintRequest and LinkWhereParams, which must be set before the call. The next picker
 * overwrites this shared state, so callers read the results right after a call that returned true.
 */
#include "framework/lists/list_pickers.h"

#include <QLabel>
#include <QWidget>

#include "data/data_control.h"
#include "data/lists/list_context.h"
#include "data/lists/list_files.h"
#include "framework/operator_boxes.h"
#include "data/lists/list_query.h"
#include "framework/lists/win_runquery.h"
#include "framework/lists/win_selobj.h"

namespace crv {

QString LookupKey;
QString LookupDes;
QString LookupPTableKey;
TLinkWhereParams LinkWhereParams;
bool ListPrintRequest = false;
bool ViewDefaultList = false;
bool PrintRowRequest = false;
bool DeleteRowRequest = false;

namespace {

TMAdoConnection* g_connectionOverride = nullptr;
// The kinds that open as rows in a TWinRUNQUERY; an lkObjLink entry is first followed to its
// target by OpenObjLinkList.
const TListObjectKinds kListKinds{lkQuery, lkView};

// Only the corner needs mapping to the screen, the size stays; no dock gives an empty rectangle.
QRect DockRectOf(QWidget* dock) {
  if (!dock) return {};
  const QRect r = dock->contentsRect();
  return QRect(dock->mapToGlobal(r.topLeft()), r.size());
}

}  // namespace

void SetListConnectionOverride(TMAdoConnection* connection) { g_connectionOverride = connection; }
TMAdoConnection* ListConnectionOverride() { return g_connectionOverride; }

bool ResolveListObject(const QString& listFile, const QString& section, TListObjectKinds kinds) {
  // listFile and section come by reference, so a caller must not pass these two globals
  // themselves: they would be emptied before use.
  CurrentListFile.clear();
  CurrentListSection.clear();
  // A named section is taken whatever its kind; kinds matters only when the section is empty.
  if (!section.isEmpty()) {
    if (!ListSectionExists(listFile, section)) return false;
    CurrentListFile = listFile;
    CurrentListSection = section;
    return true;
  }
  TObjLib lib;
  if (const QString problem = WalkListFile(listFile, kinds, &lib, nullptr); !problem.isEmpty()) ShowErrorBox(problem);
  // Emptied again after the walk, so that finding no object or cancelling the choice makes the
  // final test false.
  CurrentListFile.clear();
  CurrentListSection.clear();
  if (lib.Count() == 1) {
    // A single object leaves nothing to choose.
    CurrentListFile = lib.At(0)->ListFile;
    CurrentListSection = lib.At(0)->Section;
  } else if (lib.Count() > 1) {
    TWinSELOBJ chooser;
    if (chooser.SelectListObject(listFile, kinds.With(lkLink))) {
      CurrentListFile = chooser.ChosenListFile;
      CurrentListSection = chooser.ChosenSection;
    }
  }
  return !CurrentListFile.isEmpty() && !CurrentListSection.isEmpty();
}

bool ListHasRows(const QString& listFile, const QString& section) {
  TObjRec def;
  if (!ListSectionExists(listFile, section) || !LoadListDefinition(&def, listFile, section)) return false;
  TMAdoConnection* connection = ListConnectionOverride();
  // The override wins over the definition; without one, an empty Database means DBDitta.
  if (!connection && DataControl)
    connection = def.Database.isEmpty() ? &DataControl->DBDitta : DataControl->ConnectionByName(def.Database);
  if (!connection || !connection->Connected()) return false;
  ListQuery query;
  query.Build(def, {}, CurrentListCompanyValues());
  QList<QVariantList> rows;
  // One row settles the question, so the list's query is wrapped and cut to 1; a failed select
  // counts as no rows.
  return connection->Select(QStringLiteral("SELECT 1 FROM (") + query.Sql() + QStringLiteral(") LIMIT 1"),
                            query.Values(), &rows) &&
         !rows.isEmpty();
}

bool OpenList(const QString& listFile, const QString& section, QWidget* dock, const QVariant& startValue,
              const QString& startField, QLabel* quietLabel) {
  if (!ResolveListObject(listFile, section, kListKinds)) return false;
  TWinRUNQUERY list(dock ? dock->window() : nullptr);
  // Reset before the list runs, so the request prints this list alone and not one opened later.
  if (ListPrintRequest) {
    list.PrintOnly = true;
    ListPrintRequest = false;
  }
  list.DockRect = DockRectOf(dock);
  list.QuietLabel = quietLabel;
  list.Execute(CurrentListFile, CurrentListSection, QString(), startValue, startField);
  // Without a choice the Lookup values keep what an earlier picker left, so the return value
  // decides whether they count.
  if (!list.Chosen) return false;
  LookupKey = list.ChosenKey;
  LookupDes = list.ChosenDes;
  return true;
}

bool OpenListWindow(const QString& listFile, const QString& section, QWidget* hostForm, const QString& caption,
                    const QString& rangeFrom, const QString& rangeTo, const QVariant& startValue,
                    const QString& startField, QLabel* quietLabel) {
  if (!ResolveListObject(listFile, section, kListKinds)) return false;
  TWinRUNQUERY list(hostForm ? hostForm->window() : nullptr);
  if (ListPrintRequest) {
    list.PrintOnly = true;
    ListPrintRequest = false;
  }
  list.DockRect = DockRectOf(hostForm);
  list.QuietLabel = quietLabel;
  list.CaptionOverride = caption;
  list.RangeFrom = rangeFrom;
  list.RangeTo = rangeTo;
  list.Execute(CurrentListFile, CurrentListSection, QString(), startValue, startField);
  if (!list.Chosen) return false;
  LookupKey = list.ChosenKey;
  LookupDes = list.ChosenDes;
  return true;
}

bool OpenLinkList(const QString& listFile, const QString& section, QWidget* dock, const QString& caption,
                  const QString& keyValue, const QString& keyField, QLabel* quietLabel) {
  // Copied and reset ahead of the first return, so a failed resolve leaves no condition for the
  // next linked list.
  const TLinkWhereParams link = LinkWhereParams;
  LinkWhereParams = TLinkWhereParams();  // used by this call only
  if (!ResolveListObject(listFile, section, kListKinds)) return false;
  TWinRUNQUERY list(dock ? dock->window() : nullptr);
  list.DockRect = DockRectOf(dock);
  list.QuietLabel = quietLabel;
  list.PTableValue = keyValue;
  // A whole condition carries its values as %1..%9 of the nine texts.
  list.SubselCondition = link.subselCondition;
  list.SubselParams = link.params;
  list.CaptionOverride = caption;
  // The preselection is skipped while a whole condition is given.
  LinkWhereParams.subselCondition = link.subselCondition;
  list.Execute(CurrentListFile, CurrentListSection, QString(), keyValue, keyField);
  // The condition put back for the run must not outlive it.
  LinkWhereParams = TLinkWhereParams();
  if (!list.Chosen) return false;
  // The key comes from LookupPTableKey here, not from the list's ChosenKey.
  LookupKey = LookupPTableKey;
  LookupDes = list.ChosenDes;
  return true;
}

bool OpenObjLinkList(const QString& preselectParams, const QString& listFile, const QString& section,
                     const QString& value2, const QString& value1, QLabel* quietLabel, QWidget* dock) {
  const QStringList params = LinkWhereParams.params;
  LinkWhereParams.ClearParams();
  // Resolving happens twice: first the link entry, then the list it points to, which overwrites
  // the same two globals. The link's definition is loaded in between, because its condition, title
  // and hidden column are still needed below.
  if (!ResolveListObject(listFile, section, TListObjectKinds{lkObjLink})) return false;
  TObjRec link;
  if (!LoadListDefinition(&link, CurrentListFile, CurrentListSection)) return false;
  if (!ResolveListObject(link.ObjLinkLib, link.ObjLinkName, kListKinds)) return false;
  TObjRec target;
  if (!LoadListDefinition(&target, CurrentListFile, CurrentListSection)) return false;
  TWinRUNQUERY list(dock ? dock->window() : nullptr);
  list.DockRect = DockRectOf(dock);
  // The row's key stays a bound value of the condition.
  list.ObjLinkCondition = link.ObjLinkWhere;
  list.ObjLinkValue = value1;
  QString subtitle = link.ObjLinkTitle;
  // A link title "%1 - %2" with value1 "12" and value2 "Bolts" becomes "12 - Bolts", and a target
  // titled "Orders" is then captioned "Orders (12 - Bolts)".
  subtitle.replace(QStringLiteral("%1"), value1).replace(QStringLiteral("%2"), value2);
  list.CaptionOverride = target.Title + QStringLiteral(" (") + subtitle + QLatin1Char(')');
  list.HiddenColumn = link.ObjLinkHide;
  list.QuietLabel = quietLabel;
  list.SubselParams = params;
  list.PreselectParams = preselectParams;
  list.RunList(CurrentListFile, CurrentListSection, QString());
  if (!list.Chosen) return false;
  LookupKey = list.ChosenKey;
  LookupDes = list.ChosenDes;
  return true;
}

}  // namespace crv
