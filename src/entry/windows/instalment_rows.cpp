/*
 * Moves instalments between a TInstalments list and an in-memory data set that a grid can show.
 * DefineInstalmentSet lays down the fields from kColumns and opens the set, and must run before
 * the read and write functions look the fields up by name. Every column except NRIG survives a
 * write followed by a read; NRIG is counted afresh at each write.
 */
#include "entry/windows/instalment_rows.h"

#include "data/mem_dataset.h"
#include "framework/grids/mdb_grid.h"

namespace crv {

namespace {

// One field of the set; size is given for text fields and is 0 for the others.
struct Column {
  const char* name;
  TFieldType type;
  int size;
  const char* title;  // nullptr: hidden
};

// The table's order is the order in which the fields are defined. A new column also needs a line
// in ReadInstalmentSet and in WriteInstalmentSet, or its value is lost on the way.
const Column kColumns[] = {
    {"NRRATA", ftInteger, 0, "Rata"},       {"DATSCAD", ftDate, 0, "Data scad."},
    {"TIPORATA", ftInteger, 0, "Tipo scadenza"}, {"TOTRATA", ftFloat, 0, "Importo"},
    {"NOTE", ftString, 30, "Note"},         {"SALDORATA", ftFloat, 0, "Saldo"},
    {"PAGAMENTI", ftFloat, 0, "Pagamenti"}, {"STORNI", ftFloat, 0, "Storni"},
    {"ABBUONI", ftFloat, 0, "Abbuoni"},     {"INSOLUTI", ftFloat, 0, "Insoluti"},
    {"NRIG", ftInteger, 0, nullptr},        {"OKSTP", ftInteger, 0, nullptr},
    {"OKRAG", ftInteger, 0, nullptr},       {"BANCA", ftString, 8, nullptr},
    {"TIPOPART", ftString, 1, nullptr},     {"CLASSE", ftInteger, 0, nullptr},
};

TField* F(TMemDataSet& set, const char* name) { return set.FieldByName(QString::fromLatin1(name)); }
Currency Amount(TMemDataSet& set, const char* name) { return Currency::FromDouble(F(set, name)->AsFloat()); }

}  // namespace

void DefineInstalmentSet(TMemDataSet& set) {
  for (const Column& c : kColumns) set.FieldDefs().Add(QString::fromLatin1(c.name), c.type, c.size);
  set.Open();
  // Labels, visibility and formats belong to the field objects, which are looked up only once the
  // set is open, hence the second pass.
  for (const Column& c : kColumns) {
    TField* field = F(set, c.name);
    if (c.title)
      field->DisplayLabel = QString::fromUtf8(c.title);
    else
      field->Visible = false;
    // The third part of the format is a blank, so a zero amount shows as an empty cell.
    if (c.type == ftFloat) field->DisplayFormat = QStringLiteral("#,##0.00;-#,##0.00; ");
  }
}

TInstalments ReadInstalmentSet(TMemDataSet& set) {
  TInstalments out;
  // A row still being edited is posted first, so that the values just typed are part of the
  // result.
  if (set.State() == dsEdit || set.State() == dsInsert) set.Post();
  if (set.IsEmpty()) return out;
  // The loop moves the current row; the bookmark brings the operator back to the starting one.
  const TBookmark mark = set.GetBookmark();
  for (set.First(); !set.Eof(); set.Next()) {
    TInstalment i;
    i.NRRATA = F(set, "NRRATA")->AsInteger();
    i.DATSCAD = F(set, "DATSCAD")->AsDate();
    i.TIPORATA = F(set, "TIPORATA")->AsInteger();
    i.TOTRATA = Amount(set, "TOTRATA");
    i.NOTE = F(set, "NOTE")->AsString();
    i.SALDORATA = Amount(set, "SALDORATA");
    i.PAGAMENTI = Amount(set, "PAGAMENTI");
    i.STORNI = Amount(set, "STORNI");
    i.ABBUONI = Amount(set, "ABBUONI");
    i.INSOLUTI = Amount(set, "INSOLUTI");
    i.OKSTP = F(set, "OKSTP")->AsInteger();
    i.OKRAG = F(set, "OKRAG")->AsInteger();
    i.BANCA = F(set, "BANCA")->AsString();
    i.TIPOPART = F(set, "TIPOPART")->AsString();
    i.CLASSE = F(set, "CLASSE")->AsInteger();
    out.push_back(i);
  }
  set.GotoBookmark(mark);
  return out;
}

void WriteInstalmentSet(TMemDataSet& set, const TInstalments& instalments, TMDBGrid* grid) {
  // The earlier flag is kept and put back at the end, so a grid already silenced by the caller
  // stays silenced.
  const bool events = grid ? grid->DisableEvent : false;
  if (grid) grid->DisableEvent = true;
  set.EmptyTable();
  int nrig = 0;
  for (const TInstalment& i : instalments) {
    set.Append();
    F(set, "NRRATA")->SetAsInteger(i.NRRATA);
    // NRIG follows the list order and not NRRATA: instalments numbered 2 and 5 get 1 and 2.
    F(set, "NRIG")->SetAsInteger(++nrig);
    F(set, "DATSCAD")->SetAsDate(i.DATSCAD);
    F(set, "TIPORATA")->SetAsInteger(i.TIPORATA);
    F(set, "TOTRATA")->SetAsFloat(i.TOTRATA.ToDouble());
    F(set, "NOTE")->SetAsString(i.NOTE);
    F(set, "SALDORATA")->SetAsFloat(i.SALDORATA.ToDouble());
    F(set, "PAGAMENTI")->SetAsFloat(i.PAGAMENTI.ToDouble());
    F(set, "STORNI")->SetAsFloat(i.STORNI.ToDouble());
    F(set, "ABBUONI")->SetAsFloat(i.ABBUONI.ToDouble());
    F(set, "INSOLUTI")->SetAsFloat(i.INSOLUTI.ToDouble());
    F(set, "OKSTP")->SetAsInteger(i.OKSTP);
    F(set, "OKRAG")->SetAsInteger(i.OKRAG);
    F(set, "BANCA")->SetAsString(i.BANCA);
    F(set, "TIPOPART")->SetAsString(i.TIPOPART);
    F(set, "CLASSE")->SetAsInteger(i.CLASSE);
    set.Post();
  }
  if (!set.IsEmpty()) set.First();
  if (grid) grid->DisableEvent = events;
}

}  // namespace crv
