/*
 * Moves settled instalments between the in-memory grid rows and plain structs, with a layout
 * deciding which columns exist. DefineSettledSet must run first, since the other functions look
 * fields up by name in the open set. Reading and appending mirror each other column by column, so
 * a field added to one needs its counterpart in the other. The operation's own amount and the
 * other operations' amount go through the column names in the layout, which lets one code path
 * serve both kinds of operation.
 */
#include "entry/windows/settled_rows.h"

#include "data/mem_dataset.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lists/list_pickers.h"

namespace crv {

namespace {

struct Kind {
  const char* name;
  TFieldType type;
  int size;
};
// Every column a row can have, with its type.
const Kind kKinds[] = {
    {"KEYCONTO", ftString, 8},  {"DESCONTO", ftString, 30}, {"NRPART", ftString, 12}, {"DATDOC", ftDate, 0},
    {"NRDOC", ftInteger, 0},    {"SERIE", ftString, 1},     {"NRRATA", ftInteger, 0}, {"DATSCAD", ftDate, 0},
    {"TIPORATA", ftInteger, 0}, {"SALDORATA", ftFloat, 0},  {"PAGAMENTI", ftFloat, 0}, {"STORNI", ftFloat, 0},
    {"ABBUONI", ftFloat, 0},    {"NOTE", ftString, 30},     {"INSOLUTI", ftFloat, 0}, {"NRIG", ftInteger, 0},
    {"IDDOC", ftInteger, 0},    {"TOTIMP", ftFloat, 0},     {"TOTIVA", ftFloat, 0},   {"IDEFF", ftInteger, 0},
    {"OKSTP", ftInteger, 0},    {"OKRAG", ftInteger, 0},    {"FOUND", ftInteger, 0},
};

// A name not in kKinds gets the first entry's type, a string of 8, so a new layout column needs
// its own entry in the table.
const Kind& KindOf(const char* name) {
  for (const Kind& k : kKinds)
    if (qstrcmp(k.name, name) == 0) return k;
  return kKinds[0];
}

TField* F(TMemDataSet& set, const QString& name) { return set.FindField(name); }

// A column the layout leaves out is skipped silently, so the append can offer every value to every
// layout.
void Put(TMemDataSet& set, const QString& name, const QVariant& value) {
  if (TField* f = F(set, name)) f->SetValue(value);
}
// An absent column reads as zero.
Currency Amount(TMemDataSet& set, const QString& name) {
  TField* f = F(set, name);
  return f ? Currency::FromDouble(f->AsFloat()) : Currency();
}

}  // namespace

// The definitions must be complete before Open, and labels and formats can only be set afterwards,
// on the fields that Open creates; hence two passes over the same columns.
void DefineSettledSet(TMemDataSet& set, const SettledLayout& layout) {
  for (const SettledColumn& c : layout.columns) {
    const Kind& k = KindOf(c.name);
    set.FieldDefs().Add(QString::fromLatin1(c.name), k.type, k.size);
  }
  set.Open();
  for (const SettledColumn& c : layout.columns) {
    TField* field = set.FieldByName(QString::fromLatin1(c.name));
    if (c.title)
      field->DisplayLabel = QString::fromUtf8(c.title);
    else
      field->Visible = false;
    // The three sections stand for positive, negative and zero amounts; the last is a blank, so a
    // zero leaves the cell looking empty.
    if (field->DataType() == ftFloat) field->DisplayFormat = QStringLiteral("#,##0.00;-#,##0.00; ");
  }
}

// The columns read without a null check, such as IDDOC, NRPART and NOTE, must be in the layout.
// KEYCONTO, IDEFF, OKSTP, OKRAG and FOUND may be missing; the struct then keeps its default.
SettledInstalments ReadSettledSet(TMemDataSet& set, const SettledLayout& layout) {
  SettledInstalments out;
  // A row still being typed is posted first, otherwise moving through the set would have to deal
  // with a pending edit.
  if (set.State() == dsEdit || set.State() == dsInsert) set.Post();
  if (set.IsEmpty()) return out;
  // The loop moves the current row; the bookmark brings the operator back to it.
  const TBookmark mark = set.GetBookmark();
  for (set.First(); !set.Eof(); set.Next()) {
    SettledInstalment r;
    r.IDDOC = F(set, "IDDOC")->AsInteger();
    r.NRRATA = F(set, "NRRATA")->AsInteger();
    if (TField* f = F(set, "KEYCONTO")) r.KEYCONTO = f->AsString();
    r.NRPART = F(set, "NRPART")->AsString();
    r.DATDOC = F(set, "DATDOC")->AsDate();
    r.NRDOC = QString::number(F(set, "NRDOC")->AsInteger());
    r.SERIE = F(set, "SERIE")->AsString();
    r.DATSCAD = F(set, "DATSCAD")->AsDate();
    r.TIPORATA = F(set, "TIPORATA")->AsInteger();
    r.SALDORATA = Amount(set, "SALDORATA");
    r.amount = Amount(set, layout.amount);
    r.otherSettled = Amount(set, layout.other);
    r.allowance = Amount(set, "ABBUONI");
    r.INSOLUTI = Amount(set, "INSOLUTI");
    r.NOTE = F(set, "NOTE")->AsString();
    r.TOTIMP = Amount(set, "TOTIMP");
    r.TOTIVA = Amount(set, "TOTIVA");
    if (TField* f = F(set, "IDEFF")) r.IDEFF = f->AsInteger();
    // The instalment as the row was read: what the save is held to.
    if (TField* f = F(set, "OKSTP")) r.OKSTP = f->AsInteger() != 0;
    if (TField* f = F(set, "OKRAG")) r.OKRAG = f->AsInteger() != 0;
    if (TField* f = F(set, "FOUND")) r.found = f->AsInteger() != 0;
    out.push_back(r);
  }
  set.GotoBookmark(mark);
  return out;
}

// The new row is numbered one above the highest NRIG: rows 1, 2 and 5 give 6, an empty set gives
// 1. Gaps left by deleted rows are not filled.
void AppendSettledRow(TMemDataSet& set, const SettledLayout& layout, const SettledInstalment& r) {
  int nrig = 0;
  if (!set.IsEmpty()) {
    const TBookmark mark = set.GetBookmark();
    for (set.First(); !set.Eof(); set.Next()) nrig = std::max(nrig, F(set, "NRIG")->AsInteger());
    set.GotoBookmark(mark);
  }
  set.Append();
  Put(set, "NRIG", nrig + 1);
  Put(set, "IDDOC", r.IDDOC);
  Put(set, "NRRATA", r.NRRATA);
  Put(set, "KEYCONTO", r.KEYCONTO);
  Put(set, "NRPART", r.NRPART);
  // An invalid date is stored as a null value, not as a date.
  Put(set, "DATDOC", r.DATDOC.isValid() ? QVariant(r.DATDOC) : QVariant());
  Put(set, "NRDOC", DocumentNumberValue(r.NRDOC));
  Put(set, "SERIE", r.SERIE);
  Put(set, "DATSCAD", r.DATSCAD.isValid() ? QVariant(r.DATSCAD) : QVariant());
  Put(set, "TIPORATA", r.TIPORATA);
  Put(set, "SALDORATA", r.SALDORATA.ToDouble());
  Put(set, layout.amount, r.amount.ToDouble());
  Put(set, layout.other, r.otherSettled.ToDouble());
  Put(set, "ABBUONI", r.allowance.ToDouble());
  Put(set, "INSOLUTI", r.INSOLUTI.ToDouble());
  Put(set, "NOTE", r.NOTE);
  Put(set, "TOTIMP", r.TOTIMP.ToDouble());
  Put(set, "TOTIVA", r.TOTIVA.ToDouble());
  Put(set, "IDEFF", r.IDEFF);
  // These flags are written as -1 and FOUND as 1; ReadSettledSet takes any nonzero value as true.
  Put(set, "OKSTP", r.OKSTP ? -1 : 0);
  Put(set, "OKRAG", r.OKRAG ? -1 : 0);
  Put(set, "FOUND", r.found ? 1 : 0);
  set.Post();
}

void WriteSettledSet(TMemDataSet& set, const SettledLayout& layout, const SettledInstalments& rows, TMDBGrid* grid) {
  // The earlier setting is remembered and put back, so a caller that had already silenced the grid
  // finds it still silent.
  const bool events = grid ? grid->DisableEvent : false;
  if (grid) grid->DisableEvent = true;
  set.EmptyTable();
  for (const SettledInstalment& r : rows) AppendSettledRow(set, layout, r);
  if (!set.IsEmpty()) set.First();
  if (grid) grid->DisableEvent = events;
}

// Returned by reference to a single static function, so an assignment through it holds for every
// later caller.
InstalmentPicker& PickInstalment() {
  static InstalmentPicker picker = [](const QString& condition, const QString& title, qint64* iddoc, int* nrrata) {
    // The condition is passed through a global that must be set before the list opens; the choice
    // comes back in LookupKey and LookupDes. A key that is not a number converts to 0 and counts
    // as nothing chosen.
    LinkWhereParams.subselCondition = condition;
    if (!OpenLinkList(QStringLiteral("NEWSCAD"), QStringLiteral("DEFAULT"), nullptr, title, QString(), QString()))
      return false;
    *iddoc = LookupKey.toLongLong();
    *nrrata = LookupDes.toInt();
    return *iddoc > 0;
  };
  return picker;
}

}  // namespace crv
