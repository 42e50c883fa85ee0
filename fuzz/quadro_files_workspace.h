#pragma once
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

#include "fuzz_support.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/program_file.h"
#include "taxforms/engine/quadro_files_io.h"
#include "taxforms/engine/quadro_source.h"

namespace crv::fuzz {

// A temporary installation of model F24 2011, company 0001, holding two
// quadri written by our writer: the tiny test quadro "QT" (a few records)
// and the F24 of the resources (a form, its record list and its help).
// A target damages one file, runs its reader and puts the file back.
class QuadroFilesWorkspace {
 public:
  static constexpr int kQuadri = 2;

  QuadroFilesWorkspace() {
    if (!dir_.isValid()) std::abort();
    env.dataRoot = dir_.path();
    env.programFolder = dir_.path() + QStringLiteral("/programma");
    env.operatorCode = QStringLiteral("SYS");
    QDir().mkpath(env.programFolder);
    QDir().mkpath(env.dataRoot + QStringLiteral("/FISCALI"));
    conf.SetEnvironment(env);
    conf.SetAnnoFisc(QStringLiteral("2011"));
    conf.SetModName(QStringLiteral("F24"));
    conf.SetCodDitta(QStringLiteral("0001"));
    if (!conf.EnsureFolders()) std::abort();
    bin = conf.GetBinModPath();
    dati = conf.GetDatiPath();
    const QString texts[kQuadri] = {
        SourceText("tests/taxforms/support/QT.qsrc") +
            QStringLiteral("\n[COMMENTS]\n1|3|Nome\n\n[RECORD 1]\nNOME=UNO\nIMPORTO=1.5\n\n[RECORD 3]\nSEGNO=-\n"),
        SourceText("resources/taxforms/F24.qsrc") +
            QStringLiteral("\n[RECORD 1]\nIDKEY=110000000001\nS2DEB01=100.5\n\n[RECORD 2]\nIDKEY=110000000002\n")};
    for (int q = 0; q < kQuadri; ++q) {
      QuadroSource source;
      if (!ParseQuadroSource(texts[q], &source)) std::abort();
      source.hasMessages = true;
      source.messages = QStringList{QStringLiteral("Uno"), QStringLiteral("Due")};
      source.hasExtension = true;
      if (!WriteQuadroFiles(source, bin, dati, env.operatorCode)) std::abort();
    }
  }

  QString Name(int q) const { return q == 0 ? QStringLiteral("QT") : QStringLiteral("F24"); }
  // The file of quadro q with that extension: the data file in the company
  // data folder, the others with the programs.
  QString Path(int q, const char* extension) const {
    const bool data = QLatin1String(extension) == QLatin1String(".DAT");
    return (data ? dati : bin) + QLatin1Char('/') + Name(q) + QLatin1String(extension);
  }
  QByteArray Intact(int q, const char* extension) const { return FileBytes(Path(q, extension)); }
  // The file replaced by the bytes until the guard ends.
  class Replaced {
   public:
    Replaced(const QString& path, const QByteArray& bytes) : path_(path), intact_(FileBytes(path)) {
      WriteBytes(path, bytes);
    }
    ~Replaced() { WriteBytes(path_, intact_); }
    Replaced(const Replaced&) = delete;
    Replaced& operator=(const Replaced&) = delete;

   private:
    QString path_;
    QByteArray intact_;
  };
  // Seeds: for each quadro and extension, the selector byte (quadro in bit
  // 7, the extension's index in the rest) and the intact file.
  void WriteSeeds(const char* const* extensions, int count) const {
    const QString seeds = SeedFolder();
    if (seeds.isEmpty()) return;
    for (int q = 0; q < kQuadri; ++q)
      for (int e = 0; e < count; ++e) {
        const QByteArray intact = Intact(q, extensions[e]);
        if (!intact.isEmpty())
          WriteBytes(seeds + QStringLiteral("/%1%2").arg(Name(q), QLatin1String(extensions[e])),
                     QByteArray(1, char(q * 128 + e)) + intact);
      }
  }

  TaxFormEnvironment env;
  TConfPCode conf;
  QString bin, dati;

 private:
  QTemporaryDir dir_;
};

}  // namespace crv::fuzz
