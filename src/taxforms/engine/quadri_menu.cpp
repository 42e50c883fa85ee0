/*
 * Loads a menu of quadri from a text file into items_, and ties its items to one-byte states kept
 * in a separate status file. OpenMnu reads the states once, then passes each line of the file, and
 * each line offered by onInsertVoce, to HandleLine, which builds the item. The searches and the
 * next and previous moves work on items_, so they find nothing before a menu is loaded or after
 * CloseMnu. A status change is written to its file first and reaches the item only if that
 * succeeds.
 */
#include "taxforms/engine/quadri_menu.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/text_routines.h"
#include "platform/codepage.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/staged_files.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/quadro_host.h"

namespace crv {
namespace {

constexpr int kMaxLineLength = 4096;
// A host that keeps offering lines is stopped after this many.
constexpr int kMaxInsertedLines = 100000;

// Empty or non-numeric text counts as 0, which for a status index means that the item has none.
int NumberOf(const QString& text) {
  bool ok = false;
  const int n = text.toInt(&ok);
  return ok ? n : 0;
}

// Refuses overlong lines and control characters other than tab, so binary content does not become
// menu items.
bool Readable(const QString& line) {
  if (line.size() > kMaxLineLength) return false;
  for (QChar c : line)
    if (c.unicode() < 32 && c != QLatin1Char('\t')) return false;
  return true;
}

}  // namespace

void TQuadriMnu::Report(const QString& message) const {
  if (host_) host_->ShowError(message);
}

QString TQuadriMnu::MenuFolder() const { return conf_ ? conf_->GetVirtualPath(VirtualPathMnu) : QString(); }
QString TQuadriMnu::StatusFolder() const { return conf_ ? conf_->GetVirtualPath(VirtualPathStatus) : QString(); }

void TQuadriMnu::SetCurrentQuadro(const QString& name) {
  // The folder kind comes from the loaded items and is looked up only when the name changes.
  if (name != currentQuadro_) currentQuadroBin_ = GetQuadroVirtualBin(name);
  currentQuadro_ = name;
}

void TQuadriMnu::CloseMnu() {
  // A menu that is not open returns here, so onCloseMnu fires once for each opened menu.
  if (!open_) return;
  items_.clear();
  open_ = false;
  if (onCloseMnu) onCloseMnu();
}

// The current menu is closed before onTestOpen is asked, so a refusal leaves no menu open. A
// missing menu file ends the call silently; one that exists but cannot be read is reported, and
// the menu still opens with the lines the host inserts.
void TQuadriMnu::OpenMnu(bool listOnly) {
  CloseMnu();
  if (onTestOpen) {
    bool abort = false;
    onTestOpen(abort);
    if (abort) return;
  }
  if (onBeforeOpenMnu) onBeforeOpenMnu();
  // Built after onBeforeOpenMnu, so a menu name set by that handler is the one used.
  const QString path = QuadroFilePath(MenuFolder(), CurrentMnu, QStringLiteral(".MNU"));
  if (CurrentMnu.isEmpty() || MenuFolder().isEmpty() || !QFileInfo::exists(path)) return;
  const QByteArray status = ReadStatusFile();
  // For each level, the index in items_ of the latest item there, or -1; HandleLine finds parents
  // through it.
  int levels[kMaxLevel + 1];
  for (int& l : levels) l = -1;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    for (int number = 1; !file.atEnd(); ++number) {
      // The two extra bytes leave room for the line ending of a line of the greatest length.
      QByteArray bytes = file.readLine(kMaxLineLength + 2);
      if (file.error() != QFileDevice::NoError) {
        Report(QStringLiteral("Riga ") + QString::number(number) + QStringLiteral(" del menu ") + path +
               QStringLiteral(" non leggibile"));
        break;
      }
      while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
      const QString line = DecodeText(bytes, CodePage::Cp850);
      if (!Readable(line)) {
        Report(QStringLiteral("Riga ") + QString::number(number) + QStringLiteral(" del menu ") + path +
               QStringLiteral(" non leggibile"));
        // The rest of an overlong line is not a line of its own.
        while (!bytes.isEmpty() && !file.atEnd() && bytes.size() >= kMaxLineLength) {
          bytes = file.readLine(kMaxLineLength + 2);
          if (bytes.endsWith('\n')) break;
        }
        continue;
      }
      HandleLine(line, status, listOnly, levels);
    }
  } else {
    Report(QStringLiteral("Riga 1 del menu ") + path + QStringLiteral(" non leggibile"));
  }
  // These lines follow those of the file and share levels with them, so an inserted line can hang
  // under the file's last items.
  if (onInsertVoce) {
    for (int number = 1; number <= kMaxInsertedLines; ++number) {
      QString buffer;
      bool abort = false;
      onInsertVoce(number, buffer, abort);
      if (abort) break;
      HandleLine(buffer, status, listOnly, levels);
    }
  }
  open_ = true;
  if (onOpenMnu) onOpenMnu();
}

// Lines starting with ";" are skipped, and of those starting with "@" only @TITLE has an effect.
// Any other line is split at commas into ten fields and becomes an item, unless a handler or
// NoLoadQuadri keeps it out.
void TQuadriMnu::HandleLine(QString line, const QByteArray& status, bool listOnly, int* levels) {
  line = line.trimmed();
  if (line.startsWith(QLatin1Char(';'))) return;
  if (line.startsWith(QLatin1Char('@'))) {
    if (GetField(line, QLatin1Char(','), 0).toUpper() == QLatin1String("@TITLE")) {
      title_ = GetField(line, QLatin1Char(','), 1);
      if (onChangeTitle) onChangeTitle();
    }
    return;
  }
  QStringList f;
  for (int i = 0; i < 10; ++i) f << GetField(line, QLatin1Char(','), i);
  if (onControlAddVoce) {
    bool abort = false;
    QString buffer = line;
    // The handler receives a copy and can only refuse the line; the fields were split before the
    // call.
    onControlAddVoce(buffer, abort);
    if (abort) return;
  }
  // Each name in NoLoadQuadri needs a comma after it, the last one too, as in "740FAM,".
  if (!NoLoadQuadri.isEmpty() && !f.at(2).isEmpty() && NoLoadQuadri.contains(f.at(2) + QLatin1Char(','))) return;
  TQuadriMnuItem item;
  // The level is the length of the first field, not its value: "11" is level 2. An empty field
  // gives level 0, treated as a root like level 1.
  item.level = qMin(int(f.at(0).size()), kMaxLevel);
  item.folderWord = f.at(1);
  item.quadro = f.at(2);
  item.statusIndex = NumberOf(f.at(3));
  item.code = f.at(4);
  item.keyText = f.at(5);
  item.caption = f.at(6);
  item.record = NumberOf(f.at(7));
  item.flag = NumberOf(f.at(8)) != 0;
  item.number = NumberOf(f.at(9));
  // The byte holds a digit, so '2' becomes 2. Position 0 is the file's marker, hence indexes from
  // 1; an item without a valid index gets status 3.
  item.status = item.statusIndex >= 1 && item.statusIndex <= 255 ? uint8_t(status.at(item.statusIndex)) - '0' : 3;
  item.previousStatus = item.status;
  if (!listOnly) {
    item.hasNode = true;
    const int index = int(items_.size());
    // An item whose upper level has no entry yet becomes a root. For levels 1, 2, 2, 3 the items 0
    // to 3 get the parents -1, 0, 0 and 2.
    if (item.level <= 1 || levels[item.level - 1] < 0) {
      item.parent = -1;
      levels[1] = index;
    } else {
      item.parent = levels[item.level - 1];
      levels[item.level] = index;
    }
    item.image = ImageOf(item);
    // Called before the append, so the keyIndex set by the handler is stored with the item.
    if (!item.keyText.isEmpty() && onInsertKeyDisplay) onInsertKeyDisplay(item, item.keyIndex);
  }
  items_.append(item);
}

// Chooses a picture number. An item with a status index takes it from its status; one without asks
// onTestIsEmpty whether the quadro is multiple and whether it is empty. With no handler it counts
// as multiple and not empty, which gives 0 for an ordinary quadro.
int TQuadriMnu::ImageOf(const TQuadriMnuItem& item) const {
  bool multi = true, empty = false;
  if (!item.quadro.isEmpty() && item.statusIndex <= 0 && onTestIsEmpty)
    onTestIsEmpty(item.folderWord, item.quadro, multi, empty);
  if (item.quadro.isEmpty()) return 5;
  // This quadro has pictures of its own, chosen by status even when it has no status index.
  if (item.quadro == QLatin1String("740FAM")) {
    switch (item.status) {
      case 0:
      case 3: return 8;
      case 1: return 9;
      case 2: return 10;
      case 4: return 11;
      default: return 5;
    }
  }
  if (item.statusIndex <= 0) {
    // The three names below carry the model year at their end, so they match only the year in use.
    const QString year = conf_ ? conf_->Environment().modelYear : QString();  // no configuration, no model year
    if (item.quadro == QLatin1String("TER") + year) return empty ? 14 : 6;
    if (item.quadro == QLatin1String("FAB") + year) return empty ? 15 : 7;
    if (item.quadro == QLatin1String("SOC") + year) return empty ? 17 : 16;
    if (multi) return empty ? 18 : 0;
    return empty ? 13 : 12;
  }
  // Status and picture number differ: status 0 shows picture 1, and status 3 shows picture 0.
  switch (item.status) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 0;
    case 4: return 4;
    default: return 5;
  }
}

// Record 0 accepts any record of the quadro, and the first match in menu order wins. The answer 0
// covers both no match and an item without an index.
int TQuadriMnu::FindStatusIndex(const QString& quadro, int record) const {
  for (const TQuadriMnuItem& i : items_)
    if (i.quadro == quadro && (record == 0 || i.record == record)) return i.statusIndex;
  return 0;
}

TVirtualPath TQuadriMnu::GetQuadroVirtualBin(const QString& quadro) const {
  for (const TQuadriMnuItem& i : items_)
    if (i.quadro == quadro) return VirtualPathFromName(i.folderWord);
  return vPathBinMod;
}

// The pointer leads into items_, so it must not be kept after the menu is closed or loaded again.
const TQuadriMnuItem* TQuadriMnu::FindItemByStatusIndex(int index) const {
  for (const TQuadriMnuItem& i : items_)
    if (i.statusIndex == index) return &i;
  return nullptr;
}

QString TQuadriMnu::QuadroNameByStatusIndex(int index) const {
  const TQuadriMnuItem* item = FindItemByStatusIndex(index);
  return item ? item->quadro : QString();
}

QString TQuadriMnu::QuadroNameByCode(const QString& code) const {
  for (const TQuadriMnuItem& i : items_)
    if (i.code == code) return i.quadro;
  return {};
}

bool TQuadriMnu::SelectQuadroByCode(const QString& code) {
  for (const TQuadriMnuItem& i : items_)
    if (i.code == code) {
      SetCurrentQuadro(i.quadro);
      return true;
    }
  return false;
}

// The result has the full length even when nothing could be read: '#' at position 0, then '0' for
// each status. WriteStatusFile puts '*' at position 0, which lets the next and previous moves tell
// a written record from this default.
QByteArray TQuadriMnu::ReadStatusFile() {
  QByteArray record(kStatusSize, '0');
  record[0] = '#';
  if (CurrentFileStatus.isEmpty() || StatusFolder().isEmpty()) return record;
  const QString path = QuadroFilePath(StatusFolder(), CurrentFileStatus, QStringLiteral(".SET"));
  QByteArray bytes;
  // During a run the status is looked up through the run's own file set, without taking the guard
  // here.
  if (runFiles) {
    const std::unique_ptr<StagedFile> seen = runFiles->Look(path, kStatusSize);
    if (!seen->Exists()) return record;
    bytes = seen->Record(1);
  } else {
    // Read whole: no commit writes it meanwhile.
    CommitGuard guard;
    if (const Outcome taken = guard.Take(path, kGuardWaitMs, GuardMode::Shared); !taken) {
      Report(taken.Message());
      return record;
    }
    // Tested only once the guard is held, so that the answer still stands when the file is opened.
    if (!QFileInfo::exists(path)) return record;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) bytes = file.read(kStatusSize);
  }
  // A short file is reported but still used: with 100 bytes, positions 0 to 99 come from it and
  // the rest stay '0'.
  if (bytes.size() < kStatusSize)
    Report(QStringLiteral("File di stato non valido: ") + path + QStringLiteral(", posizione ") +
           QString::number(bytes.size()));
  record.replace(0, bytes.size(), bytes);  // what was read; the rest keeps the default
  return record;
}

// With no status file chosen there is nothing to write, and that counts as success. The record is
// cut or filled with '0' to the fixed size.
Outcome TQuadriMnu::WriteStatusFile(const QByteArray& record) {
  if (CurrentFileStatus.isEmpty()) return Outcome::Success();
  const QString folder = StatusFolder();
  if (folder.isEmpty()) return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Cartella del file di stato assente"));
  QByteArray bytes = record.left(kStatusSize);
  bytes.append(QByteArray(kStatusSize - bytes.size(), '0'));
  bytes[0] = '*';
  const QString path = QuadroFilePath(folder, CurrentFileStatus, QStringLiteral(".SET"));
  // Each status is a byte of its own: one set here goes over the file as
  // it is when written, whoever set the others meanwhile.
  StagedFiles once;
  StagedFiles& files = runFiles ? *runFiles : once;
  StagedFile* written = files.Stage(path, kStatusSize, MergeUnit::Byte);
  const Outcome unreadable = Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Il file di stato ") + path +
                                                                            QStringLiteral(" non è leggibile"));
  if (written) written->Write(1, bytes);
  // While a run is under way the change is only staged and committing is left to the run;
  // otherwise it is committed at once below.
  if (runUnderWay && runFiles) return written ? Outcome::Success() : unreadable;
  if (!written) {
    files.Discard();
    return unreadable;
  }
  return files.Commit();
}

// Reads the file again instead of using the item's copy, so a status set elsewhere since the menu
// was opened is seen.
int TQuadriMnu::GetQuadroStatus(const QString& quadro, int record) {
  const int index = FindStatusIndex(quadro, record);
  if (index < 1 || index > 255) return 3;
  return uint8_t(ReadStatusFile().at(index)) - '0';
}

Outcome TQuadriMnu::SetQuadroStatus(const QString& quadro, int status, int record) {
  const int index = FindStatusIndex(quadro, record);
  if (index < 1 || index > 255)
    return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Il quadro ") + quadro +
                                                       QStringLiteral(" non ha uno stato nel menu"));
  QByteArray r = ReadStatusFile();
  const int old = uint8_t(r.at(index)) - '0';
  // One byte holds one digit, so status must be from 0 to 9.
  r[index] = char('0' + status);
  if (Outcome written = WriteStatusFile(r); !written) return written;  // the item keeps its status
  for (TQuadriMnuItem& i : items_) {
    if (i.statusIndex != index) continue;
    i.previousStatus = old;
    i.status = status;
    // Items loaded with listOnly have no node, so neither picture nor handler is involved.
    if (old != status && i.hasNode) {
      i.image = ImageOf(i);
      if (onChangeStatus) onChangeStatus(i);
    }
    break;
  }
  return Outcome::Success();
}

// Goes up the status indexes, not the menu order, to the first one whose status is not '0' and
// which belongs to an item. It does not wrap round at 255, and the selection stays as it was when
// the answer is false.
bool TQuadriMnu::SelectNextFilled() {
  const int index = FindStatusIndex(currentQuadro_, 0);
  if (index < 1 || index > 255) return false;
  const QByteArray r = ReadStatusFile();
  if (r.at(0) != '*') return false;
  for (int i = index + 1; i <= 255; ++i) {
    const QString name = QuadroNameByStatusIndex(i);
    if (r.at(i) != '0' && !name.isEmpty()) {
      SetCurrentQuadro(name);
      return true;
    }
  }
  return false;
}

bool TQuadriMnu::SelectPrevFilled() {
  const int index = FindStatusIndex(currentQuadro_, 0);
  // Index 1 has nothing before it, so the search needs at least 2.
  if (index < 2 || index > 255) return false;
  const QByteArray r = ReadStatusFile();
  if (r.at(0) != '*') return false;
  for (int i = index - 1; i >= 1; --i) {
    const QString name = QuadroNameByStatusIndex(i);
    if (r.at(i) != '0' && !name.isEmpty()) {
      SetCurrentQuadro(name);
      return true;
    }
  }
  return false;
}

// The reverse of the splitting in HandleLine, with the same ten fields in the same order: level 3
// is written as "111". The status is left out because it lives in the status file.
QString MenuLineText(const TQuadriMnuItem& item) {
  const QStringList fields{QString(qBound(0, item.level, TQuadriMnu::kMaxLevel), QLatin1Char('1')),
                           item.folderWord,
                           item.quadro,
                           QString::number(item.statusIndex),
                           item.code,
                           item.keyText,
                           item.caption,
                           QString::number(item.record),
                           QString::number(item.flag ? 1 : 0),
                           QString::number(item.number)};
  return fields.join(QLatin1Char(','));
}

bool WriteMenuFile(const QString& path, const QString& title, const QList<TQuadriMnuItem>& items) {
  QString text = QStringLiteral("@TITLE,") + title + QStringLiteral("\r\n");
  for (const TQuadriMnuItem& item : items) text += MenuLineText(item) + QStringLiteral("\r\n");
  const QByteArray bytes = EncodeText(text, CodePage::Cp850);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed open
  // or a short write leaves the old menu in place.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace crv
