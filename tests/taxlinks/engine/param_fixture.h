/*
 * Gives the parameter tests a workstation on disk where a stub stands in for the calculator. Tests
 * and stub talk through text files in the calculator's folder: the answer is written there before
 * a run, and the calls are read back after it. Quadri are generated as text from a list of names
 * and values and then opened like real ones.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "common/model_year.h"
#include "common/run_values.h"
#include "platform/codepage.h"
#include "taxforms/support/quadro_workspace.h"

namespace crv::test {

// A workstation with the stub parameters calculator installed as
// PARA2000/I8COC993.EXE of the program folder, and the operator's folder.
class ParamWorkstation : public QuadroWorkspace {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the folders below are built from ProgramFolder.
    QuadroWorkspace::SetUp();
    OperatorConfigFolder = ProgramFolder + QStringLiteral("/config/userSYS");
    ASSERT_TRUE(QDir().mkpath(OperatorConfigFolder));
    env_.operatorConfigFolder = OperatorConfigFolder;
    ApplyEnvironment();
    InstallCalculator();
  }

  QString CalculatorFolder() const { return ProgramFolder + QStringLiteral("/PARA2000"); }
  QString Calculator() const { return CalculatorFolder() + QStringLiteral("/I8COC993.EXE"); }
  QString InputFile() const { return OperatorConfigFolder + QStringLiteral("/DATIPAR.TXT"); }

  void InstallCalculator(bool broken = false) {
    QDir().mkpath(CalculatorFolder());
    // QFile::copy does not overwrite, so without this removal a second installation in the same
    // test would fail.
    QFile::remove(Calculator());
    ASSERT_TRUE(QFile::copy(QStringLiteral(PARA_STUB_PATH), Calculator()));
    // The file stays in place but loses its execute permission, so the calculator is found and yet
    // cannot be started.
    if (broken) QFile(Calculator()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
  // What the calculator writes back at 388-578 (191 characters), and how
  // its outcome reads ("mismatch", "no-result" or normal).
  void CalculatorAnswers(const QString& results, const QString& control = QString()) {
    PutText(CalculatorFolder() + QStringLiteral("/stub-result.txt"), results);
    // Written even when control is empty, which clears a "mismatch" or "no-result" left by an
    // earlier call.
    PutText(CalculatorFolder() + QStringLiteral("/stub-control.txt"), control);
  }
  QStringList CalculatorCalls() const {
    const QString calls = CalculatorFolder() + QStringLiteral("/stub-calls.txt");
    QString text;
    // No file gives an empty list, which tests take to mean that the calculator was not started.
    return ReadTextFile(calls, text) ? text.split('\n', Qt::SkipEmptyParts) : QStringList();
  }
  QString InputRecord() const {
    QString text;
    return ReadTextFile(InputFile(), text) ? text.section(QStringLiteral("\r\n"), 0, 0) : QString();
  }

  // A calculator result area (positions 388-578) from position=value pieces.
  static QString ResultArea(const QList<QPair<int, QString>>& pieces) {
    QString area(191, QLatin1Char('0'));
    // Position 393 becomes index 5. A piece replaces as many zeros as it has characters, so the
    // area keeps its 191 characters as long as pieces end by 578.
    for (const auto& [position, text] : pieces) area.replace(position - 388, text.size(), text);
    return area;
  }

  static void PutText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(EncodeText(text));
  }

  // Opens a quadro of the fiscal year (2001 keeps lire, later years euro)
  // whose record 1 holds values by field name. Every field is an amount
  // except those listed as texts.
  void OpenQuadro(const QString& year, const QList<QPair<QString, QString>>& values,
                  const QStringList& texts = {}) {
    conf_.SetAnnoFisc(year);
    ASSERT_TRUE(conf_.EnsureFolders());
    QString list, record;
    int position = 1, n = 0;
    for (const auto& [name, value] : values) {
      const bool text = texts.contains(name);
      const int length = text ? 20 : 12;
      list += QStringLiteral("%1 %2 type=%3 col=1 row=1 width=%4 pos=%5 store=1")
                  .arg(++n)
                  .arg(name, text ? QStringLiteral("A") : QStringLiteral("#"))
                  .arg(length)
                  .arg(position);
      list += text ? QStringLiteral(" len=%1\n").arg(length) : QStringLiteral(" dec=2\n");
      // An amount takes 8 positions in the record although it is shown 12 wide; a text takes its
      // full 20. An amount, a text and an amount start at 1, 9 and 29, and the record size becomes
      // 38.
      position += text ? length : 8;
      // An empty value leaves the field declared but without content, so a run can still store
      // into it.
      if (!value.isEmpty()) record += name + QLatin1Char('=') + value + QLatin1Char('\n');
    }
    WriteAndOpen(QStringLiteral("[QUADRO]\nname=PARAM\ntitle=PARAMETRI\nfolder=DATI\ndocumentation=PARAM\n"
                                "record_size=%1\nrecord_mode=1\naddressing=1\nempty_length=%1\n\n[SCREEN]\n"
                                "1|~ PARAMETRI ~|\n\n[FIELDS]\n")
                         .arg(position + 1) +
                     list + QStringLiteral("\n[PROGRAM]\n00 00\n\n[RECORD 1]\n") + record,
                 QStringLiteral("PARAM"));
    ASSERT_TRUE(quadro_.LoadProgram());
  }
};

}  // namespace crv::test
