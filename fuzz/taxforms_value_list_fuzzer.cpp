// A value list (.LST) made of the input: looked up by a few codes and
// offered in the chooser, whose first line is picked.
#include <QTemporaryDir>

#include "fuzz_support.h"
#include "taxforms/engine/pcode_quadro.h"

namespace {

using namespace crv;

struct FirstLine : QuadroHost {
  int SelectFromList(const QString&, const QStringList& lines, int) override { return lines.isEmpty() ? -1 : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  static bool seeded = [] {
    const QString seeds = fuzz::SeedFolder();
    if (!seeds.isEmpty())
      fuzz::WriteBytes(seeds + QStringLiteral("/mesi"), "\"Mesi\"\r\n01. Gennaio;x\r\n08_ Agosto\r\n\"10. Ott; x\"\r\n");
    return true;
  }();
  (void)seeded;
  TaxFormEnvironment env;
  env.programFolder = dir.path();
  TPCodeQuadro quadro(env);
  FirstLine host;
  quadro.SetHost(&host);
  const QString bin = quadro.BinFolder();
  QDir().mkpath(bin);
  fuzz::WriteBytes(bin + QStringLiteral("/L.LST"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  for (const char* code : {"01", "1", "", "\"", "08"}) quadro.LookupValueList(QStringLiteral("L"), QLatin1String(code));
  QString code = QStringLiteral("01");
  quadro.ChooseFromList(QStringLiteral("L"), code);
  return 0;
}
