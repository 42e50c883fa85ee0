/*
 * Fills the shared table behind ListServices() with lambdas that forward to the list functions, so
 * windows can reach lists through that table. The entries adapt arguments and results where the
 * two sides differ, such as the numbering of a choice. Installing again just assigns the same
 * entries anew.
 */
#include "framework/lists/list_services.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include "data/lists/list_files.h"
#include "framework/lists/list_menu.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/win_formsel.h"
#include "framework/window_base.h"
#include "framework/window_list_services.h"

namespace crv {

namespace {

const TListObjectKinds kMenuKinds{lkAny};
const TListObjectKinds kListKinds{lkQuery, lkView};

void FillMenu(TBaseform& window, const QString& listFile, QMenu* menu,
              void (TBaseform::*click)(const QString& hint)) {
  if (listFile.isEmpty() || !menu) return;
  // A menu item can be clicked after its window is gone; the QPointer is then null and the click
  // does nothing.
  QPointer<TBaseform> target(&window);
  BuildListMenu(listFile, menu, kMenuKinds, [target, click](const QString& file, const QString& section) {
    // The handler gets file and section as one hint, such as "clienti,DEFAULT".
    if (target) (target.data()->*click)(file + QLatin1Char(',') + section);
  });
}


}  // namespace

void InstallListServices() {
  WindowListServices& s = ListServices();
  s.BuildMenus = [](TBaseform& window) {
    FillMenu(window, window.Config->ClassView, window.VIEWMNU, &TBaseform::ViewMenuItemClick);
    FillMenu(window, window.Config->ClassView, window.FINDMNU, &TBaseform::FindMenuItemClick);
    FillMenu(window, window.Config->ClassPrint, window.PRINTMNU, &TBaseform::PrintMenuItemClick);
  };
  s.KeyDefaults = [](const QString& classView, bool& link, bool& view) {
    TObjRec def;
    // The tests run from left to right, so objects are counted only once the definition has loaded
    // and names an ObjLink.
    link = ListSectionExists(classView, QStringLiteral("DEFAULT")) &&
           LoadListDefinition(&def, classView, QStringLiteral("DEFAULT")) && !def.ObjLink.isEmpty() &&
           CountListObjects(def.ObjLink, TListObjectKinds{lkObjLink}) > 0;
    view = CountListObjects(classView, kListKinds) > 0;
  };
  s.OpenList = [](TBaseform& over, const QString& list, const QString& section, const QVariant& startValue,
                  const QString& startField) {
    return OpenList(list, section, over.window(), startValue, startField, over.HelpText);
  };
  s.SectionExists = [](const QString& list, const QString& section) { return ListSectionExists(list, section); };
  s.GetLookupKey = [] { return LookupKey; };
  s.SetLookupKey = [](const QString& key) { LookupKey = key; };
  s.AskSearchText = [](const QString& caption, const QString& label, const QString& note, QString& text) {
    // The same string is prefill and result; it is overwritten only on confirmation.
    return AskSearchText(caption, label, note, text, text);
  };
  // Turns a position from 1 into an index from 0, so cancelling (0) becomes -1.
  s.ChooseItem = [](const QString& title, const QString& items) { return SelectFromTextList(title, items) - 1; };
}

}  // namespace crv
