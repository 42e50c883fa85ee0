#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "common/model_year.h"
#include "common/run_values.h"
#include "common/text_routines.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "taxforms/support/quadro_workspace.h"
#include "taxlinks/engine/fake_study_fields.h"
#include "taxlinks/engine/gerico_calc.h"
#include "taxlinks/engine/study_layout.h"

namespace crv::test {

// A workstation for the sector-study engines: drive C of the installation
// mapped to a folder of the test, the operator's exchange folder, and a
// study quadro SG44U (with a form program) whose record 1 holds a
// taxpayer. The stub engine of the tests is installed where each model
// year's command line starts it.
class GericoWorkstation : public QuadroWorkspace {
 protected:
  void SetUp() override {
    QuadroWorkspace::SetUp();
    drive_ = DataRoot + QStringLiteral("/drive-c");
    ASSERT_TRUE(QDir().mkpath(drive_));
    ASSERT_TRUE(QDir().mkpath(ProgramFolder + QStringLiteral("/config")));
    PutText(ProgramFolder + QStringLiteral("/config/installazione.ini"), "[UNITA]\r\nC=" + drive_ + "\r\n");
    OperatorConfigFolder = ProgramFolder + QStringLiteral("/config/userSYS");
    ASSERT_TRUE(QDir().mkpath(OperatorConfigFolder));
    env_.operatorConfigFolder = OperatorConfigFolder;
    ApplyEnvironment();
    WriteAndOpen(StudyQuadroText(), QStringLiteral("SG44U"));
    ASSERT_TRUE(quadro_.LoadProgram());
  }
  void TearDown() override {
    for (const char* name : {"CALCGERI.INV", "COE", "ANNSEP"}) SetGlobalValue(QLatin1String(name), QString());
  }

  // A quadro of every field the links read and write, record 1 filled.
  static QString StudyQuadroText(const QString& name = QStringLiteral("SG44U")) {
    struct F {
      const char* name;
      const char* type;
      int length;
    };
    const F fields[] = {{"CODFISC", "A", 16},   {"RAGSOC", "A", 40},    {"CODATT", "A", 5},      {"CODAT07", "A", 6},
                        {"NRMOD", "A", 2},      {"RICAVI", "#", 8},     {"B00", "#", 8},         {"RICRIF", "#", 8},
                        {"ESITO", "A", 11},     {"CONGRUO", "A", 1},    {"COERENTE", "A", 1},    {"NE.COERENTE", "A", 1},
                        {"NR.COERENTE", "A", 1}, {"IR.COER.01", "A", 2}, {"ELAB.DATA", "A", 8},  {"ELAB.ORA", "A", 8},
                        {"NOTE.1", "A", 20},     {"SET.COD.01", "A", 5}, {"SET.PERC.01", "#", 8}, {"ALIME", "#", 8},
                        {"IR.COD.01", "A", 3},   {"IR.CALC.01", "A", 2}, {"IR.VALORE.01", "#", 8}, {"IR.MIN.01", "#", 8},
                        {"IR.MAX.01", "#", 8},   {"NE.RICRIF", "#", 8},  {"NE.COER.01", "A", 2}};
    QString list;
    int position = 1, n = 0;
    for (const F& f : fields) {
      const bool number = QLatin1String(f.type) == QLatin1String("#");
      list += QStringLiteral("%1 %2 type=%3 col=1 row=1 width=%4 pos=%5 store=1")
                  .arg(++n)
                  .arg(QLatin1String(f.name), QLatin1String(f.type))
                  .arg(number ? 12 : f.length)
                  .arg(position);
      list += number ? QStringLiteral(" dec=2\n") : QStringLiteral(" len=%1\n").arg(f.length);
      position += f.length;
    }
    return QStringLiteral("[QUADRO]\nname=%2\ntitle=STUDIO\nfolder=DATI\ndocumentation=%2\nrecord_size=%1\n"
                          "record_mode=1\naddressing=1\nempty_length=%1\n\n[SCREEN]\n1|~ STUDIO ~|\n\n[FIELDS]\n")
               .arg(position + 1)
               .arg(name) +
           list +
           QStringLiteral("\n[PROGRAM]\n\n[RECORD 1]\nCODFISC=RSSMRA70A01H501U\nRAGSOC=ROSSI SRL\nCODATT=52110\n"
                          "CODAT07=521100\nNRMOD=01\nRICAVI=1500\nB00=1\n");
  }

  static void PutText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(EncodeText(text));
  }
  static QString FileText(const QString& path) {
    QString text;
    return ReadTextFile(path, text) ? text : QStringLiteral("(missing)");
  }
  // A Windows folder of drive C as the test's folder.
  QString OnDrive(const QString& relative) const { return drive_ + QLatin1Char('/') + relative; }

  // Copies the stub engine to path (not executable when broken).
  static void InstallStub(const QString& path, bool broken = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QStringLiteral(GERICO_STUB_PATH), path)) << path.toStdString();
    if (broken) QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
  // The outputs the stub beside path writes, and its failure switch.
  static void StubOutputs(const QString& stub, const QList<QPair<QString, QString>>& files,
                          const QString& control = QString()) {
    const QString folder = QFileInfo(stub).absolutePath();
    QDir(folder + QStringLiteral("/stub-out")).removeRecursively();
    for (const auto& [name, text] : files) PutText(folder + QStringLiteral("/stub-out/") + name, text);
    PutText(folder + QStringLiteral("/stub-control.txt"), control);
  }
  // What the stub beside path recorded: its working folder and arguments.
  static QStringList StubCalls(const QString& stub) {
    const QString calls = QFileInfo(stub).absolutePath() + QStringLiteral("/stub-calls.txt");
    return QFile::exists(calls) ? FileText(calls).split('\n', Qt::SkipEmptyParts) : QStringList();
  }

  static QString Lines(const QStringList& records) {
    QString text;
    for (const QString& r : records) text += r.left(1898) + QStringLiteral("\r\n");
    return text;
  }

  // The model year of the test's quadro compared as the links compare it.
  bool YearBefore(const QString& year) const { return env_.modelYear.compare(year) < 0; }
  bool YearFrom(const QString& year) const { return !YearBefore(year); }

  QString drive_;
};

}  // namespace crv::test
