#pragma once
#include "framework/medit.h"

namespace crv {

enum TypeEditStr { esNormal, esUCase, esLCase, esTextNum, esCodFisc, esPIva, esCheck };

using TChangeStrEvent =
    std::function<void(QObject* sender, const QString& oldValue, const QString& newValue)>;

// The lookup link of a text edit: where its codes live and which edits the
// record found fills. The edit only raises the lookup events; the window's
// handlers read these settings.
struct TMLink {
  QString Table;     // table of the linked archive
  QString DataBase;  // connection alias of that table; empty: the default one
  QString FieldKey;  // key column compared with the code
  QString FieldDes;  // comma-separated columns; the n-th fills SyncField n
  QString LibName;   // list file serving this link
  QString ObjName;   // list section opened by F3
  QPointer<TMEditStr> SyncField1, SyncField2, SyncField3, SyncField4, SyncField5, SyncField6;
  QPointer<TMEditStr> ConstKey1, ConstKey2;  // their values, each + "-", precede the code
  QString WhereP1, WhereP2, WhereP3, WhereP4, WhereP5, WhereP6, WhereP7, WhereP8, WhereP9;
  QString WhereSubsel;  // extra condition (with %1-%9) added to the key test and the list
  QString AutoPTable;   // F3 uses the generic code selection of this table kind

  QPointer<TMEditStr> SyncField(int n) const;  // 1..6
  QString WhereP(int n) const;                 // 1..9
};

// The text edit: codes, descriptions, tax codes, VAT numbers, "X" marks.
// A code field with a lookup table tests every new code, opens the list
// (F3, or by itself for a typed code the table does not hold), shows the
// linked record (F4) and creates one (F8), through its own handlers or the
// controller's.
class TMEditStr : public TMEdit {
  Q_OBJECT
 public:
  explicit TMEditStr(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  // Set by the window framework: true while a window is being filled
  // automatically (an import run), when a code not found is not kept.
  static std::function<bool()> AutomaticFillActive;

  TMLink Link;
  // The width of the column the field fills (0: none): a longer text is
  // refused when the field is left, never cut to fit.
  int MaxChars = 0;
  TChangeStrEvent OnChangeValue;
  TOnSelView OnSelView;
  TOnNew OnNew;
  TOnDisplay OnDisplay;
  TOnTestRecord OnTestRecord;

  QString Value() const { return value_; }
  void SetValue(const QString& text);
  TypeEditStr InputType() const { return inputType_; }
  void SetInputType(TypeEditStr type);
  bool okCheck() const { return okCheck_; }
  void SetokCheck(bool on) { okCheck_ = on; }

  void SelectFromList();  // F3
  void DisplayLinked();   // F4
  void NewLinked();       // F8
  void TestLinkRecord();
  void DoChangeValue();

  void Display() override;

 protected:
  void StoreValue() override;
  void RestoreValue() override;
  void ClearValue() override { SetValue(QString()); }
  void BeginEdit() override;
  void EndEdit() override;
  bool CheckMarkRule() override;
  void WarnTaxCodes() override;
  bool OpenListForRequired() override;
  QString AdjustTyped(const QString& text) const override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The code test through the own handler or the controller's.
  bool TestCode(const QString& code, QString& linkDes);
  // The list request; true when aborted.
  bool AskList(QString& value);

  QString value_;
  QString saved_;
  TypeEditStr inputType_ = esNormal;
  bool okCheck_ = false;
};

// A read-only text edit that shows a value and never takes the focus, wide
// enough for chars characters (record-info and overview panels).
TMEditStr* NewDisplayEdit(QWidget* parent, TRuzevConf* conf, const QString& name, int chars);

}  // namespace crv
