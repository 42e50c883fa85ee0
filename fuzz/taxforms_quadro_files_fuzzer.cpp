// A quadro (the tiny test quadro or the F24) with one of its files replaced
// by the input: the first byte picks the quadro (bit 7) and the file (the
// rest modulo 8: .DEF .DEW .MOD .CMP .CMG .PRG .MSG .DAT). The quadro is
// opened and every field of its records read.
#include "quadro_files_workspace.h"

namespace {

using namespace crv;

const char* const kExtensions[] = {".DEF", ".DEW", ".MOD", ".CMP", ".CMG", ".PRG", ".MSG", ".DAT"};
constexpr int kFiles = int(std::size(kExtensions));

// True when the quadro opened.
bool OpenAndReadAll(const fuzz::QuadroFilesWorkspace& workspace, int q) {
  QuadroHost host;
  TPCodeQuadro quadro(workspace.env);
  TConfPCode conf = workspace.conf;
  quadro.SetConfPCode(&conf);
  quadro.SetHost(&host);
  quadro.SetCurrentQuadro(workspace.Name(q));
  quadro.OpenModelFiles(0);
  if (quadro.IsOpen()) {
    const int records = qMin(quadro.RecordCount(1), 20);
    for (int r = 1; r <= records; ++r) {
      quadro.ReadTableRecord(1, r);
      for (int f = 1; f <= quadro.FieldCount(); ++f) quadro.GetFieldValue(f);
    }
  }
  const bool opened = quadro.IsOpen();
  quadro.CloseQuadro();
  return opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::QuadroFilesWorkspace workspace;
  static bool ready = [] {
    workspace.WriteSeeds(kExtensions, kFiles);
    return fuzz::Require(OpenAndReadAll(workspace, 0) && OpenAndReadAll(workspace, 1), "the intact quadri open");
  }();
  (void)ready;
  if (size < 1) return 0;
  const int q = data[0] >> 7, e = (data[0] & 0x7F) % kFiles;
  fuzz::QuadroFilesWorkspace::Replaced replaced(
      workspace.Path(q, kExtensions[e]), QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
  OpenAndReadAll(workspace, q);
  return 0;
}
