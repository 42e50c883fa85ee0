/*
 * Carries one open quadro through the whole sector-study calculation and builds the command line
 * that starts the engine. CalcGerico works on a local LinkRun, into which FindEngine puts the
 * engine folder it probes; the Java, engine and update checks all come before the exchange files
 * are touched. WriteInputFile then turns the quadro's fields into DATISET.TXT and hands back the
 * layouts' result lines, which ReadGericoResults uses once the engine has left GERICOUT.TXT. The
 * model year decides the record format, the command line, the archive cleaning and how the report
 * is made.
 */
#include "taxlinks/engine/gerico_calc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/appexec.h"
#include "common/appexec_launcher.h"
#include "common/folders.h"
#include "common/text_routines.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxlinks/engine/gerico_engine.h"
#include "taxlinks/engine/link_files.h"
#include "taxlinks/engine/link_run.h"
#include "taxlinks/engine/study_fields.h"
#include "taxlinks/engine/study_file.h"
#include "taxlinks/engine/study_records.h"
#include "taxlinks/engine/study_results.h"

namespace crv {

namespace {

const QString kInstallEngine = QStringLiteral("Occorre installare il motore di calcolo di Gerico ");
const QString kAutomatic = QStringLiteral(". La procedura d'installazione verra' ora avviata automaticamente.");

// The engine folder of the model year, also the run's engine folder; empty
// when the run ends here.
QString FindEngine(QuadroHost& host, LinkRun& run) {
  const QString y = run.modelYear;
  // Before 2007 three folders are tried in turn and the first with its marker file wins. For 2005
  // they are c:\zembralo\fiscali\geri2005, geri2005 under the program folder and c:\gerico2005;
  // the first two are recognised by gerico.bat, the third by gerico2005.exe. run.geriFolder is set
  // before each test, so after a complete miss it still names the last folder tried.
  if (run.YearBefore(QStringLiteral("2007"))) {
    const QString first = GericoPath(QStringLiteral("c:\\zembralo\\fiscali\\geri") + y);
    run.geriFolder = first;
    if (HasFile(first, QStringLiteral("gerico.bat"))) return first;
    const QString second = AddBackslash(run.programFolder) + QStringLiteral("geri") + y;
    run.geriFolder = second;
    if (HasFile(second, QStringLiteral("gerico.bat"))) return second;
    const QString third = GericoPath(QStringLiteral("c:\\gerico") + y);
    run.geriFolder = third;
    if (HasFile(third, QStringLiteral("gerico") + y + QStringLiteral(".exe"))) return third;
    host.ShowError(kInstallEngine + y);
    return {};
  }
  const QString folder = GericoPath(QStringLiteral("c:\\gerico") + y);
  run.geriFolder = folder;
  // The same test runs before and after the installer. VerPatch.txt is also the file from which
  // FindDueUpdate reads the installed level.
  auto installed = [&folder] {
    return HasFile(folder, QStringLiteral("VerPatch.txt")) && HasFile(folder, QStringLiteral("gerinv.bat"));
  };
  if (!installed()) {
    host.ShowError(kInstallEngine + y + kAutomatic);
    // The installer's own result is not looked at: finding both marker files afterwards is what
    // decides.
    RunInstallerAndWait(QStringLiteral("SetupGerico") + y + QStringLiteral(".exe"), run);
    if (!installed()) {
      host.ShowError(QStringLiteral("Installazione gerico interrotta"));
      return {};
    }
  }
  return folder;
}

// DATISET.TXT for the quadro; S and T result lines come back for the read.
Outcome WriteInputFile(const QString& path, StudyFields& q, const QString& mainPath, const QString& codedPath,
                       SectorStudyLayout* sLines, SectorStudyLayout* tLines) {
  SectorStudyLayout main, coded;
  if (Outcome read = LoadLayout(mainPath, &main); !read) return read;
  // The coded layout is optional. When it is absent the formats after 2000 simply have no T
  // records, but one that exists and cannot be loaded ends the run.
  const bool hasCoded = QFileInfo::exists(codedPath);
  if (hasCoded)
    if (Outcome read = LoadLayout(codedPath, &coded); !read) return read;
  QString text;
  const LinkRun& run = q.Run();
  // In the 2000 format both the S and the T part come from the main layout, and sLines and tLines
  // are left empty.
  if (run.modelYear == QLatin1String("2000")) {
    QString header, s, t, trailer;
    BuildStudyHeaderDated(header, q);
    run.progress.Step();
    if (Outcome built = BuildLayoutRecord(QStringLiteral("S"), s, q, false, main); !built) return built;
    run.progress.Step();
    if (Outcome built = BuildLayoutRecord(QStringLiteral("T"), t, q, false, main); !built) return built;
    run.progress.Step();
    BuildStudyTrailerDated(trailer, q);
    text = header + s + t + trailer;
  } else {
    const QString name = TaxpayerName(q), taxCode = q.Text(QStringLiteral("CODFISC"));
    QString header, s, t, trailer;
    BuildStudyHeader(header, taxCode, name);
    *sLines = ResultLines(main);
    run.progress.Step();
    if (Outcome built = BuildLayoutRecord(QStringLiteral("S"), s, q, false, main); !built) return built;
    run.progress.Step();
    int count = 0;
    if (hasCoded) {
      Outcome built = Outcome::Success();
      // From 2008 the coded layout's result lines go back to the caller; for 2001 to 2007 tLines
      // stays empty. Both writers fill count, on which the total below depends.
      if (run.YearFrom(QStringLiteral("2008"))) {
        *tLines = ResultLines(coded);
        built = WriteCodedRecordsT(QStringLiteral("T"), t, q, coded, &count);
      } else {
        built = WriteCodedRecords(QStringLiteral("T"), t, q, coded, QString(), false, &count);
      }
      if (!built) return built;
    }
    run.progress.Step();
    BuildStudyTrailer(trailer, taxCode, name);
    // Three stands for the header, the S record and the trailer: a count of 4 gives 7, and no
    // coded layout gives 3. The count is known only after the T records are built, so the finished
    // header is filled in afterwards, with the same total as the trailer.
    const QString total = QString::number(count + 3);
    PutRecordField(header, total, 78, QStringLiteral("N"), 8);
    PutRecordField(trailer, total, 78, QStringLiteral("N"), 8);
    text = header + s + t + trailer;
  }
  // The InputOutput kind matters: CalcGerico tests it to tell a file that could not be written
  // from bad input data.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !WriteStudyText(file, text))
    return Outcome::Failure(FailureKind::InputOutput,
                            QStringLiteral("Errore durante la scrittura del file di trasferimento"));
  return Outcome::Success();
}

}  // namespace

QString GericoCommandLine(const QString& engineFolder, const LinkRun& run, QString* error) {
  const QString y = run.modelYear;
  // The fixed lines for 2000 to 2005 use relative class paths, so they depend on the engine folder
  // being the working folder.
  if (y == QLatin1String("2000"))
    return QStringLiteral("jre\\bin\\jre -mx1024m -cp . model.ArchivioEsterno GericoInvisibile");
  if (y == QLatin1String("2001") || y == QLatin1String("2002"))
    return QStringLiteral("jre\\bin\\jre -mx1024m -cp .; controller.InvisibileCtrl GericoInvisibile");
  if (y == QLatin1String("2003"))
    return QStringLiteral(
        "jre\\bin\\jre -mx1024m -cp .;jfc.jar;etymon.jar;Libreria.jar;gerico2003.jar controller.InvisibileCtrl "
        "gericoinvisibile");
  // For 2004 and 2005 a runtime inside the engine folder is preferred; otherwise the program is
  // named without a folder.
  if (y == QLatin1String("2004"))
    return (HasFile(engineFolder, QStringLiteral("jre/bin/jre.exe")) ? QStringLiteral("jre\\bin\\jre")
                                                                     : QStringLiteral("jre")) +
           QStringLiteral(
               " -mx1024m -cp .;jfc.jar;etymon.jar;Libreria.jar;GericoMotore.jar;gerico2004.jar "
               "controller.InvisibileCtrl gericoinvisibile");
  if (y == QLatin1String("2005"))
    return (HasFile(engineFolder, QStringLiteral("java/bin/java.exe")) ? QStringLiteral("java\\bin\\java")
                                                                       : QStringLiteral("java")) +
           QStringLiteral(
               " -cp .;jfc.jar;Libreria.jar;GericoMotore.jar;gerico2005.jar controller.InvisibileCtrl "
               "gericoinvisibile");
  QString command;
  if (Outcome read = ReadLauncherCommand(engineFolder, &command); !read) {
    if (error) *error = read.Message();
    return {};
  }
  // The Java folder ends in a backslash and the command is already trimmed, so they join directly:
  // for 2008, "java -cp . X" becomes C:\zembralo\java\bin\java -cp . X.
  return JavaRuntimeFor(run).folder + command;
}

bool CalcGerico(TPCodeQuadro& quadro) {
  if (!quadro.IsOpen()) return false;
  QuadroHost& host = quadro.Host();
  // The question is asked only when the quadro has a B00 field and its value is below 1; a refusal
  // ends the calculation before any check or file work.
  if (quadro.FindField(QStringLiteral("B00")) != 0 && quadro.GetNumByName(QStringLiteral("B00")) < 1 &&
      !host.Ask(QStringLiteral("Non e' stato indicato in B00 \r\nil numero di unità compilate.\r\n"
                               "Continuare ugualmente con il calcolo?")))
    return false;
  LinkRun run = LinkRunOf(quadro);
  if (!CheckJavaRuntime(host, run)) return false;
  const QString engine = FindEngine(host, run);
  if (engine.isEmpty()) return false;
  // An update that is due is opened and the calculation ends here, so the user has to start it
  // again once the engine is up to date.
  if (run.YearFrom(QStringLiteral("2007"))) {
    QString update;
    if (Outcome checked = FindDueUpdate(engine, run, &update); !checked) {
      host.ShowError(checked.Message());
      return false;
    }
    if (!update.isEmpty()) {
      host.ShowError(QStringLiteral("Occorre aggiornare Gerico ") + run.modelYear + kAutomatic);
      host.OpenDocument(update);
      return false;
    }
  }
  const QString exchange = run.exchangeFolder;
  run.geriLinkFolder = exchange;
  const bool silent = GetGlobalValue(QStringLiteral("CALCGERI.INV")) == QLatin1String("X");
  const StudyLayoutPaths layouts = LayoutPathsFor(quadro.CurrentQuadro(), run);
  if (!QFileInfo::exists(layouts.main)) return false;
  const QString output = InFolder(exchange, QStringLiteral("GERICOUT.TXT"));
  const QString report = InFolder(exchange, QStringLiteral("ESITO.TXT"));
  const QString input = InFolder(exchange, QStringLiteral("DATISET.TXT"));
  // Results of an earlier run must go first, because success is later judged by whether
  // GERICOUT.TXT exists.
  QFile::remove(output);
  QFile::remove(report);

  // The command line is read before anything is written, so that a damaged
  // launcher stops the run with the exchange files untouched.
  QString launcherError;
  const QString command = GericoCommandLine(engine, run, &launcherError);
  if (!launcherError.isEmpty()) {
    host.ShowError(launcherError);
    return false;
  }

  QuadroStudyFields fields(quadro, run);
  // The five steps are one here, three inside WriteInputFile and one just before the engine
  // starts; both format branches there must keep making three.
  ProgressWindow progress(run.progress, QStringLiteral("Esecuzione del calcolo in corso"), 5);
  run.progress.Step();
  SectorStudyLayout sLines, tLines;
  bool failed = false;
  if (Outcome written = WriteInputFile(input, fields, layouts.main, layouts.coded, &sLines, &tLines); !written) {
    progress.Close();
    host.ShowError(written.Message());
    // Only a file that could not be written goes on to the calculation's
    // failure; a damaged layout or a value that is not a number ends here.
    if (written.kind() != FailureKind::InputOutput) return false;
    failed = true;
  }
  if (!failed) {
    run.progress.SubPhase(QStringLiteral(" ATTENDERE..."), 1);
    run.progress.SubStep();
    run.progress.Step();
    QString parameters = QStringLiteral("-elabora");
    // From 2007 the engine is also told to memorize. The archive row with the same tax code, year,
    // activity and number 1 is taken out first, and a damaged archive stops the run before the
    // engine starts. The activity comes from CODATT for 2007 and from CODAT07 later.
    if (run.YearFrom(QStringLiteral("2007"))) {
      const QString activity =
          quadro.GetTextBySpec(run.YearFrom(QStringLiteral("2008")) ? QStringLiteral("CODAT07") : QStringLiteral("CODATT"));
      if (Outcome cleaned = RemoveFromStudiArchive(engine, quadro.GetTextBySpec(QStringLiteral("CODFISC")),
                                                   run.modelYear, 1, activity);
          !cleaned) {
        progress.Close();
        host.ShowError(cleaned.Message());
        return false;
      }
      parameters = QStringLiteral("-elabora -memorizza");
    }
    // The input path is appended after the parameters are split, so blanks in a folder name do not
    // break it into several arguments.
    failed = !RunAndWait(AddBackslash(engine), command,
                         SplitCommandLine(parameters) << QDir::toNativeSeparators(input));
    progress.Close();
  }
  bool success = false;
  if (failed) host.ShowError(QStringLiteral("Errore durante il calcolo"));
  else success = QFileInfo::exists(output);
  QString reportRecord;
  if (success) {
    if (Outcome read = ReadGericoResults(output, fields, sLines, tLines, &reportRecord); !read) {
      host.ShowError(read.Message());
      success = false;
    }
  }
  // The 2000 report is handled separately below, since it is completed from reportRecord after the
  // results are read.
  if (!silent && run.modelYear != QLatin1String("2000") && QFileInfo::exists(report)) host.OpenDocument(report);
  if (run.modelYear == QLatin1String("2000") && success) {
    bool coherent = true;
    if (Outcome appended = AppendOutcomeReport(report, fields, reportRecord, &coherent); !appended) {
      host.ShowError(appended.Message());
      return false;
    }
    // In silent mode the outcome goes into the global value COE, "X" when coherent and empty
    // otherwise, instead of opening the report.
    if (silent) SetGlobalValue(QStringLiteral("COE"), coherent ? QStringLiteral("X") : QString());
    else host.OpenDocument(report);
  }
  return success;
}

}  // namespace crv
