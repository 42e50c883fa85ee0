#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/operator_boxes.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadro_session.h"
#include "taxforms/support/quadro_fixture.h"
#include "taxforms/windows/notes_editor.h"
#include "taxforms/windows/quadro_windows_host.h"
#include "taxforms/windows/quadro_windows_wiring.h"

namespace crv {
namespace {

// The notes editor as a quadro's windows host opens it, driven by keys:
// once it shows, the operator types a line, presses F2 and then Esc.
class NotesEditorKeys : public ::testing::Test {
 protected:
  void SetUp() override { InstallQuadroWindows(host_, quadro_, nullptr); }

  bool EditWithKeys(const NotesRequest& request) {
    QTimer::singleShot(0, [this] {
      auto* editor = qobject_cast<TWinPCEDIT*>(QApplication::activeModalWidget());
      if (!editor) return;
      shownReadOnly_ = editor->Editor()->isReadOnly();
      QTest::keyClicks(editor->Editor(), "Riga nuova");
      QTest::keyClick(editor->Editor(), Qt::Key_F2);
      if (editor->isVisible()) QTest::keyClick(editor->Editor(), Qt::Key_Escape);
    });
    return host_.EditNotes(request);
  }

  QTemporaryDir dir_;
  ScriptedBoxes boxes_;
  TPCodeQuadro quadro_;
  TQuadroWindowsHost host_;
  bool shownReadOnly_ = false;
};

// While the declaration may not be changed nothing the operator types goes
// into the notes, F2 is refused with the read-only message and no file is
// written: neither the notes there nor a missing one from its template.
// Otherwise the typed line is saved by F2.
TEST_F(NotesEditorKeys, F2SavesOnlyWhenTheDeclarationMayChange) {
  const QString notes = dir_.filePath("QM.NTW"), missing = dir_.filePath("QX.NTW");
  const QString templ = dir_.filePath("QM.TPL");
  test::PutFileBytes(templ, "Modello delle note\r\n");
  for (bool readOnly : {true, false}) {
    for (const QString& file : {notes, missing}) {
      SCOPED_TRACE((readOnly ? "read-only " : "writable ") + file.toStdString());
      QFile::remove(missing);
      test::PutFileBytes(notes, "Note del quadro\r\n");
      boxes_.errors.clear();
      boxes_.questions.clear();
      const bool saved = EditWithKeys({file, templ, "Quadro M", readOnly});
      EXPECT_EQ(shownReadOnly_, readOnly);
      if (readOnly) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(boxes_.errors, QStringList{kReadOnlyDeclaration});
        EXPECT_TRUE(boxes_.questions.isEmpty()) << "nothing changed: Esc asks nothing";
        EXPECT_EQ(test::FileBytes(notes), QByteArray("Note del quadro\r\n"));
        EXPECT_FALSE(QFile::exists(missing));
      } else {
        EXPECT_TRUE(saved);
        EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join('|').toStdString();
        EXPECT_TRUE(test::FileBytes(file).startsWith("Riga nuova")) << test::FileBytes(file).toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace crv
