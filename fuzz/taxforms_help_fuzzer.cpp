// A help file (.HPR) made of the input after its first byte (the topic),
// shown as the help viewer does: opened at the topic, paged, searched,
// each screenful walked into label items. The same bytes are then loaded
// as a notes file.
#include "quadro_files_workspace.h"
#include "taxforms/engine/help_pages.h"
#include "taxforms/engine/label_items.h"

namespace {

using namespace crv;

void Show(THelpPages& pages, int linesOnScreen) {
  TPCodeLabelItems items;
  items.SetSectionText(pages.Redisplay(linesOnScreen));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::QuadroFilesWorkspace workspace;
  static const QString path = workspace.bin + QStringLiteral("/FUZZ.HPR");
  static bool ready = [] {
    const QByteArray intact = workspace.Intact(1, ".HPR");
    fuzz::Require(intact.size() >= THelpPages::kRecordSize, "the F24 quadro has a help file");
    const QString seeds = fuzz::SeedFolder();
    if (!seeds.isEmpty()) {
      fuzz::WriteBytes(seeds + QStringLiteral("/F24.HPR"), QByteArray(1, '\3') + intact);
      fuzz::WriteBytes(seeds + QStringLiteral("/short"), QByteArray(1, '\1') + intact.left(100));
    }
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  fuzz::WriteBytes(path, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
  QuadroHost host;
  THelpPages pages;
  if (pages.Open(path, int(data[0]) - 8, 5)) {
    Show(pages, 5);
    pages.PageDown();
    Show(pages, 22);
    pages.End();
    Show(pages, 1);
    pages.LineDown();
    Show(pages, 0);
    pages.Home();
    pages.LineUp();
    Show(pages, 7);
    pages.Search(QStringLiteral("f24"), host);
    Show(pages, 5);
    for (int i = 0; i < 3 && pages.HasSearch(); ++i) pages.FindNext(host);
    pages.Search(QString(), host);
    Show(pages, 5);
  }
  bool modified = false;
  LoadNotesText(path, QString(), &modified);
  LoadNotesText(workspace.bin + QStringLiteral("/MISSING.NTS"), path, &modified);
  return 0;
}
