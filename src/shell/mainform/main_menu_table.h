#pragma once
// The main menu as a table: each line a menu of the bar, an entry of the
// menu above it, or a separator. The main window builds its menus from it
// and applies the company rules the lines carry.
#include <span>

class QMenu;

namespace crv {

class TMainForm;

// When a menu or an entry shows and is enabled.
enum MainMenuRule : unsigned {
  kMenuHidden = 1u << 0,         // hidden from the start
  kMenuRuledOff = 1u << 1,       // disabled until its rule says otherwise
  kCompanyMenu = 1u << 2,        // a menu shown while a company is open
  kBooksMenu = 1u << 3,          // a menu of a company ready to keep books
  kFeeBillingMenu = 1u << 4,     // ... kept by the types that bill fees (2, 3)
  kOutsideHistory = 1u << 5,     // off while a saved year is consulted
  kHistoryOnly = 1u << 6,        // on only while a saved year is consulted
  kReadyCompanyEntry = 1u << 7,  // on for a company ready to keep books
  kOrdinaryOnly = 1u << 8,       // off for the simplified accounting types (1, 3)
  kSimplifiedOnly = 1u << 9,     // on only for the simplified accounting types
  kOpenItemsEntry = 1u << 10,    // shown only where the company keeps open items
};

struct MainMenuLine {
  using Command = void (*)(TMainForm& form, const MainMenuLine& line);
  // A menu of the bar: the main window's member that holds it.
  QMenu* TMainForm::*menu = nullptr;
  // The object name; null for a separator.
  const char* name = nullptr;
  const char* caption = nullptr;
  // The procedure the entry runs; with a command, the procedure whose
  // station rights and registration enable it.
  int procedure = 0;
  // The consultation the entry runs (its code), or the manual it opens
  // (its file).
  const char* consultation = nullptr;
  const char* manual = nullptr;
  // Runs instead of the procedure or the consultation.
  Command command = nullptr;
  unsigned rules = 0;

  bool IsMenu() const { return menu != nullptr; }
  bool IsSeparator() const { return !menu && !name; }
};

std::span<const MainMenuLine> MainMenuTable();

}  // namespace crv
