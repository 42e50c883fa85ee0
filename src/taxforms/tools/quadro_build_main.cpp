// crv-quadro-build: writes a quadro's files from its text source, or prints
// a quadro's files back as that text.
//
//   crv-quadro-build <source> <bin folder> [--data <folder>] [--operator <code>]
//   crv-quadro-build --dump <bin folder> <quadro> [--data <folder>] [--operator <code>]
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "taxforms/engine/quadro_files_io.h"
#include "taxforms/engine/quadro_source.h"

namespace {

int Usage() {
  QTextStream(stderr) << "uso: crv-quadro-build <sorgente> <cartella BIN> [--data <cartella>] [--operator <codice>]\n"
                         "     crv-quadro-build --dump <cartella BIN> <quadro> [--data <cartella>] [--operator <codice>]\n";
  return 2;
}

int Fail(const QString& message) {
  QTextStream(stderr) << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString dataFolder, operatorCode;
  for (const char* option : {"--data", "--operator"}) {
    const qsizetype at = args.indexOf(QLatin1String(option));
    if (at < 0) continue;
    if (at + 1 >= args.size()) return Usage();
    (QLatin1String(option) == QLatin1String("--data") ? dataFolder : operatorCode) = args.at(at + 1);
    args.remove(at, 2);
  }
  const bool dump = !args.isEmpty() && args.first() == QLatin1String("--dump");
  if (dump) args.removeFirst();
  if (args.size() != 2) return Usage();

  if (dump) {
    crv::QuadroSource source;
    QStringList notices;
    if (crv::Outcome r = crv::ReadQuadroFiles(args.at(0), args.at(1), &source, dataFolder, operatorCode, &notices); !r)
      return Fail(r.Message());
    // A damaged .MSG or .CMG is named; the rest of the quadro is printed.
    for (const QString& notice : notices) QTextStream(stderr) << notice << "\n";
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << crv::QuadroSourceText(source);
    return 0;
  }

  QFile file(args.at(0));
  if (!file.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("Impossibile leggere ") + args.at(0));
  const QString text = QString::fromUtf8(file.readAll());  // the source is UTF-8
  crv::QuadroSource source;
  if (crv::Outcome r = crv::ParseQuadroSource(text, &source); !r) return Fail(r.Message());
  if (crv::Outcome r = crv::WriteQuadroFiles(source, args.at(1), dataFolder, operatorCode); !r)
    return Fail(r.Message());
  return 0;
}
