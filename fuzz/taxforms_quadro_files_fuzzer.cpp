// A quadro (the tiny test quadro or the F24) with one of its files replaced
// by the input: the first byte picks the quadro (bit 7) and the file (the
// rest modulo 8: .DEF .DEW .MOD .CMP .CMG .PRG .MSG .DAT). The quadro is
// opened and every field of its records read.
#include <QTemporaryDir>

#include "fuzz_support.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/program_file.h"
#include "taxforms/engine/quadro_files_io.h"

namespace {

using namespace crv;

const char* const kExtensions[] = {".DEF", ".DEW", ".MOD", ".CMP", ".CMG", ".PRG", ".MSG", ".DAT"};

struct Workspace {
  QTemporaryDir dir;
  TaxFormEnvironment env;
  QString names[2] = {QStringLiteral("QT"), QStringLiteral("F24")};
  QByteArray intact[2][8];
  QString bin, dati;

  Workspace() {
    env.dataRoot = dir.path();
    env.programFolder = dir.path() + QStringLiteral("/programma");
    env.operatorCode = QStringLiteral("SYS");
    QDir().mkpath(env.programFolder);
    TPCodeQuadro quadro(env);
    quadro.SetAnnoFisc(QStringLiteral("2011"));
    quadro.SetModName(QStringLiteral("F24"));
    quadro.SetCompanyCode(QStringLiteral("0001"));
    bin = quadro.BinFolder();
    dati = quadro.DatiFolder();
    const QString texts[2] = {
        fuzz::SourceText("tests/taxforms/support/QT.qsrc") +
            QStringLiteral("\n[COMMENTS]\n1|3|Nome\n\n[RECORD 1]\nNOME=UNO\nIMPORTO=1.5\n\n[RECORD 3]\nSEGNO=-\n"),
        fuzz::SourceText("resources/taxforms/F24.qsrc") + QStringLiteral("\n[RECORD 2]\nIDKEY=110000000001\n")};
    for (int q = 0; q < 2; ++q) {
      QuadroSource source;
      ParseQuadroSource(texts[q], &source);
      source.hasMessages = true;
      source.messages = QStringList{QStringLiteral("Uno"), QStringLiteral("Due")};
      source.hasExtension = true;
      WriteQuadroFiles(source, bin, dati, env.operatorCode);
      for (int e = 0; e < 8; ++e) intact[q][e] = Read(q, e);
    }
    const QString seeds = fuzz::SeedFolder();
    for (int q = 0; !seeds.isEmpty() && q < 2; ++q)
      for (int e = 0; e < 8; ++e)
        fuzz::WriteBytes(seeds + QStringLiteral("/%1-%2").arg(q).arg(e), QByteArray(1, char(q * 128 + e)) + intact[q][e]);
  }
  QString Path(int q, int e) const {
    return (e == 7 ? dati : bin) + QLatin1Char('/') + names[q] + QLatin1String(kExtensions[e]);
  }
  QByteArray Read(int q, int e) const {
    QFile file(Path(q, e));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Workspace workspace;
  if (size < 1) return 0;
  const int q = data[0] >> 7, e = (data[0] & 0x7F) % 8;
  fuzz::WriteBytes(workspace.Path(q, e), QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
  QuadroHost host;
  TPCodeQuadro quadro(workspace.env);
  quadro.SetHost(&host);
  quadro.SetAnnoFisc(QStringLiteral("2011"));
  quadro.SetModName(QStringLiteral("F24"));
  quadro.SetCompanyCode(QStringLiteral("0001"));
  quadro.SetCurrentQuadro(workspace.names[q]);
  quadro.OpenModelFiles(0);
  if (quadro.IsOpen()) {
    const int records = qMin(quadro.RecordCount(1), 20);
    for (int r = 1; r <= records; ++r) {
      quadro.ReadTableRecord(1, r);
      for (int f = 1; f <= quadro.FieldCount(); ++f) quadro.GetFieldValue(f);
    }
  }
  quadro.CloseQuadro();
  fuzz::WriteBytes(workspace.Path(q, e), workspace.intact[q][e]);
  return 0;
}
