// A section menu (.MNU) or its status file (.SET) made of the input after
// its first byte (bit 0: the list alone, without tree nodes; bit 1: the
// input is the status file, beside the F24 menu of the resources; else the
// menu, beside a status file of a few set digits). The menu is opened and
// every item's status read, changed and walked through.
#include "quadro_files_workspace.h"
#include "taxforms/engine/quadri_menu.h"

namespace {

using namespace crv;

QByteArray StatusRecord() {
  QByteArray record(TQuadriMnu::kStatusSize, '0');
  record[0] = '*';
  record[1] = '2';
  record[3] = '1';
  record[4] = '4';
  return record;
}

void OpenAndWalk(const fuzz::QuadroFilesWorkspace& workspace, bool listOnly) {
  TConfPCode conf = workspace.conf;
  QuadroHost host;
  TQuadriMnu menu(&conf);
  menu.SetHost(&host);
  menu.CurrentMnu = QStringLiteral("FUZZ");
  menu.CurrentFileStatus = QStringLiteral("FUZZ");
  menu.NoLoadQuadri = QStringLiteral("QX,");
  menu.onTestIsEmpty = [](const QString&, const QString& quadro, bool& multi, bool& empty) {
    multi = quadro.size() % 2 == 0;
    empty = quadro.startsWith(QLatin1Char('T'));
  };
  menu.OpenMnu(listOnly);
  const QList<TQuadriMnuItem> items = menu.Items();
  for (const TQuadriMnuItem& item : items) {
    menu.GetQuadroStatus(item.quadro, item.record);
    menu.GetQuadroVirtualBin(item.quadro);
    menu.QuadroNameByCode(item.code);
    menu.QuadroNameByStatusIndex(item.statusIndex);
    menu.SetCurrentQuadro(item.quadro);
    menu.SelectNextFilled();
    menu.SelectPrevFilled();
  }
  if (!items.isEmpty()) {
    menu.SetQuadroStatus(items.first().quadro, 2, items.first().record);
    menu.SetQuadroStatus(items.last().quadro, 0, 0);
    menu.SelectQuadroByCode(items.last().code);
  }
  menu.CloseMnu();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::QuadroFilesWorkspace workspace;
  static const QString menuPath = workspace.conf.GetBinModPath() + QStringLiteral("/FUZZ.MNU");
  static const QString statusPath = workspace.conf.GetDatiPath() + QStringLiteral("/FUZZ.SET");
  static const QByteArray menuText = fuzz::SourceText("resources/taxforms/F24.MNU").toLatin1();
  static bool ready = [] {
    fuzz::Require(menuText.contains("@TITLE"), "the F24 menu of the resources reads");
    const QString seeds = fuzz::SeedFolder();
    if (!seeds.isEmpty()) {
      fuzz::WriteBytes(seeds + QStringLiteral("/F24.MNU"), QByteArray(1, '\0') + menuText);
      fuzz::WriteBytes(seeds + QStringLiteral("/F24-list.MNU"), QByteArray(1, '\1') + menuText);
      fuzz::WriteBytes(seeds + QStringLiteral("/tree.MNU"),
                       QByteArray(1, '\0') + "@TITLE, Prova\r\n; nota\r\n1,BINMOD,QA,3,A,,Quadro A,0,0,0\r\n"
                                             "  22,DATI,QB,4,B,K,Quadro B,7,1,x\r\n333,BASEFISC,TER2011,0\r\n"
                                             "1,,,,,,Intestazione\r\n111111111111111,,740FAM,1\r\n");
      fuzz::WriteBytes(seeds + QStringLiteral("/status.SET"), QByteArray(1, '\2') + StatusRecord());
    }
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  const bool listOnly = data[0] & 1, inputIsStatus = data[0] & 2;
  const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  fuzz::WriteBytes(menuPath, inputIsStatus ? menuText : input);
  fuzz::WriteBytes(statusPath, inputIsStatus ? input : StatusRecord());
  OpenAndWalk(workspace, listOnly);
  return 0;
}
