#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "taxforms/engine/file_wait.h"
#include "taxforms/engine/record_source.h"

namespace crv {

class TPCodeQuadro;

// What a record list shows and what the operator picked in it.
struct RecordListRequest {
  QString tableName;
  int record = 0;
  QString companyCode;
  QString linkedCompanyCode;
  QString model;
  QString year;
  int folderKind = 0;      // TVirtualPath of the list's programs
  QStringList filters;     // up to three filter values
  QString startText;
  int listNumber = 0;      // the list of the .HRC (0: the only one, or the operator's)
  QString caption;         // replaces the list's title when not empty
  bool allowEdit = false;  // new records and deletions offered
  // How the list reads the data files: as the run under way sees them
  // (what it wrote and has not yet kept); none: the disk.
  RecordSourceOpener openFile;
  // Results.
  int action = 0;          // 0 none, 1 modify, 2 new, 3 delete
  int pickedRecord = 0;
  QString pickedText;
};

// What the notes editor opens: the notes file, the template copied into a
// missing one, the title; shown only, never saved, while the declaration
// may not be changed.
struct NotesRequest {
  QString notesFile;
  QString templateFile;
  QString title;
  bool readOnly = false;
};

// The operator as the engine reaches it: boxes, lists, the small windows a
// quadro opens and the documents it hands to the system. The windows
// library gives the real one, tests a scripted one; this base answers as an
// operator who is not there (no, cancel, nothing shown), so an engine call
// without a host never blocks.
class QuadroHost {
 public:
  virtual ~QuadroHost() = default;

  virtual void ShowError(const QString& message) { (void)message; }
  // yesFirst puts "Si" first; true for "Si".
  virtual bool Ask(const QString& question, bool yesFirst = true) { (void)question; (void)yesFirst; return false; }
  // The chosen line (from 0) of the common selection window, -1 when cancelled.
  virtual int SelectFromList(const QString& title, const QStringList& lines, int current) {
    (void)title; (void)lines; (void)current; return -1;
  }
  // The input box: its field list "label,type,length,decimals;..."; true on
  // OK with the typed values.
  virtual bool InputBox(const QString& caption, const QString& fieldList, QStringList* values) {
    (void)caption; (void)fieldList; (void)values; return false;
  }
  virtual void Beep() {}
  // The record list window of the quadro; true when the operator picked.
  virtual bool ShowRecordList(TPCodeQuadro& quadro, RecordListRequest& request) {
    (void)quadro; (void)request; return false;
  }
  // The quadro's help file shown at a topic.
  virtual void ShowHelp(const QString& helpFile, int topic) { (void)helpFile; (void)topic; }
  // The notes editor; true when the notes were saved.
  virtual bool EditNotes(const NotesRequest& request) { (void)request; return false; }
  // A document (a .pdf manual) opened with the system; true when started.
  virtual bool OpenDocument(const QString& path) { (void)path; return false; }
  // A secondary quadro shown in the host's window at a record, edited until
  // the operator closes it; true when it was shown.
  virtual bool RunShown(TPCodeQuadro& quadro, int record) { (void)quadro; (void)record; return false; }
  // The operator edits the open quadro: the host runs the application's
  // events until the quadro asks to stop waiting (StopWaiting: the operator
  // asked to leave, save or move), then the events already pending, and
  // answers true. False when the application is quitting instead. An absent
  // operator edits nothing: the editing ends at once.
  virtual bool WaitForOperator(TPCodeQuadro& quadro) { (void)quadro; return false; }
  virtual void StopWaiting(TPCodeQuadro& quadro) { (void)quadro; }
  // A run or a save waits for a file that does not answer (a share that is
  // down) or that another station holds (cause): the host shows it, the
  // window answering, until finished(ms) answers true (it waits up to ms for
  // the file; a file held elsewhere answers at the latest when the wait's
  // bound has passed) and then answers true; false when the operator gave up
  // waiting, which stops the run (the save). An absent operator waits.
  virtual bool WaitForFile(const QString& path, const std::function<bool(int ms)>& finished, FileWaitCause cause) {
    (void)path;
    (void)cause;
    while (!finished(1000)) {
    }
    return true;
  }
};

// A label of the host window the engine writes into (the message line, the
// title): the text and whether it shows. The window mirrors it through
// onChange.
class QuadroLabel {
 public:
  const QString& Text() const { return text_; }
  bool Visible() const { return visible_; }
  void SetText(const QString& text) {
    text_ = text;
    if (onChange) onChange();
  }
  void SetVisible(bool visible) {
    visible_ = visible;
    if (onChange) onChange();
  }
  std::function<void()> onChange;

 private:
  QString text_;
  bool visible_ = true;
};

}  // namespace crv
