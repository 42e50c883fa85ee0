#pragma once
#include <QByteArray>
#include <QList>
#include <QString>


namespace crv {

// One queued field or record event: the field (0 for a record event), the
// event code (11 arrive, 12 depart, 13 change, 14-22 F1-F9, 2 load,
// 3 update, 7 recalc) and the new and old values.
struct TQueuedEvent {
  int field = 0;
  int code = 0;
  double newValue = 0;
  double oldValue = 0;
};

// A value handed over to another quadro when this one is saved.
struct TExportEntry {
  QString quadro;
  QByteArray fieldOperand;  // 300 bytes; all zero: no field
  QString text;
  double number = 0;
};

// One level of a run's For stack.
struct TForLevel {
  int step = 0;
  int current = 0;
  int end = 0;
  int loopPosition = 0;
  QByteArray variable;  // the loop variable's operand
};

// One level of a run's Gosub stack: where the Return goes back to, and what
// the caller had open there (its For levels and its Do register), which the
// Return gives back.
struct TCallLevel {
  int returnPosition = 0;
  int forBase = 0;
  int doRegister = 0;
};

// The interpreter's state that lasts between runs, one per quadro; it lives
// as long as the quadro. The queue is cleared when a program loads and when
// the quadro closes. The loop and call levels are not here: they belong to
// the run that opened them (TPCodeRun).
struct TPCodeMachine {
  static constexpr int kOperandSlots = 50;
  static constexpr int kOperandSize = 300;
  static constexpr int kGosubDepth = 1024;
  static constexpr int kForDepth = 5;
  static constexpr int kEventQueueSize = 2048;
  static constexpr int kEvExecDepth = 5;
  static constexpr int kExportEntries = 500;

  bool eventsEnabled = true;
  bool resultFlag = false;
  bool hiddenRun = false;
  QList<TQueuedEvent> eventQueue;
  int eventReadIndex = 0;
  bool queueOverflowShown = false;  // "Code event overflow ..." once per run
  // The values of the event being dispatched.
  double eventOldValue = 0;
  double eventNewValue = 0;
  QString eventCurrentText;
  double eventCurrentNumber = 0;
  int evExecDepth = 0;
  bool truncSwitch = false;
  bool autoTrimOff = false;  // texts read with their trailing blanks
  int lastSelection = 0;
  double lastTableNumber = 0;
  QList<TExportEntry> exports;
  bool forceExport = false;
  bool autoFieldsOn = false;      // automatic fields ("A") take input
  bool inputDisabled = false;     // "INPUT.DISABLE"
  QString lastKeyCode;            // the key that ended the last field input

  void ClearQueue() {
    eventQueue.clear();
    eventReadIndex = 0;
    queueOverflowShown = false;
  }
};

}  // namespace crv
