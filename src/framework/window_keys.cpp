/*
 * Maps key entries to toolbar command numbers and back, and prepares help-line text.
 */
#include "framework/window_keys.h"

namespace crv {

int ToolbarCodeOf(TKeyEntry entry) {
  // Follows the enum order: keNew (0) gives 1, keInfo (13) gives 14, and keExtra1, one past
  // keGuide, gives 52. Reordering TKeyEntry changes the commands.
  if (entry <= keInfo) return int(entry) + 1;
  if (entry >= keGuide && entry <= keExtra6) return 51 + int(entry - keGuide);
  if (entry == keConfirm) return 15;
  if (entry == keClose) return 16;
  return 0;
}

int KeyEntryOfToolbarCode(int code) {
  // Searches the forward mapping, so both directions agree; 0 is refused because all group entries
  // share it.
  for (int e = 0; e < KeyEntryCount; ++e)
    if (ToolbarCodeOf(TKeyEntry(e)) == code && code != 0) return e;
  return -1;
}

QString HelpLineText(const QString& msg) {
  if (msg.isEmpty()) return QString();
  QString text;
  text.reserve(msg.size() + 4);
  for (QChar c : msg) {
    switch (c.unicode()) {
      case 0xE0: text += "a'"; break;
      case 0xE8: case 0xE9: text += "e'"; break;
      case 0xEC: text += "i'"; break;
      case 0xF2: text += "o'"; break;
      case 0xF9: text += "u'"; break;
      default: text += c;
    }
  }
  return " " + text + " ";
}

}  // namespace crv
