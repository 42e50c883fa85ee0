/*
 * Adds ready-made kinds of field to the basic form rows, so that the register windows describe
 * digits, yes/no choices and linked codes in the same way. Account and VatCode are built on Code,
 * which passes its link settings on to LinkedCode, and they then complete the returned field.
 */
#include "ledger/windows/register_form_rows.h"

#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"

namespace crv {

// The texts are decoded as UTF-8, so accented literals are fine here.
QStringList ItemTexts(std::initializer_list<const char*> texts) {
  QStringList items;
  for (const char* t : texts) items << QString::fromUtf8(t);
  return items;
}

TMEditStr* RegisterFormRows::Digits(const QString& name, const QString& caption, int width) {
  // The last argument is kept at 3 or more: a width of 2 passes 3, a width of 8 passes 8.
  TMEditStr* edit = Text(name, caption, width, std::max(width, 3));
  edit->SetInputType(esTextNum);
  return edit;
}

TMComboBox* RegisterFormRows::YesNo(const QString& name, const QString& caption) {
  return Choice(name, caption, {QStringLiteral("Si"), QStringLiteral("No")}, 1);
}

TMEditStr* RegisterFormRows::Code(const QString& name, const QString& caption, int width, const QString& table,
                                  const QString& database, const QString& listName, const QString& keyField) {
  return LinkedCode(name, caption, width, {table, database, listName, keyField});
}

// The code is looked up in DESCONTI by KEYCONTO, while the list and AutoPTable name SOTTOC, so the
// two table names are not interchangeable.
TMEditStr* RegisterFormRows::Account(const QString& name, const QString& caption) {
  TMEditStr* code = Code(name, caption, 8, QStringLiteral("DESCONTI"), QString(), QStringLiteral("SOTTOC"),
                         QStringLiteral("KEYCONTO"));
  code->Link.AutoPTable = QStringLiteral("SOTTOC");
  code->HelpOnLine = caption.trimmed() + QStringLiteral(", [F3] Lista, [F4] Consulta, [F8] Nuovo");
  return code;
}

TMEditStr* RegisterFormRows::VatCode(const QString& name, const QString& caption) {
  // Table and AutoPTable are the same here, and the remaining link settings are left to Code's
  // defaults.
  TMEditStr* code = Code(name, caption, 2, QStringLiteral("CODIVA"));
  code->Link.AutoPTable = QStringLiteral("CODIVA");
  return code;
}

}  // namespace crv
