// A quadro source made of the input: what reads must print back as a text
// that reads to the same quadro.
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "taxforms/engine/quadro_source.h"

// A text the parser refuses is a normal end; only an accepted one is checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool seeded = [] {
    const QString seeds = crv::fuzz::SeedFolder();
    if (!seeds.isEmpty()) {
      crv::fuzz::WriteBytes(seeds + QStringLiteral("/f24"), crv::fuzz::SourceText("resources/taxforms/F24.qsrc").toUtf8());
      crv::fuzz::WriteBytes(seeds + QStringLiteral("/qt"), crv::fuzz::SourceText("tests/taxforms/support/QT.qsrc").toUtf8());
    }
    return true;
  }();
  (void)seeded;
  // Bytes that are not valid UTF-8 become replacement characters, while zero bytes are kept
  // because the length is given.
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  crv::QuadroSource source;
  if (!crv::ParseQuadroSource(text, &source)) return 0;
  const QString printed = crv::QuadroSourceText(source);
  crv::QuadroSource again;
  // The two printed texts are compared, not the input, whose layout may differ from the printed
  // one.
  if (!crv::ParseQuadroSource(printed, &again) || crv::QuadroSourceText(again) != printed) {
    // Zero characters are shown as \0, since %s would stop at the first.
    std::fprintf(stderr, "printed:\n%s\nprinted again:\n%s\n", qPrintable(QString(printed).replace(QChar(0), QStringLiteral("\\0"))),
                 qPrintable(crv::QuadroSourceText(again).replace(QChar(0), QStringLiteral("\\0"))));
    std::abort();
  }
  return 0;
}
