/*
 * Turns the installation's text file into menu items and commands, and a chosen command into what
 * is to be opened. ReadUserMenuFile reads the lines and ParseUserMenu fills in the account and
 * gives each command a slot. An item carries only its slot number, through which UserMenu::Command
 * finds the text that UserCommandTarget resolves.
 */
#include "shell/mainform/user_menu.h"

#include <QDir>
#include <QFileInfo>

#include "common/text_routines.h"
#include "platform/codepage.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace crv {

namespace {

// An address of any scheme ("https://..." too) or a mail address: such a
// command leaves the machine, so it must never carry the password.
bool IsAddress(const QString& command) {
  // Looks for "://" anywhere, so a program name followed by an address counts as an address too.
  return command.contains(QLatin1String("://")) ||
         command.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

}  // namespace

OnlineAccount ReadOnlineAccount(const QString& programFolder) {
  OnlineAccount account;
  IniFile ini;
  // A missing or unreadable file gives an account with both fields empty, so the placeholders are
  // replaced by nothing.
  if (!ini.load(ResolvePath(QDir(programFolder).filePath(QStringLiteral("online.ini")))))
    return account;
  account.userName = ini.readString(QStringLiteral("ACCOUNT"), QStringLiteral("USERNAME"));
  account.password = ini.readString(QStringLiteral("ACCOUNT"), QStringLiteral("PASSWORD"));
  return account;
}

bool IsWebCommand(const QString& command) {
  return command.startsWith(QLatin1String("http://")) || command.startsWith(QLatin1String("mailto:"));
}

UserMenu ParseUserMenu(const QStringList& lines, const OnlineAccount& account) {
  UserMenu menu;
  int used = 0;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    UserMenuItem item;
    item.caption = GetField(line, QLatin1Char(';'), 0);
    if (item.caption.isEmpty()) continue;
    QString command = GetField(line, QLatin1Char(';'), 1);
    StrReplaceAll(command, QStringLiteral("%USERNAME%"), account.userName);
    // Tested for each command, after the user name is filled in, so an address brought in by that
    // name also keeps the password out.
    StrReplaceAll(command, QStringLiteral("%PASSWORD%"), IsAddress(command) ? QString() : account.password);
    if (!command.isEmpty()) {
      ++used;
      // Slots count commands, not lines. With items A (no command), B and C, B gets slot 1 and C
      // slot 2. From the 51st command on, the item still shows but keeps tag 0 and does nothing.
      if (used <= UserMenu::kSlots) {
        menu.commands[used - 1] = command;
        item.tag = used;
      }
    }
    menu.items << item;
  }
  return menu;
}

bool ReadUserMenuFile(const QString& path, const OnlineAccount& account, UserMenu& menu) {
  QString text;
  if (!QFileInfo::exists(path) || !ReadTextFile(path, text)) return false;
  menu = ParseUserMenu(text.split(QLatin1Char('\n')), account);
  return true;
}

QString UserMenuFolder(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("ONLINE"));
}

QString UserCommandTarget(const QString& command, const QString& folder, const QString& operatorCode,
                          bool& refused) {
  refused = false;
  if (command.isEmpty()) return QString();
  if (IsWebCommand(command)) {
    // refused tells this empty result from that of a file not found, so the caller can say why
    // nothing opens.
    if (command.contains(QLatin1String("aggiornamenti")) && operatorCode != QLatin1String("SYS")) {
      refused = true;
      return QString();
    }
    return command;
  }
  const QString path = ResolvePath(folder + QLatin1Char('/') + NativePath(command));
  // A folder or a missing file gives an empty string, as an empty command does.
  return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace crv
