#pragma once
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadro_files_io.h"
#include "taxforms/engine/quadro_host.h"
#include "taxforms/engine/quadro_source.h"
#include "support/source_tree.h"

// Texts shown as texts in the failures of these suites.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace crv::test {

// The F24 quadro of the resources, as text.
inline QString F24SourceText() {
  QFile file(test::SourceTreePath(QStringLiteral("resources/taxforms/F24.qsrc")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

inline QuadroSource ParsedSource(const QString& text) {
  QuadroSource source;
  const Outcome parsed = ParseQuadroSource(text, &source);
  EXPECT_TRUE(parsed.Ok()) << parsed.Message().toStdString();
  return source;
}

// A small quadro of three sections (tests/taxforms/support/QT.qsrc): a
// heading with a name, then an amount, a whole number and a date, then a
// sign and a box.
inline QString TinyQuadroText() {
  QFile file(test::SourceTreePath(QStringLiteral("tests/taxforms/support/QT.qsrc")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The tiny quadro made for input: a maximum of 100 on NUMERO, the box
// CASELLA unlocking the manual field MANUALE that mirrors IMPORTO, the month
// MESE with the value list MESI, and record 1 named UNO.
inline QString WritableQuadroText() {
  QString text = TinyQuadroText();
  text.replace("3 NUMERO type=% col=10 row=6 width=5 pos=19 store=1",
               "3 NUMERO type=% col=10 row=6 width=5 pos=19 store=1 max=100");
  text.replace("6 CASELLA type=X col=22 row=9 width=1 pos=30 len=1 store=1",
               "6 CASELLA type=X col=22 row=9 width=1 pos=30 len=1 store=1 link=7");
  text += "7 MANUALE type=# col=30 row=9 width=10 dec=2 pos=31 store=1 link=6 srcfield=2\n"
          "8 MESE type=C col=50 row=5 width=2 pos=39 len=2 store=1 list=MESI\n"
          "\n[RECORD 1]\nNOME=UNO\n";
  return text;
}

// Writes a quadro's files from its text into folder.
inline void WriteQuadro(const QString& text, const QString& folder, const QString& dataFolder = {}) {
  const QuadroSource source = ParsedSource(text);
  const Outcome written = WriteQuadroFiles(source, folder, dataFolder);
  ASSERT_TRUE(written.Ok()) << written.Message().toStdString();
}

inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void PutFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The hidden files of commits in a data folder: guards, journals (the
// earlier release's too), copies written beside a file, old files kept,
// marks of waiting commits, claims of free records.
inline QStringList CommitFilesIn(const QString& folder) {
  return QDir(folder).entryList({"*.commit", "*.undo", "*.journal", "*.tmp", "*.kept", "*.pending", "*.claims"},
                                QDir::Files | QDir::Hidden | QDir::System);
}

// An operator for the engine: errors and questions recorded, questions
// answered from a queue (no when it runs out), list choices likewise. While
// a quadro is edited each wait of its editing loop plays the next of the
// operator's steps (a step asks the quadro to leave, save or move); with
// none left the editing ends as when the application quits.
class ScriptedQuadroHost : public QuadroHost {
 public:
  QList<std::function<void()>> operatorSteps;
  int waits = 0;
  QStringList errors;
  QStringList questions;
  QList<bool> answers;
  QList<int> choices;
  QString lastListTitle;
  QStringList lastListLines;
  int lastListCurrent = -1;
  int beeps = 0;
  QStringList openedDocuments;
  QList<QPair<QString, int>> helpShown;

  void ShowError(const QString& message) override { errors.append(message); }
  bool Ask(const QString& question, bool) override {
    questions.append(question);
    return answers.isEmpty() ? false : answers.takeFirst();
  }
  int SelectFromList(const QString& title, const QStringList& lines, int current) override {
    lastListTitle = title;
    lastListLines = lines;
    lastListCurrent = current;
    return choices.isEmpty() ? -1 : choices.takeFirst();
  }
  void Beep() override { ++beeps; }
  bool OpenDocument(const QString& path) override {
    openedDocuments.append(path);
    return true;
  }
  void ShowHelp(const QString& helpFile, int topic) override { helpShown.append({helpFile, topic}); }
  bool WaitForOperator(TPCodeQuadro&) override {
    ++waits;
    if (operatorSteps.isEmpty()) return false;
    operatorSteps.takeFirst()();
    return true;
  }
};

// A session whose progress window is a list of what it was asked to show:
// "apre <title> <total>", "passo <text> <count>", "sotto <title> <total>",
// "passo sotto", "chiude".
inline RunProgress RecordedProgress(QStringList& calls) {
  RunProgress progress;
  progress.phase = [&calls](const QString& title, int total) { calls << QStringLiteral("apre %1 %2").arg(title).arg(total); };
  progress.step = [&calls] { calls << QStringLiteral("passo  1"); };
  progress.titledStep = [&calls](const QString& text, int count) {
    calls << QStringLiteral("passo %1 %2").arg(text).arg(count);
  };
  progress.subPhase = [&calls](const QString& title, int total) {
    calls << QStringLiteral("sotto %1 %2").arg(title).arg(total);
  };
  progress.subStep = [&calls](const QString&) { calls << QStringLiteral("passo sotto"); };
  progress.close = [&calls] { calls << QStringLiteral("chiude"); };
  return progress;
}

// An environment whose folders are below root.
inline TaxFormEnvironment EnvironmentIn(const QString& root) {
  TaxFormEnvironment env;
  env.dataRoot = root;
  env.programFolder = root + QStringLiteral("/programma");
  env.temporaryFolder = root;
  env.operatorCode = QStringLiteral("SYS");
  env.operatorName = QStringLiteral("AMMINISTRATORE");
  return env;
}

}  // namespace crv::test
