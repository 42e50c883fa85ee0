#pragma once
#include <QString>

namespace crv {

// The editor a quadro shows over its current field: the kind of editor by
// the field's type, its input rules, the value it starts from, its place on
// the screen and its help line.
struct TEditorSetup {
  enum Kind { Text, Number, Date };
  enum TextInput { AsTyped, UpperCase, Digits, TaxCode, VatNumber };
  Kind kind = Text;
  TextInput textInput = AsTyped;
  bool thousands = false;
  int decimals = 0;
  bool readOnly = true;
  int slot = 0;
  int field = 0;
  int top = 0, left = 0;   // pixels of the field's cell on the label
  int width = 0;           // characters: the maximum and the visible length
  QString text;            // a text editor's value (decoded)
  double number = 0;       // a number editor's value
  QString helpLine;
  // A lookup link of the editor on a table of the program's databases.
  QString linkDatabase, linkTable, linkKeyField, linkDescriptionField;
};

// The window that shows a quadro, as the engine drives it: the editor over
// the current field, the scroll position and the repaints. A quadro without
// a window (hidden, a table) has none, and these do nothing.
class TQuadroScreen {
 public:
  virtual ~TQuadroScreen() = default;
  virtual void ShowEditor(const TEditorSetup& setup) { (void)setup; }
  virtual void HideEditor() {}
  // The current editor's value set again (after a list pick or a routine).
  virtual void SetEditorValue(const QString& text, double number) { (void)text; (void)number; }
  virtual void HoldRepaint(bool held) { (void)held; }
  virtual void RepaintLabel() {}
  virtual void RepaintItem(int item) { (void)item; }
  virtual int ScrollPosition() const { return 0; }
  virtual void SetScrollPosition(int pixels) { (void)pixels; }
  virtual int ScrollRange() const { return 0; }
  virtual int ViewHeight() const { return 0; }
  // The host window's controls keep their values as their starting ones.
  virtual void StoreOriginalValues() {}
  // The character cell measured again (before a shown opening).
  virtual void MeasureCharacterCell() {}
};

}  // namespace crv
