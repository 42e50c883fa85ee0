#pragma once
#include <QString>
#include <array>

namespace crv {

// The 29 entries of a window's key state: which commands it accepts now
// (1-23) and which toolbar groups of the main window are visible (24-29).
enum TKeyEntry {
  keNew, keVar, keDel, keUndo, keLink, keView, kePrint, keFind, keFirst, kePrior, keNext, keLast,
  keRefresh, keInfo, keGuide, keExtra1, keExtra2, keExtra3, keExtra4, keExtra5, keExtra6,
  keConfirm, keClose, keEditGroup, keModeGroup, keNavGroup, keAuxGroup, keConfirmGroup,
  keMenuGroup
};
constexpr int KeyEntryCount = 29;
using TKeyState = std::array<bool, KeyEntryCount>;

// The command number the main window's toolbar sends for an entry (1-16,
// 51-57); 0 for the group entries.
int ToolbarCodeOf(TKeyEntry entry);
// The entry behind a toolbar command; -1 for an unknown code.
int KeyEntryOfToolbarCode(int code);

// The help line's text: accented vowels written with an apostrophe (the
// program's single-byte look), one blank before and after; empty stays empty.
QString HelpLineText(const QString& msg);

// Label colours of the function keys (blue-green-red integers).
constexpr int kDisabledKeyColour = 0xC0C0C0;
constexpr int kDuplicateKeyColour = 0x804000;

}  // namespace crv
