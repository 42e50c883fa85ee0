#include "data/session_liveness.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMutex>
#include <QRandomGenerator>
#include <map>
#include <memory>

#include "common/folders.h"
#include "data/lock_ini.h"
#include "platform/codepage.h"
#include "platform/inifile.h"
#include "platform/station_id.h"

namespace crv {

namespace {

// The slots of the program folder: an operator's log-in and runs in one
// range (two slots each, by a digest of his code), sessions in another (by
// the random part of their id).
constexpr qint64 kOperatorSlots = qint64(1) << 60;
constexpr qint64 kSessionSlots = qint64(1) << 61;
constexpr char kNoStart[] = "0000000000000000";

qint64 OperatorSlot(const QString& operatorCode) {
  const QByteArray digest = QCryptographicHash::hash(operatorCode.toUtf8(), QCryptographicHash::Sha1);
  quint64 value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | quint8(digest[i]);
  return kOperatorSlots + qint64(value & ((quint64(1) << 57) - 1)) * 2;
}

qint64 SessionSlot(quint64 random) { return kSessionSlots + qint64(random & ((quint64(1) << 60) - 1)); }

struct LocalSession {
  QMutex mutex;
  quint64 random = 0;
  QString id;
  std::map<QString, std::unique_ptr<FolderBeacon>> folderSlots;  // by program folder
};

LocalSession& Local() {
  static LocalSession session;
  return session;
}

QByteArray SessionFileText(const SessionName& name, quint64 inode) {
  IniFile ini;
  ini.writeString(kConnectSection, QStringLiteral("CODUSER"), name.operatorCode);
  ini.writeString(kConnectSection, QStringLiteral("IDSTATION"), name.station);
  ini.writeString(kConnectSection, QStringLiteral("NOMESTAZIONE"), name.host);
  ini.writeString(kConnectSection, QStringLiteral("SESSIONE"), name.session);
  // A copy of the file put back in its place is another inode.
  ini.writeString(kConnectSection, QStringLiteral("INODE"), QString::number(inode));
  ini.writeString(kConnectSection, QStringLiteral("DATAORA"), LockTimestamp());
  return EncodeText(ini.text());
}

// The session's own file as it wrote it, nobody holding it.
bool LeftBySession(const FileLook& look, const SessionName& name) {
  if (look.state != FileLook::Free || look.inode == 0) return false;
  IniFile ini;
  ini.setText(DecodeText(look.content));
  return ini.readString(kConnectSection, QStringLiteral("SESSIONE")) == name.session &&
         ini.readString(kConnectSection, QStringLiteral("INODE")) == QString::number(look.inode);
}

}  // namespace

QString ThisSession() {
  LocalSession& s = Local();
  QMutexLocker lock(&s.mutex);
  while (s.random == 0) s.random = QRandomGenerator::system()->generate64();
  std::unique_ptr<FolderBeacon>& slot = s.folderSlots[ProgramFolder];
  if (!slot) {
    slot = std::make_unique<FolderBeacon>();
    slot->Hold(ProgramFolder, SessionSlot(s.random));
  }
  if (s.id.isEmpty()) {
    // Its start is claimed only with its slot held: a station of this
    // computer then takes a free slot as the session's end.
    const QString start = GetStartId();
    s.id = (slot->IsHeld() && start.size() == 16 ? start : QString::fromLatin1(kNoStart)) +
           QStringLiteral("%1").arg(s.random, 16, 16, QLatin1Char('0')).toUpper();
  }
  return s.id;
}

bool IsThisSession(const QString& session) {
  LocalSession& s = Local();
  QMutexLocker lock(&s.mutex);
  return !s.id.isEmpty() && session == s.id;
}

QList<QPair<QString, QString>> ThisSessionKeys() {
  return {{QStringLiteral("SESSIONE"), ThisSession()}, {QStringLiteral("NOMESTAZIONE"), GetStationName()}};
}

bool ReadSessionName(const QString& path, const QString& operatorKey, SessionName* name) {
  QStringList keys{QStringLiteral("IDSTATION"), QStringLiteral("NOMESTAZIONE"), QStringLiteral("SESSIONE")};
  if (!operatorKey.isEmpty()) keys << operatorKey;
  QStringList v;
  if (!ReadConnectKeys(path, keys, v)) return false;
  name->station = v[0];
  name->host = v[1].trimmed();
  name->session = v[2].trimmed();
  if (!operatorKey.isEmpty()) name->operatorCode = v[3];
  return true;
}

QString SessionFile(const SessionName& name) {
  return QDir(ProgramFolder)
      .filePath(QStringLiteral("ACTIVEUSER%1-%2-%3.lck").arg(name.operatorCode, name.station, name.session));
}

QList<SessionName> SessionFilesOf(const QString& operatorCode) {
  const QString prefix = QStringLiteral("ACTIVEUSER") + operatorCode + QLatin1Char('-');
  QList<SessionName> found;
  const QStringList names =
      QDir(ProgramFolder).entryList({prefix + QStringLiteral("*.lck")}, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    const QString rest = name.mid(prefix.size(), name.size() - prefix.size() - 4);
    const qsizetype dash = rest.lastIndexOf(QLatin1Char('-'));
    if (dash < 1 || rest.size() - dash - 1 != 32) continue;
    found << SessionName{operatorCode, rest.left(dash), QString(), rest.mid(dash + 1)};
  }
  return found;
}

bool SessionGone(const SessionName& name) {
  bool ok = false;
  const quint64 random = name.session.right(16).toULongLong(&ok, 16);
  if (name.session.size() != 32 || !ok || IsThisSession(name.session)) return false;
  if (FolderSlotHeld(ProgramFolder, SessionSlot(random))) return false;
  // Its slot is the truth on this computer, and a session of an earlier
  // start of this computer has ended with it (an unknown station id names
  // no computer in particular).
  const QString start = name.session.left(16);
  const bool thisComputer = name.station == GetStationId() && name.station != QLatin1String("00000000");
  if (start != QLatin1String(kNoStart) && (start == GetStartId() || thisComputer)) return true;
  return LeftBySession(LookAtFile(SessionFile(name)), name);
}

bool OperatorSlotsHeld(const QString& operatorCode) {
  return FolderSlotHeld(ProgramFolder, OperatorSlot(operatorCode), 2);
}

bool OperatorPresence::Take(const QString& operatorCode, bool logIn) {
  Release();
  operator_ = operatorCode;
  // Without a slot (a folder that cannot be locked) the files alone tell.
  slot_.Hold(ProgramFolder, OperatorSlot(operatorCode) + (logIn ? 0 : 1));
  if (!own_.Open(SessionFile({operatorCode, GetStationId(), GetStationName(), ThisSession()})) || !WriteOwnFile()) {
    Release();
    return false;
  }
  return true;
}

void OperatorPresence::Release() {
  own_.CloseAndRemove();
  slot_.Release();
  operator_.clear();
}

void OperatorPresence::KeepFileInPlace() {
  if (own_.IsOpen() && !own_.StillAtPath() && own_.TakePathBack()) WriteOwnFile();
}

bool OperatorPresence::WriteOwnFile() {
  return own_.Write(SessionFileText({operator_, GetStationId(), GetStationName(), ThisSession()}, own_.Inode()));
}

}  // namespace crv
