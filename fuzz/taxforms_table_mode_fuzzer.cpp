// A quadro opened in table mode (TPCodeTable) with its field table, its
// header or its data file replaced by the input: the first byte picks the
// quadro (bit 7) and the file (the rest modulo 3: .DEF .CMP .DAT). Every
// record is read with every field by name, one is looked up, changed and
// written back.
#include "taxforms/engine/pcode_table.h"
#include "quadro_files_workspace.h"

namespace {

using namespace crv;

const char* const kExtensions[] = {".DEF", ".CMP", ".DAT"};
constexpr int kFiles = int(std::size(kExtensions));

// True when the table opened.
bool ReadAndWrite(const fuzz::QuadroFilesWorkspace& workspace, int q) {
  TPCodeTable table(workspace.env);
  table.SetAnnoFisc(QStringLiteral("2011"));
  table.SetModName(QStringLiteral("F24"));
  table.SetCodDitta(QStringLiteral("0001"));
  if (!table.OpenTable(workspace.Name(q))) return false;
  TPCodeQuadro& quadro = table.Quadro();
  QStringList names;
  for (int f = 1; f <= quadro.FieldCount(); ++f) names << quadro.FieldRecord(f).Name();
  const int records = qMin(quadro.RecordCount(1), 20);
  for (int r = 0; r <= records + 1; ++r) {
    table.ReadRecord(r);
    // By name on the first record only: each name is a search of the table.
    if (r == 1) {
      for (const QString& name : names) {
        table.GetText(name);
        table.GetNum(name);
      }
    } else {
      for (int f = 1; f <= quadro.FieldCount(); ++f) quadro.GetFieldValue(f);
    }
  }
  if (!names.isEmpty()) {
    const int found = table.LocateRecord(names.first(), QStringLiteral("UNO"));
    if (table.ReadRecord(qMax(found, 1))) {
      table.PutText(names.first(), QStringLiteral("DUE"));
      table.PutText(names.last(), QStringLiteral("12,5"));
      table.WriteRecord(qMax(found, 1));
    }
  }
  table.CloseTable();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::QuadroFilesWorkspace workspace;
  static bool ready = [] {
    workspace.WriteSeeds(kExtensions, kFiles);
    for (int q = 0; q < fuzz::QuadroFilesWorkspace::kQuadri; ++q) {
      fuzz::QuadroFilesWorkspace::Replaced kept(workspace.Path(q, ".DAT"), workspace.Intact(q, ".DAT"));
      fuzz::Require(ReadAndWrite(workspace, q), "the intact quadri open as tables");
    }
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  const int q = data[0] >> 7, e = (data[0] & 0x7F) % kFiles;
  // The data file is written back too: both files are put back afterwards.
  fuzz::QuadroFilesWorkspace::Replaced data_file(workspace.Path(q, ".DAT"), workspace.Intact(q, ".DAT"));
  fuzz::QuadroFilesWorkspace::Replaced replaced(
      workspace.Path(q, kExtensions[e]), QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
  ReadAndWrite(workspace, q);
  return 0;
}
