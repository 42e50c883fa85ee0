#pragma once
#include <QString>
#include <QVariant>
#include <functional>

namespace crv {

class TBaseform;
class TMEditStr;

// What the windows ask of the list engine and of the code lookups. The
// engine installs these at start-up; a window works without them: an empty
// service means "no list" (nothing is chosen, no key is found).
struct WindowListServices {
  // Fills the window's VIEWMNU and FINDMNU from its ClassView list and
  // PRINTMNU from its ClassPrint list (at construction).
  std::function<void(TBaseform& window)> BuildMenus;
  // Whether the list of a window offers linked objects and lists.
  std::function<void(const QString& classView, bool& link, bool& view)> KeyDefaults;
  // A list as a picker over the window, positioned on startValue in
  // startField; true when a row was chosen (its key is then LookupKey()).
  std::function<bool(TBaseform& over, const QString& list, const QString& section,
                     const QVariant& startValue, const QString& startField)>
      OpenList;
  std::function<bool(const QString& list, const QString& section)> SectionExists;
  // The shared key of the row chosen in the last list.
  std::function<QString()> GetLookupKey;
  std::function<void(const QString& key)> SetLookupKey;
  // Default code test and code list of a linked edit.
  std::function<bool(TMEditStr* edit, const QString& value, QString& linkDes)> DefaultLinkTest;
  std::function<bool(TMEditStr* edit, QString& value)> DefaultLinkList;
  // Generic code selection of an automatic table kind.
  std::function<bool(const QString& autoTable, QString& value, bool askedWithF3,
                     const QString& objName)>
      SelectCode;
  // The free-text search box; true when confirmed.
  std::function<bool(const QString& caption, const QString& label, const QString& note,
                     QString& text)>
      AskSearchText;
  // A short choice among comma-separated items; the 0-based item or -1.
  std::function<int(const QString& title, const QString& items)> ChooseItem;
};

WindowListServices& ListServices();

// LookupKey through the services (a local value when none is installed).
QString CurrentLookupKey();
void SetCurrentLookupKey(const QString& key);

}  // namespace crv
