#pragma once
#include <QChar>
#include <QString>

namespace crv {

// The key that ended an input in a quadro's editor.
enum class TInputKey {
  None, Enter, Tab, Up, Down, PgUp, PgDn, CtrlHome, CtrlEnd, CtrlPgUp, CtrlPgDn, CtrlLeft, CtrlRight,
  F2, ShiftF2, F3, F4, F5, F6, F7, F8, F9, CtrlD, Esc, CtrlChar
};

// What the operator left in the editor when leaving the field.
struct TFieldExit {
  QString text;        // the text editor's text, the number editor's text, or the date as ddmmyyyy
  double number = 0;   // the number editor's value
  bool writable = false;
  bool changed = false;  // the value differs from what the editor started from
  TInputKey key = TInputKey::None;
  QChar keyChar;         // the character of Ctrl+letter or Ctrl+digit
};

// What the window does with its editor afterwards.
struct TFieldExitResult {
  bool stay = false;        // the focus stays on the field (the editor is entered again)
  bool setValue = false;    // the editor takes this value
  QString text;
  double number = 0;
  bool select = false;      // its whole text selected
  bool openEditorLink = false;  // the editor's own lookup list is opened
  bool clearHelp = false;   // an empty help line
};

// The checks of a typed value, in the order the field exit runs them; an
// empty text when the value passes.
QString CheckBoxValue(const QString& value);                       // type "X"
QString CheckSignValue(const QString& value);                      // type "S"
QString CheckDateValue(const QString& value);                      // type "D"
QString CheckIntegerRange(double value);                           // type "%"
// The maximum of a field as the exit compares it: in a euro quadro of 2002 a
// maximum above 100 (but 365 and 366) is thousands of lire turned into euro.
double EffectiveMaximum(double maximum, bool euro2002);
QString CheckMaximum(double value, double maximum);

}  // namespace crv
