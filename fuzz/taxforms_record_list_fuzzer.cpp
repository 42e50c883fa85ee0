// The record list of the F24 quadro with its lists file (.HRC) or its data
// file replaced by the input after its first byte (bit 0: the data file).
// Every list of the file is chosen in turn, the operator picking the first
// one where a choice is asked, and filled with every row.
#include "data/mem_dataset.h"
#include "quadro_files_workspace.h"
#include "taxforms/engine/record_list.h"

namespace {

using namespace crv;

struct FirstLine : QuadroHost {
  int SelectFromList(const QString&, const QStringList& lines, int) override { return lines.isEmpty() ? -1 : 0; }
};

// The rows of the lists that were chosen.
int FillEveryList(const fuzz::QuadroFilesWorkspace& workspace) {
  TRecordListReader::Folders folders;
  folders.dati = workspace.dati;
  folders.program = workspace.bin;
  folders.anacom = workspace.dati + QStringLiteral("/nessuna");
  int rows = 0;
  FirstLine host;
  for (int n = -1; n <= 3; ++n) {
    TRecordListReader reader(folders, 2, 3);
    if (!reader.ChooseList(workspace.Path(1, ".HRC"), n, host)) continue;
    TMemDataSet table;
    reader.FillList(table);
    rows += table.RecordCount();
    for (int c = 0; c <= reader.List().columns.size() + 1; ++c) {
      QString text;
      char type = 0;
      reader.ColumnValue(c, &text, &type);
    }
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::QuadroFilesWorkspace workspace;
  static const char* const kExtensions[] = {".HRC", ".DAT"};
  static bool ready = [] {
    workspace.WriteSeeds(kExtensions, 2);
    return fuzz::Require(FillEveryList(workspace) > 0, "the F24 quadro lists its forms");
  }();
  (void)ready;
  if (size < 1) return 0;
  fuzz::QuadroFilesWorkspace::Replaced replaced(workspace.Path(1, kExtensions[data[0] & 1]),
                                                QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
  FillEveryList(workspace);
  return 0;
}
