#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace crv {

// The "OnLine" user menu defined by the installation in online.txt: one item
// a line, caption and command separated by ";".
struct UserMenuItem {
  QString caption;
  // Slot 1..50 of the command; 0 for an item that does nothing.
  int tag = 0;
};

struct UserMenu {
  static constexpr int kSlots = 50;
  QList<UserMenuItem> items;
  QStringList commands = QStringList(kSlots, QString());  // slot i at i-1
  QString Command(int tag) const {
    return tag >= 1 && tag <= kSlots ? commands[tag - 1] : QString();
  }
};

// The account of the installation's online service.
struct OnlineAccount {
  QString userName;
  QString password;
};
// Read from <program folder>/online.ini, section ACCOUNT, keys USERNAME and
// PASSWORD; empty when missing.
OnlineAccount ReadOnlineAccount(const QString& programFolder);

// A web or mail address: begins exactly with "http://" or "mailto:".
bool IsWebCommand(const QString& command);

// Builds the menu from the file's lines. "%USERNAME%" becomes the account's
// user name everywhere; "%PASSWORD%" becomes its password only in commands
// that name a local file: an address ("mailto:" or any "scheme://") never
// carries the password, the placeholder is dropped from it.
UserMenu ParseUserMenu(const QStringList& lines, const OnlineAccount& account);

// Reads online.txt; false (menu untouched) when the file is missing or
// cannot be read.
bool ReadUserMenuFile(const QString& path, const OnlineAccount& account, UserMenu& menu);

// The folder where file commands are looked for.
QString UserMenuFolder(const QString& programFolder);

// What a slot's command opens: the address itself, or the file in the
// user-menu folder when it exists; empty when nothing opens. refused is set
// for an address about updates asked by an operator other than SYS.
QString UserCommandTarget(const QString& command, const QString& folder,
                          const QString& operatorCode, bool& refused);

}  // namespace crv
