// How each class of data control reads and writes its column.
#include <QRegularExpression>

#include "data/field.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/mradio_button.h"
#include "framework/ruzev_conf.h"
#include "framework/ruzev_control.h"
#include "framework/window_binding.h"

namespace crv {

// The first class that matches decides the conversion, and null is handled before the typed getter
// is called for numbers, dates, checks, radios and combos. WriteBoundControl is the counterpart,
// so a change to one column format here has to be made there too.
bool ReadBoundControl(RuzevControl* control, TField* field) {
  if (auto* edit = dynamic_cast<TMEditStr*>(control)) {
    // Spaces at both ends are dropped on reading, so "  AB " is shown as "AB"; the write side
    // stores the edit's value without trimming.
    edit->SetValue(field->AsString().trimmed());
  } else if (auto* num = dynamic_cast<TMEditNum*>(control)) {
    num->SetValue(field->IsNull() ? Currency() : Currency::FromDouble(field->AsFloat()));
  } else if (auto* date = dynamic_cast<TMEditDate*>(control)) {
    date->SetValue(field->IsNull() ? QDateTime() : field->AsDateTime());
  } else if (auto* check = dynamic_cast<TMCheckBox*>(control)) {
    // Only -1 counts as checked, the value WriteBoundControl stores for a check. Null, 0 and even
    // 1 show as unchecked.
    check->SetValue(!field->IsNull() && field->AsInteger() == -1);
  } else if (auto* radio = dynamic_cast<TMRadioButton*>(control)) {
    // Null and 0 look the same in a radio button or a combo, so writing the control back turns a
    // null column into 0.
    radio->SetValue(field->IsNull() ? 0 : field->AsInteger());
  } else if (auto* combo = dynamic_cast<TMComboBox*>(control)) {
    combo->SetValue(field->IsNull() ? 0 : field->AsInteger());
  } else if (auto* memo = dynamic_cast<TMMemo*>(control)) {
    const QString text = field->AsString();
    // Both line endings are accepted: "A\r\nB\nC" gives three lines, and writing them back gives
    // "A\r\nB\r\nC". Empty text is handled apart because splitting it would give one empty line
    // instead of none.
    memo->SetValue(text.isEmpty() ? QStringList() : text.split(QRegularExpression("\r\n|\n")));
  }
  return true;
}

bool WriteBoundControl(RuzevControl* control, TField* field) {
  if (auto* edit = dynamic_cast<TMEditStr*>(control)) {
    field->SetAsString(edit->Value());
  } else if (auto* num = dynamic_cast<TMEditNum*>(control)) {
    // Raw counts ten-thousandths, so a raw 123400 is stored as 12.34.
    field->SetAsFloat(double(num->Value().Raw()) / 10000.0);
  } else if (auto* date = dynamic_cast<TMEditDate*>(control)) {
    // An empty date is a null column, never day zero.
    if (date->text().trimmed().isEmpty() || !date->Value().isValid())
      field->Clear();
    else
      field->SetAsDateTime(date->Value());
  } else if (auto* check = dynamic_cast<TMCheckBox*>(control)) {
    field->SetAsInteger(check->Value() ? -1 : 0);
  } else if (auto* radio = dynamic_cast<TMRadioButton*>(control)) {
    field->SetAsInteger(radio->Value());
  } else if (auto* combo = dynamic_cast<TMComboBox*>(control)) {
    field->SetAsInteger(combo->Value());
  } else if (auto* memo = dynamic_cast<TMMemo*>(control)) {
    field->SetAsString(memo->Value().join("\r\n"));
  }
  return true;
}

// Numbers, dates, checks, radios, combos and memos get the same values that ReadBoundControl gives
// them for a null or empty column.
void ClearBoundControl(RuzevControl* control) {
  if (auto* edit = dynamic_cast<TMEditStr*>(control))
    edit->SetValue(QString());
  else if (auto* num = dynamic_cast<TMEditNum*>(control))
    num->SetValue(Currency());
  else if (auto* date = dynamic_cast<TMEditDate*>(control))
    date->SetValue(QDateTime());
  else if (auto* check = dynamic_cast<TMCheckBox*>(control))
    check->SetValue(false);
  else if (auto* radio = dynamic_cast<TMRadioButton*>(control))
    radio->SetValue(0);
  else if (auto* combo = dynamic_cast<TMComboBox*>(control))
    combo->SetValue(0);
  else if (auto* memo = dynamic_cast<TMMemo*>(control))
    memo->SetValue(QStringList());
}

}  // namespace crv
