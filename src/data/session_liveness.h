#pragma once
// Every process that takes part in the office's locks is a session: an id
// of its own, made at its first lock and kept to its end, whose slot on the
// program folder (platform/folder_beacon.h) it holds from then on. Each
// lock and connection file names the session that wrote it besides its
// operator and station, and a station decides that the holder is gone only
// from that session's own liveness (SessionGone): on this computer its
// slot, which nothing done to the folder's files can take away or fake;
// from another computer the session's own file, held open by it, whose
// absence or replacement proves nothing.
#include <QList>
#include <QPair>
#include <QString>

#include "platform/folder_beacon.h"
#include "platform/held_file.h"

namespace crv {

// The holder a lock file names.
struct SessionName {
  QString operatorCode;
  QString station;  // IDSTATION
  QString host;     // NOMESTAZIONE; empty in a file an older program wrote
  QString session;  // SESSIONE; empty in a file an older program wrote

  // The workstation as a notice names it: its computer's name, or its id
  // when the file does not say the name.
  QString StationText() const { return host.isEmpty() ? station : host; }
  bool operator==(const SessionName&) const = default;
};

// This process's session: 32 upper-case hexadecimal digits, the computer's
// start (GetStartId; zeros when the slot could not be held) and a random
// part. Made at the first call, its slot held from then on.
QString ThisSession();
bool IsThisSession(const QString& session);

// The CONNECT keys naming this process's session, written with IDSTATION.
QList<QPair<QString, QString>> ThisSessionKeys();
// The holder the CONNECT section of a lock file names; the operator is read
// under operatorKey, or left to the caller when it is empty. False when the
// file cannot be read.
bool ReadSessionName(const QString& path, const QString& operatorKey, SessionName* name);

// True only when the session is known to have ended: its slot is free and
// it ran on this computer (now or at an earlier start), or its own file is
// on disk, the very file it wrote, and nobody holds it. A session a file
// names without an id is never judged here.
bool SessionGone(const SessionName& name);

// ACTIVEUSER<operator>-<station>-<session>.lck in the program folder: held
// by a session while it acts for the operator.
QString SessionFile(const SessionName& name);
// The sessions whose files are in the program folder for the operator.
QList<SessionName> SessionFilesOf(const QString& operatorCode);

// True while a process of this computer acts for the operator (his log-in
// or a run started for him), whatever became of its files.
bool OperatorSlotsHeld(const QString& operatorCode);

// This process acting for an operator: his log-in, or a run a sibling
// program started for him. While it lasts it holds the session's file and
// the operator's slot of its kind.
class OperatorPresence {
 public:
  // False when the session's file cannot be made.
  bool Take(const QString& operatorCode, bool logIn);
  // Lets both go and removes the file.
  void Release();
  bool IsTaken() const { return own_.IsOpen(); }
  const QString& OperatorCode() const { return operator_; }
  // True when another process of this computer holds the same slot: for a
  // log-in, his log-in at another station.
  bool SlotSharedWithOthers() const { return slot_.SharedWithOthers(); }
  // Puts the session's file back after somebody removed or replaced it.
  void KeepFileInPlace();

 private:
  bool WriteOwnFile();

  QString operator_;
  HeldFile own_;
  FolderBeacon slot_;
};

}  // namespace crv
