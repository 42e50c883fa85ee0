/*
 * Fills the callbacks of a quadro's windows host. Each one hands the engine's request to a window
 * and passes back the answer. The list window is built at the first request and reused, while the
 * help viewer and the notes editor are made anew each time.
 */
#include "taxforms/windows/quadro_windows_wiring.h"

#include <QPointer>

#include <memory>

#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/windows/help_viewer.h"
#include "taxforms/windows/notes_editor.h"
#include "taxforms/windows/quadro_windows_host.h"
#include "taxforms/windows/quadro_view.h"
#include "taxforms/windows/record_list_window.h"
#include "taxforms/windows/shown_quadro.h"

namespace crv {

void InstallQuadroWindows(TQuadroWindowsHost& host, TPCodeQuadro& quadro, QWidget* parent, QWidget* area) {
  // The list window lives as long as the quadro's host: its settings stay
  // between uses.
  auto list = std::make_shared<std::unique_ptr<TWinHrec>>();
  // The callbacks run after this function has returned; these guarded pointers turn null once
  // their widgets are destroyed.
  QPointer<QWidget> owner(parent), over(area);
  TQuadroWindowsHost* listHost = &host;
  host.recordList = [list, owner, over, listHost](TPCodeQuadro& q, RecordListRequest& r) {
    if (!*list) *list = std::make_unique<TWinHrec>(owner);
    TWinHrec& w = **list;
    // An empty model means the calling quadro's own module: its year and folders are used and the
    // request's year is ignored. A given model takes the request's year and the folders of that
    // module.
    const bool own = r.model.isEmpty();
    w.Initialised = true;
    w.QuadroName = r.tableName;
    w.Model = own ? q.ModName() : r.model;
    w.Year = own ? q.AnnoFisc() : r.year;
    w.Company = r.companyCode;
    w.LinkedCompany = r.linkedCompanyCode;
    w.ProgramFolderKind = TVirtualPath(r.folderKind);
    w.Folders = {q.AnacomFolder(), q.BaseFiscFolder(), own ? q.DatiComFolder() : q.DatiComFolder(r.model, r.year),
                 own ? q.DatiFolder() : q.DatiFolder(r.model, r.year), q.AnaDittaFolder(),
                 own ? q.BinFolder() : q.BinFolder(r.model, r.year)};
    w.PriceDecimals = q.Environment().priceDecimals;
    w.QuantityDecimals = q.Environment().quantityDecimals;
    w.TableCodAtt = q.TableCodAtt();
    w.TableComuni = q.TableComuni();
    w.AreaControl = over;
    w.TitleLabel = q.LabelInfoQuadro();
    w.Host = listHost;
    w.OpenFile = r.openFile;
    w.SetEditPanelVisible(r.allowEdit);
    // The start text wins over the record number. Without it record 12 travels as the text 12,
    // which Execute turns back into a number.
    const QString key = r.startText.isEmpty() ? QString::number(r.record) : r.startText;
    const bool picked = w.Execute(r.tableName, r.listNumber, r.caption, key);
    r.action = w.Action;
    r.pickedRecord = w.ChosenRecord;
    r.pickedText = w.ChosenText;
    return picked && w.Action != 0;
  };
  host.help = [owner](const QString& helpFile, int topic) {
    TWinHelp viewer(owner);
    viewer.ShowHelp(helpFile, topic);
  };
  // A quadro a program shows takes the place of the view of the quadro
  // whose program showed it (of the nearest one shown, for a program of a
  // quadro running hidden), else of the window's own quadro.
  host.show = [over](TPCodeQuadro& q, int record) {
    TPCodeQuadroView* under = nullptr;
    // Climbs the openers to the first one with a visible view: if A runs B hidden and B shows C, C
    // takes A's place.
    for (const TPCodeQuadro* opener = q.Opener(); opener && !under; opener = opener->Opener()) {
      auto* view = dynamic_cast<TPCodeQuadroView*>(opener->Screen());
      if (view && view->isVisible()) under = view;
    }
    // With an area that is absent or not a quadro view, under stays null and the answer is false.
    if (!under) under = qobject_cast<TPCodeQuadroView*>(over.data());
    return under && ShowQuadroInPlaceOf(*under, q, record);
  };
  host.notes = [owner](const NotesRequest& request) {
    TWinPCEDIT editor(owner);
    editor.SetReadOnly(request.readOnly);
    return editor.Execute(request.notesFile, request.templateFile, request.title);
  };
  (void)quadro;
}

}  // namespace crv
