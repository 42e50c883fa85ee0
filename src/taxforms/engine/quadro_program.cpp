/*
 * Reads the files that go with a quadro's model: program, messages, comments and value lists.
 * LoadProgram sets open_ and goes on to open the table slots, while LoadComments fills the help
 * lines, turning to LoadMessages when there is no comment file. Value lists are read from disk at
 * each lookup or choice, and the description found is left in lastListDescription_. Read failures
 * are shown to the operator and answered with false.
 */
#include <QFile>

#include "taxforms/engine/model_files.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/program_file.h"
#include "taxforms/engine/value_list.h"

// The compiled program, the field messages, the value lists and the field
// comments of a quadro.

namespace crv {

// With events off or in a read-only declaration the program file must still exist, but its code is
// not read: code_ stays empty and the quadro opens for showing.
bool TPCodeQuadro::LoadProgram() {
  if (labelMessage_) {
    labelMessage_->SetText(QString());
    labelMessage_->SetVisible(false);
  }
  code_.clear();
  programLength_ = 0;
  const QString path = QuadroFilePath(BinFolder(), currentQuadro_, QStringLiteral(".PRG"));
  if (!QFile::exists(path)) {
    open_ = false;
    return false;
  }
  open_ = true;
  if (!eventsOff_ && !session_->readOnly.On()) {
    QByteArray buffer;
    const Outcome read = ReadProgramFile(path, &buffer);
    if (!read) {
      // A damaged program is not opened: no code, no data sections.
      ShowMessage(read.Message());
      open_ = false;
      CloseAllTables();
      return false;
    }
    code_ = buffer;
    programLength_ = int(buffer.size()) - 1;
  }
  OpenQuadroTables();
  return true;
}

void TPCodeQuadro::OpenQuadroTables() {
  // The records read here are the quadro's to show, not yet the program's.
  openingTables_ = true;
  // Clears openingTables_ on every way out, including the early return below; left set, later
  // reads would still be marked as opening reads.
  const struct Opened {
    bool& flag;
    ~Opened() { flag = false; }
  } opened{openingTables_};
  currentField_ = 0;
  // Set before the record number is worked out, because TableRecordNumber may answer with
  // currentRecTable_.
  if (!MultiRecord()) currentRecTable_ = 1;
  OpenTable(1, currentQuadro_, QString(), QString());
  const TPTable& own = tables_[1];
  ReadTableRecord(1, TableRecordNumber(own.folderWord, own.name, 1, own.recordMode, own.addressingCode));
  if (eventsOff_ || session_->readOnly.On()) return;
  OpenTable(2, QString(), QString(), QString());
  if (!keepLinkedTables_) {
    for (int i = 1; i <= TDefHeader::kLinkedTables; ++i) {
      const QString name = header_.LinkedTable(i);
      if (name.isEmpty()) continue;
      // Linked table 1 goes to slot 11, 2 to slot 12 and so on. TableRecordNumber treats slots 11
      // to 28 apart and can give them lookupRecord_ instead of the current record. A table that
      // fails to open is skipped and the others still load.
      const int slot = i + 10;
      if (!OpenTable(slot, name, extension_.LinkedModel(i), extension_.LinkedYear(i))) continue;
      const TPTable& t = tables_[slot];
      ReadTableRecord(slot, TableRecordNumber(t.folderWord, t.name, slot, t.recordMode, t.addressingCode));
    }
  }
  machine_.ClearQueue();
}

bool TPCodeQuadro::LoadMessages() {
  const QString path = QuadroFilePath(BinFolder(), currentQuadro_, QStringLiteral(".MSG"));
  if (!QFile::exists(path)) return false;
  QStringList records;
  if (Outcome read = ReadMessageFile(path, &records); !read) {
    ShowMessage(read.Message());
    return false;
  }
  // Replaced only after a good read, so a failure keeps the earlier help lines.
  helpLines_ = QStringList(fields_.size(), QString());
  for (int f = 1; f <= fields_.size(); ++f) {
    const int m = fields_.at(f - 1).MessageNumber();
    // The last record is never a message.
    if (m >= 1 && m < records.size()) helpLines_[f - 1] = records.at(m - 1);
  }
  return true;
}

bool TPCodeQuadro::LookupValueList(const QString& list, const QString& code) {
  // Cleared first, so that a failed lookup leaves no description of an earlier code.
  lastListDescription_.clear();
  QStringList lines;
  bool missing = false;
  const QString path = QuadroFilePath(BinFolder(), list, QStringLiteral(".LST"));
  if (Outcome read = ReadValueListFile(path, &lines, &missing); !read) {
    ShowMessage(read.Message());
    return false;
  }
  // No message here, whereas ChooseFromList tells the operator that the list does not exist.
  if (missing) return false;
  return FindValueListCode(lines, code, &lastListDescription_);
}

bool TPCodeQuadro::ChooseFromList(const QString& list, QString& code) {
  QStringList lines;
  bool missing = false;
  const QString path = QuadroFilePath(BinFolder(), list, QStringLiteral(".LST"));
  const Outcome read = ReadValueListFile(path, &lines, &missing);
  if (missing) {
    ShowMessage(QStringLiteral("Non esiste la lista: ") + list);
    return false;
  }
  if (!read) {
    ShowMessage(read.Message());
    return false;
  }
  lastListDescription_.clear();
  const ValueListChoice choice = ValueListChoiceOf(lines, code);
  Host().Beep();
  const int chosen = Host().SelectFromList(choice.title, choice.lines, choice.current);
  // An index outside the list means no choice: code keeps its value, though lastListDescription_
  // is already empty.
  if (chosen < 0 || chosen >= choice.lines.size()) return false;
  // Overwrites code before the lookup, so code stays changed even if the lookup then answers
  // false.
  SplitChosenLine(choice.lines.at(chosen), &code, &chosenListDescription_);
  return LookupValueList(list, code);
}

void TPCodeQuadro::ClearComments() {
  comments_ = QList<THelpRecord>();
}

bool TPCodeQuadro::LoadComments() {
  ClearComments();
  const QString path = QuadroFilePath(BinFolder(), currentQuadro_, QStringLiteral(".CMG"));
  if (!QFile::exists(path)) return LoadMessages();
  QList<THelpRecord> records;
  if (Outcome read = ReadCommentFile(path, &records); !read) {
    ShowMessage(read.Message());
    return false;
  }
  comments_ = records;
  int lastTopic = 0;
  for (int i = 0; i < records.size(); ++i) {
    const int topic = records.at(i).Topic();
    if (topic > 0) lastTopic = topic;
    // Records belong to fields by position, the first to field 1. Records beyond the last field
    // stay in comments_ alone.
    if (i < fields_.size()) {
      // A record without a topic takes the last one before it: topics 5, 0, 0, 8 give 5, 5, 5, 8.
      // Before the first topic the value is 0.
      fields_[i].SetHelpTopic(topic > 0 ? topic : lastTopic);
      helpLines_[i] = records.at(i).HelpLine();
    }
  }
  return true;
}

}  // namespace crv
