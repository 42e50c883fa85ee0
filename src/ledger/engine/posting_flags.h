#pragma once
#include <QString>

namespace crv {

// The switches that the posting routines share, one copy for the process
// (every posting runs on the GUI thread, one after the other). A routine
// that raises one lowers it again on every path; ValueScope
// (framework/window_run_values.h) is the usual way in a window.
struct TPostingFlags {
  // Raised by the balance upkeep when a balance row could not be changed,
  // cleared when an upkeep call starts; the journal writer and deleter stop
  // at it.
  bool BalanceUpkeepFailed = false;
  // Raised by the balance rebuild while it recomputes the balances itself:
  // the upkeep does nothing.
  bool MovconEventsOff = false;

  // Line building and the entry grids.
  bool EntryBuildSkipOnce = false;
  bool EntryTotalsOff = false;
  bool EntryCheckOff = false;
  bool SkipTaxableLines = false;

  // Automatic postings: new journal headers get OKIVA 0 while raised.
  bool AutoEntryHeaderMode = false;
  // Set by AppendEntryLine when it appended a line.
  bool EntryLineAppended = false;
  // Cost centre given to the lines AppendEntryLine appends (when the set
  // has the column).
  QString AutoLineCentre;
  qint64 LastAutoEntryId = 0;
  bool ReversalDone = false;
  bool PostingProgressOff = false;

  // Open items: while NewscadEventsOff is raised the instalment upkeep
  // does nothing (the payment-line upkeep changes instalments itself);
  // each Failed flag is cleared when an upkeep of its table starts and
  // raised when it fails.
  bool NewscadEventsOff = false;
  bool NewscadEventFailed = false;
  bool NewpagrigEventFailed = false;

  // Maintenance runs without their closing messages.
  bool MaintenanceSilent = false;
};

extern TPostingFlags PostingFlags;

}  // namespace crv
