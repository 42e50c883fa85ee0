/*
 * Runs the external GericoAS calculation for a whole tax return and brings its results back into
 * the quadri. The constructor finds the engine and starts the transfer file with a header,
 * IncludeQuadro adds the records of each quadro, and CloseAndCalc writes the trailer, runs the
 * engine and reads its answer. They must be called in that order, since they share the open file,
 * the record count and the list of studies. The results return by position: the main record on the
 * third line, then one line for each study in the order it was included.
 */
#include "taxlinks/engine/gerico_batch.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "common/appexec.h"
#include "common/appexec_launcher.h"
#include "common/folders.h"
#include "common/text_routines.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxlinks/engine/gerico_engine.h"
#include "taxlinks/engine/link_files.h"
#include "taxlinks/engine/study_fields.h"
#include "taxlinks/engine/study_file.h"
#include "taxlinks/engine/study_layout.h"
#include "taxlinks/engine/study_records.h"
#include "taxlinks/engine/study_results.h"

namespace crv {

namespace {


double Number4(const QString& text) {
  double v = 0;
  if (!ReadStudyNumber(text.trimmed(), &v)) return 0;
  return std::round(v * 10000) / 10000;
}
// number / d when above 0.
double Over(double v, double d) { return v > 0 ? v / d : v; }
// The digit 0 means yes here; anything else, a blank included, gives NO.
QString SiNo(const QString& c) { return c == QLatin1String("0") ? QStringLiteral("SI") : QStringLiteral("NO"); }
QString Two(int i) { return QString::number(i).rightJustified(2, QLatin1Char('0')); }

// Every quadro other than MODM and MODN is a study, kind T, and only those have results read back
// one by one.
QString KindOf(const QString& quadro) {
  if (quadro == QLatin1String("MODM")) return QStringLiteral("Q");
  if (quadro == QLatin1String("MODN")) return QStringLiteral("R");
  return QStringLiteral("T");
}

// Gives the position, counted from 1, of the first control character other than a tab, or 0 when
// there is none.
int ControlColumn(const QString& line) {
  for (int i = 0; i < line.size(); ++i)
    if (line[i].unicode() < 0x20 && line[i] != QLatin1Char('\t')) return i + 1;
  return 0;
}

QString ReadFailure(const QString& path, int line, int column = 0) {
  QString text = QStringLiteral("Errore durante la lettura dei dati del calcolo: ") + QDir::toNativeSeparators(path) +
                 QStringLiteral(", riga ") + QString::number(line);
  if (column > 0) text += QStringLiteral(", colonna ") + QString::number(column);
  return text;
}

// The characters read of the main result record.
int MainReach(const LinkRun& run) {
  // Each figure is the last position that is read: 240 + 87 - 1 = 326 for three blocks of 29, 240
  // + 150 - 1 = 389 for five of 30, and 460 where the second NE block ends.
  if (run.YearBefore(QStringLiteral("2005"))) return 240 + 29 * 3 - 1;
  return run.YearBefore(QStringLiteral("2007")) ? 240 + 30 * 5 - 1 : 460;
}

}  // namespace

// Checks the whole answer before any quadro is changed: readable, free of control characters, long
// enough in its main record and with a line for each study. The message names the first row, and
// where known the column, at fault.
Outcome ReadBatchResultLines(const QString& path, int studies, const LinkRun& run, QStringList* lines) {
  lines->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Outcome::Failure(ReadFailure(path, 1));
  for (QByteArray bytes : file.readAll().split('\n')) {
    if (bytes.endsWith('\r')) bytes.chop(1);
    *lines << DecodeText(bytes);
  }
  // A file ending in a line break leaves one empty piece after the split, which is no line.
  if (!lines->isEmpty() && lines->last().isEmpty()) lines->removeLast();
  for (int i = 0; i < lines->size(); ++i)
    if (const int c = ControlColumn(lines->at(i)); c > 0) return Outcome::Failure(ReadFailure(path, i + 1, c));
  if (lines->size() < 3) return Outcome::Failure(ReadFailure(path, int(lines->size()) + 1));
  // The column reported is the first one missing: a main record of 300 characters fails at column
  // 301.
  if (lines->at(2).size() < MainReach(run)) return Outcome::Failure(ReadFailure(path, 3, int(lines->at(2).size()) + 1));
  if (studies > 0 && lines->size() < 2 + 2 * studies) return Outcome::Failure(ReadFailure(path, int(lines->size()) + 1));
  return Outcome::Success();
}

// Each failure is shown to the operator and returns before the transfer file is open; WriteRecord
// then refuses every record.
TCalcGericoAS::TCalcGericoAS(QuadroHost& host, LinkRun run, const QString& taxCode, const QString& taxpayerName,
                             int expectedQuadri)
    : host_(host), run_(std::move(run)), taxCode_(taxCode), taxpayerName_(taxpayerName), expected_(expectedQuadri) {
  if (!QFileInfo::exists(GericoPath(kJavaPath))) {
    host_.ShowError(QStringLiteral("Occorre installare sulla macchina corrente: Jre 1.3_13"));
    host_.OpenDocument(InFolder(run_.programFolder, QStringLiteral("SetupJre.exe")));
    return;
  }
  const QString y = run_.modelYear;
  struct Candidate {
    QString folder, file;
    bool memorize;
  };
  QList<Candidate> candidates;
  const QString program = AddBackslash(run_.programFolder);
  // The folders are tried in order and the first that holds the launcher wins. Only the first one
  // for 2007 and later has memorize set, which makes CloseAndCalc clear the taxpayer's entry in
  // the year's archive and ask the engine to store the new one.
  if (run_.YearBefore(QStringLiteral("2007"))) {
    candidates = {{GericoPath(QStringLiteral("c:\\zembralo\\fiscali\\geriAS") + y), QStringLiteral("Gerico.bat"), false},
                  {program + QStringLiteral("geriAS") + y, QStringLiteral("Gerico.bat"), false},
                  {GericoPath(QStringLiteral("c:\\gericoas") + y), QStringLiteral("gericoas") + y + QStringLiteral(".exe"),
                   false}};
  } else {
    candidates = {{GericoPath(QStringLiteral("c:\\gericoas") + y), QStringLiteral("lanciainvisibile.bat"), true},
                  {program + QStringLiteral("gericoAS") + y, QStringLiteral("lanciainvisibile.bat"), false},
                  {program + QStringLiteral("geriAS") + y, QStringLiteral("lanciainvisibile.bat"), false}};
  }
  bool found = false;
  for (const Candidate& c : candidates) {
    run_.geriAsFolder = c.folder;
    memorize_ = c.memorize;
    if (HasFile(c.folder, c.file)) {
      found = true;
      break;
    }
  }
  if (!found) {
    memorize_ = false;
    host_.ShowError(QStringLiteral("Occorre installare il motore di calcolo di GericoAS ") + y);
    return;
  }
  engine_ = run_.geriAsFolder;
  exchange_ = run_.exchangeFolder;
  run_.geriAsLinkFolder = exchange_;
  // Old answers are removed first: CloseAndCalc takes the presence of GEROUTAS.TXT as the sign
  // that this run produced results.
  QFile::remove(InFolder(exchange_, QStringLiteral("GEROUTAS.TXT")));
  QFile::remove(InFolder(exchange_, QStringLiteral("ESITOAS.TXT")));
  // IncludeQuadro takes two steps for each quadro, and three are kept for the rest: 4 quadri give
  // 11.
  run_.progress.Phase(QStringLiteral("Esecuzione del calcolo in corso"), 2 * expected_ + 3);
  progressOpen_ = true;
  dataFile_.setFileName(InFolder(exchange_, QStringLiteral("DATISET.TXT")));
  if (!dataFile_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    host_.ShowError(QStringLiteral("Errore durante la scrittura del file di trasferimento"));
    return;
  }
  QString header;
  BuildStudyHeader(header, taxCode_, taxpayerName_);
  // Position 78 holds the record count in 8 characters. The header is counted only after it is
  // written, the trailer before, so a header and three data records give a trailer with 5.
  PutRecordField(header, QString::number(recordCount_), 78, QStringLiteral("N"), 8);
  WriteRecord(header);
  recordCount_ = 1;
}

// Covers the runs that stop early: CloseAndCalc leaves the progress open on some of its returns.
TCalcGericoAS::~TCalcGericoAS() {
  if (dataFile_.isOpen()) dataFile_.close();
  if (progressOpen_) run_.progress.Close();
}

bool TCalcGericoAS::WriteRecord(const QString& text) {
  if (!dataFile_.isOpen()) return false;
  return WriteStudyText(dataFile_, text);
}

// Builds both texts completely before it writes either, so a layout that cannot be read or filled
// adds nothing to the file. A quadro without a layout file is not an error.
Outcome TCalcGericoAS::IncludeQuadro(TPCodeQuadro& quadro, int record) {
  if (!IsOpen() || !quadro.IsOpen()) return Outcome::Success();
  const QString name = quadro.CurrentQuadro();
  const StudyLayoutPaths paths = LayoutPathsFor(name, run_);
  const QString kind = KindOf(name);
  QuadroStudyFields fields(quadro, run_);
  SectorStudyLayout main, coded;
  const bool hasMain = QFileInfo::exists(paths.main), hasCoded = QFileInfo::exists(paths.coded);
  if (hasMain)
    if (Outcome read = LoadLayout(paths.main, &main); !read) return read;
  if (hasCoded)
    if (Outcome read = LoadLayout(paths.coded, &coded); !read) return read;
  QString s, t;
  int count = 0;
  if (hasMain)
    if (Outcome built = BuildLayoutRecord(QStringLiteral("S"), s, fields, false, main); !built) return built;
  if (hasCoded)
    if (Outcome built = WriteCodedRecords(kind, t, fields, coded, taxCode_, false, &count); !built) return built;
  if (kind == QLatin1String("T")) {
    // Room for ten studies: from the eleventh on the count is set back to 10 and the study is not
    // remembered for the results.
    if (++studyCount_ <= 10) studies_[studyCount_ - 1] = {name.left(5), record};
    else studyCount_ = 10;
  }
  // Both steps are taken even when a layout is missing, to stay in line with the total announced
  // at the start.
  run_.progress.Step();
  if (hasMain) {
    ++recordCount_;
    WriteRecord(s);
  }
  run_.progress.Step();
  if (hasCoded) {
    // The coded text can hold several records, so the count comes from the builder.
    recordCount_ += count;
    WriteRecord(t);
  }
  return Outcome::Success();
}

// Years 2002 to 2005 have their command built in; any other year reads it from the launcher in the
// engine's folder. On failure the text goes into error and the command is empty.
QString TCalcGericoAS::CommandLine(QString* error) const {
  const QString y = run_.modelYear;
  const QString tail = QStringLiteral(" controller.MultiposizioneInvisibileCtrl gericoinvisibile");
  if (y == QLatin1String("2002"))
    return QStringLiteral("JRE\\bin\\java -mx1024m -cp .;Gerico2002.jar;swing.jar;") + tail;
  if (y == QLatin1String("2003"))
    return QStringLiteral("JRE\\bin\\java -mx1024m -cp .;libreriaAS.jar;gerAS03.jar;") + tail;
  // Prefers the Java delivered with the engine and falls back on the one the system finds.
  if (y == QLatin1String("2004"))
    return (HasFile(engine_, QStringLiteral("jre/bin/jre.exe")) ? QStringLiteral("JRE\\bin\\java") : QStringLiteral("java")) +
           QStringLiteral(" -mx1024m -cp .;libreriaAS.jar;gerAS04.jar;") + tail;
  if (y == QLatin1String("2005"))
    return (HasFile(engine_, QStringLiteral("jre/bin/java.exe")) ? QStringLiteral("jre\\bin\\java")
                                                                 : QStringLiteral("java")) +
           QStringLiteral(" -mx1024m -cp .;libreriaAS.jar;gericoAs2005.jar;") + tail;
  QString command;
  if (Outcome read = ReadLauncherCommand(engine_, &command); !read) {
    *error = read.Message();
    return {};
  }
  // Keeps the folder part of the Java path, final backslash included, and puts it before the
  // command read.
  return kJavaPath.left(kJavaPath.lastIndexOf(QLatin1Char('\\')) + 1) + command;
}

// Most failures are shown to the operator and still return success; only a study whose results
// cannot be read back makes the outcome fail.
Outcome TCalcGericoAS::CloseAndCalc(const QString& runWord, TPCodeQuadro& running) {
  if (!IsOpen()) return Outcome::Success();
  QString trailer;
  BuildStudyTrailer(trailer, taxCode_, taxpayerName_);
  ++recordCount_;
  PutRecordField(trailer, QString::number(recordCount_), 78, QStringLiteral("N"), 8);
  WriteRecord(trailer);
  const QString input = dataFile_.fileName();
  // The file has to be closed before the engine opens it, so that everything written is on disk.
  dataFile_.close();
  // With any other word the transfer file is complete but no calculation starts.
  if (runWord != QLatin1String("OK")) return Outcome::Success();
  QuadroHost& host = running.Host();
  run_.progress.SubPhase(QStringLiteral(" ATTENDERE..."), 1);
  run_.progress.SubStep();
  run_.progress.Step();
  QString error;
  const QString command = CommandLine(&error);
  if (!error.isEmpty()) {
    host.ShowError(error);
    return Outcome::Success();
  }
  QString parameters = QStringLiteral("-elabora");
  // The taxpayer's earlier entry must leave the archive before the engine stores a new one; if
  // that fails, the calculation is not started.
  if (memorize_) {
    if (Outcome cleaned =
            RemoveFromYearArchive(engine_, running.GetTextBySpec(QStringLiteral("CODFISC")), run_.modelYear);
        !cleaned) {
      host.ShowError(cleaned.Message());
      return Outcome::Success();
    }
    parameters = QStringLiteral("-elabora -memorizza");
  }
  TAppExec exec;
  exec.SetWindowState(wsNormal);
  exec.SetExePath(AddBackslash(engine_));
  exec.SetExeName(command);
  // The path is added after the split as an argument of its own, so spaces in it do not break it
  // up.
  exec.SetExeParams(SplitCommandLine(parameters) << QDir::toNativeSeparators(input));
  // Waiting is essential: the answer file is looked for right after Execute returns.
  exec.SetWait(true);
  exec.SetChangeDir(true);
  try {
    exec.Execute();
    runOk_ = true;
  } catch (const EAppExec&) {
    runOk_ = false;
  }
  // The calculation's progress ends here, before the one for reading the results opens.
  if (progressOpen_) run_.progress.Close();
  progressOpen_ = false;
  const QString output = InFolder(exchange_, QStringLiteral("GEROUTAS.TXT"));
  if (!runOk_) host.ShowError(QStringLiteral("Errore durante il calcolo"));
  else if (!QFileInfo::exists(output)) runOk_ = false;
  Outcome result = Outcome::Success();
  if (runOk_) {
    QStringList lines;
    const Outcome read = ReadBatchResultLines(output, studyCount_, run_, &lines);
    if (!read) {
      host.ShowError(read.Message());
    } else {
      ProgressWindow progress(run_.progress, QStringLiteral("Ripresa calcolo"), studyCount_ + 1);
      run_.progress.Step(QStringLiteral("Ripresa calcolo: MODN"));
      QuadroStudyFields main(running, run_);
      if (run_.YearBefore(QStringLiteral("2005"))) ReadMainResultsOld(main, lines[2]);
      else ReadMainResults(main, lines[2]);
      // Index 3 is the fourth line. The index moves on before the quadro is opened, so a study
      // that cannot be opened is skipped without shifting the lines of those after it.
      int next = 3;
      for (int i = 0; i < studyCount_; ++i) {
        const QString line = lines.value(next);
        next += 2;
        running.OpenExternalQuadro(studies_[i].name, QString(), studies_[i].record);
        TExternalQuadro* external = running.ExternalQuadro();
        if (!external || !external->IsOpen()) continue;
        run_.progress.Step(QStringLiteral("Ripresa calcolo: ") + studies_[i].name);
        const Outcome read = ReadStudyResults(external->Quadro(), line, run_);
        external->CloseQuadro();
        if (!read) {
          result = read;
          break;
        }
      }
    }
  }
  // The engine's report opens after a failed calculation too, if there is one, unless the global
  // value asks for silence.
  if (GetGlobalValue(QStringLiteral("CALCGERI.INV")) != QLatin1String("X")) {
    const QString report = InFolder(exchange_, QStringLiteral("ESITOAS.TXT"));
    if (QFileInfo::exists(report)) host.OpenDocument(report);
  }
  return result;
}

namespace {

// The main result record: newForm has five index blocks of 30 characters.
void ReadMainRecord(StudyFields& q, const QString& record, bool newForm) {
  // Positions count from 1, as in the record's layout, while QString counts from 0.
  auto mid = [&record](int from, int length) { return record.mid(from - 1, length); };
  SetElaborationTime(q);
  // Ten pairs of 9 characters, a code of 5 and a share of 4, fill positions 101 to 190. A share of
  // 0500 becomes 0.5.
  for (int i = 1; i <= 10; ++i) {
    const int at = 101 + 9 * (i - 1);
    q.PutText(QStringLiteral("SET.COD.") + Two(i), mid(at, 5));
    q.PutNumber(QStringLiteral("SET.PERC.") + Two(i), Over(Number4(mid(at + 5, 4)), 1000));
  }
  q.PutNumber(QStringLiteral("RICRIF"), Number4(mid(191, 11)));
  q.PutNumber(QStringLiteral("RICAMM"), Number4(mid(202, 11)));
  q.PutNumber(QStringLiteral("ALIME"), Over(Number4(mid(213, 4)), 100));
  q.PutNumber(QStringLiteral("IVARIF"), Number4(mid(217, 11)));
  q.PutNumber(QStringLiteral("IVAAMM"), Number4(mid(228, 11)));
  q.PutText(QStringLiteral("ESITO"), mid(239, 1) == QLatin1String("0") ? QStringLiteral("CONGRUO") : QStringLiteral("NON CONGRUO"));
  // The new form's code is one character longer, and w moves all that follows it. Its first block
  // has the code at 240 to 242, two flags at 243 and 244, the sign at 245 and the three amounts
  // from 246 to 269; the second starts at 270.
  const int blocks = newForm ? 5 : 3, width = newForm ? 30 : 29, w = newForm ? 1 : 0;
  for (int i = 1; i <= blocks; ++i) {
    const int at = 240 + width * (i - 1);
    const QString nn = Two(i);
    q.PutText(QStringLiteral("IR.COD.") + nn, mid(at, 2 + w));
    q.PutText(QStringLiteral("IR.CALC.") + nn, SiNo(mid(at + 2 + w, 1)));
    q.PutText(QStringLiteral("IR.COER.") + nn, SiNo(mid(at + 3 + w, 1)));
    // The amount carries no sign of its own: 00000150 becomes 1.5, and a 1 in the position before
    // it makes that -1.5.
    double value = Over(Number4(mid(at + 5 + w, 8)), 100);
    if (mid(at + 4 + w, 1) == QLatin1String("1")) value = -value;
    q.PutNumber(QStringLiteral("IR.VALORE.") + nn, value);
    q.PutNumber(QStringLiteral("IR.MIN.") + nn, Over(Number4(mid(at + 13 + w, 8)), 100));
    q.PutNumber(QStringLiteral("IR.MAX.") + nn, Over(Number4(mid(at + 21 + w, 8)), 100));
  }
}

}  // namespace

void TCalcGericoAS::ReadMainResultsOld(StudyFields& q, const QString& record) { ReadMainRecord(q, record, false); }

void TCalcGericoAS::ReadMainResults(StudyFields& q, const QString& record) {
  ReadMainRecord(q, record, true);
  auto mid = [&record](int from, int length) { return record.mid(from - 1, length); };
  // Reads back the ESITO that ReadMainRecord has just stored, so it must come after that call.
  q.PutText(QStringLiteral("CONGRUO"), q.Text(QStringLiteral("ESITO")).trimmed() == QLatin1String("CONGRUO")
                                           ? QStringLiteral("X")
                                           : QString());
  // Emptied first, so that a mark from an earlier calculation does not survive when one of the
  // five indexes is not coherent.
  q.PutText(QStringLiteral("COERENTE"), QString());
  if (AllCoherent(q, QStringLiteral("IR.COER."), 5)) q.PutText(QStringLiteral("COERENTE"), QStringLiteral("X"));
  // Before 2007 the record ends at position 389 and has no NE part.
  if (q.Run().YearBefore(QStringLiteral("2007"))) return;
  q.PutNumber(QStringLiteral("NE.RICRIF"), Number4(mid(390, 11)));
  q.PutNumber(QStringLiteral("NE.RICAMM"), Number4(mid(401, 11)));
  // The two blocks are not adjacent: the first covers 412 to 430, the amount for NE.MAGRIC.01
  // takes 431 to 441, and the second starts at 442.
  const int starts[] = {412, 442};
  for (int i = 0; i < 2; ++i) {
    const int at = starts[i];
    const QString nn = Two(i + 1);
    q.PutText(QStringLiteral("NE.CALC.") + nn, SiNo(mid(at, 1)));
    q.PutText(QStringLiteral("NE.COER.") + nn, SiNo(mid(at + 1, 1)));
    double value = Over(Number4(mid(at + 3, 8)), 100);
    if (mid(at + 2, 1) == QLatin1String("1")) value = -value;
    q.PutNumber(QStringLiteral("NE.VALORE.") + nn, value);
    q.PutNumber(QStringLiteral("NE.RIF.") + nn, Over(Number4(mid(at + 11, 8)), 100));
  }
  q.PutNumber(QStringLiteral("NE.MAGRIC.01"), Number4(mid(431, 11)));
  q.PutText(QStringLiteral("NE.COERENTE"), QString());
  if (AllCoherent(q, QStringLiteral("NE.COER."), 2)) q.PutText(QStringLiteral("NE.COERENTE"), QStringLiteral("X"));
}

// Lets the study's own layout say where each result stands in the line and which field takes it. A
// study without a main layout is left unchanged and counts as success.
Outcome TCalcGericoAS::ReadStudyResults(TPCodeQuadro& quadro, const QString& record, const LinkRun& run) {
  const StudyLayoutPaths paths = LayoutPathsFor(quadro.CurrentQuadro(), run);
  if (!QFileInfo::exists(paths.main)) return Outcome::Success();
  SectorStudyLayout layout;
  if (Outcome read = LoadLayout(paths.main, &layout); !read) return read;
  QuadroStudyFields q(quadro, run);
  SetElaborationTime(q);
  // The sign comes in a line of its own ahead of the amount, so it is remembered between lines.
  // After a 1 in SEGNO_VAL, a SEGNO amount of 250 becomes -2.5, and the sign returns to plus for
  // the next one.
  int sign = 1;
  for (const LayoutLine& line : ResultLines(layout)) {
    SourceName s = SplitSourceName(line.source);
    if (s.name.startsWith(QLatin1Char('#'))) s.name.remove(0, 1);
    if (s.name.isEmpty()) continue;
    // A line without position or length yields empty text, which a numeric field takes as 0.
    const QString raw = line.position > 0 && line.length > 0 ? record.mid(line.position - 1, line.length) : QString();
    if (s.name.compare(QLatin1String("SEGNO_VAL"), Qt::CaseInsensitive) == 0) {
      sign = raw == QLatin1String("1") ? -1 : 1;
      continue;
    }
    if (line.type.trimmed() != QLatin1String("N")) {
      q.PutText(s.name, raw);
      continue;
    }
    double v = Number4(raw);
    if (s.format == QLatin1String("000")) v /= 1000;
    else if (s.format == QLatin1String("00")) v /= 100;
    else if (s.format == QLatin1String("SEGNO") || s.format == QLatin1String("SEGNO2")) {
      // The two signed formats differ only in scale: 1500 is 15 with SEGNO and 1.5 with SEGNO2.
      v /= s.format == QLatin1String("SEGNO") ? 100 : 1000;
      if (sign < 0) v = -v;
      sign = 1;
    }
    // These two formats store a word instead of the number, 0 being the favourable answer in both.
    if (s.format == QLatin1String("ESITO")) q.PutText(s.name, v == 0 ? QStringLiteral("CONGRUO") : QStringLiteral("NON CONGRUO"));
    else if (s.format == QLatin1String("SI")) q.PutText(s.name, v == 0 ? QStringLiteral("SI") : QStringLiteral("NO"));
    else q.PutNumber(s.name, v);
  }
  // Saved once, after the last field, so a layout that fails to load stores nothing.
  quadro.SaveCurrentRecord(false);
  return Outcome::Success();
}

}  // namespace crv
