// Binding of a window's controls to table columns (the column of a control
// is its object name; a name with "_" is unbound) and the window-level
// handlers of the lookup events of linked fields.
#include <QTimer>

#include "common/procedures.h"
#include "data/data_control.h"
#include "data/dataset.h"
#include "framework/grids/grid_link_services.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_str.h"
#include "framework/ruzev_control.h"
#include "framework/window_base.h"
#include "framework/window_binding.h"
#include "framework/window_list_services.h"
#include "framework/window_run_values.h"

namespace crv {

namespace {
// One map for the whole program, keyed by the dataset's address: the tag is kept apart from the
// object, and the map owns nothing. An entry stays until SetDataSetTag is called with 0 for the
// same pointer.
QHash<const TDataSet*, int>& DataSetTags() {
  static QHash<const TDataSet*, int> tags;
  return tags;
}
}  // namespace

int DataSetTag(const TDataSet* dataSet) { return DataSetTags().value(dataSet, 0); }

void SetDataSetTag(const TDataSet* dataSet, int tag) {
  // Storing 0 and having no entry read the same through DataSetTag, so 0 removes the entry and the
  // map holds only datasets with a real tag.
  if (tag == 0)
    DataSetTags().remove(dataSet);
  else
    DataSetTags().insert(dataSet, tag);
}

// An empty object name has no "_" and therefore counts as bound: ReadControl and WriteControl go
// on to look up a column for it.
bool IsUnboundName(const QString& name) { return name.contains('_'); }

// A null dataset removes the override, and the control goes back to the dataset handed to
// ReadControls or WriteControls. The map only refers to the dataset and does not own it.
void TBaseform::SetControlDataSet(RuzevControl* control, TDataSet* dataSet) {
  if (dataSet)
    controlDataSets_.insert(control, dataSet);
  else
    controlDataSets_.remove(control);
}

TDataSet* TBaseform::ControlDataSet(RuzevControl* control) const {
  return controlDataSets_.value(control, nullptr);
}

// Skipped controls count as success, so false means a bound control that could not be filled; its
// name has then been reported. A grid reads its own data and ignores both dataSet and its tag.
bool TBaseform::ReadControl(RuzevControl* control, TDataSet* dataSet) {
  const QString name = control->Widget()->objectName();
  if (IsUnboundName(name) || control->NotReadTable) return true;
  if (auto* grid = dynamic_cast<TMDBGrid*>(control)) return grid->ReadData();
  // Tag -1 empties the control without looking for its column, so a dataset lacking that column
  // raises no error here. The test comes before the null check because an untagged null pointer
  // reads as 0 and falls through to it.
  if (DataSetTag(dataSet) == -1) {
    ClearBoundControl(control);
    return true;
  }
  try {
    // Thrown only to be caught below: a missing dataset, an unknown column and a refused read all
    // end in the same ReportBadField.
    if (!dataSet) throw EDatabaseError("no dataset");
    TField* field = dataSet->FieldByName(name);
    if (ReadBoundControl(control, field)) return true;
  } catch (const std::exception&) {
  }
  ReportBadField(name);
  return false;
}

bool TBaseform::WriteControl(RuzevControl* control, TDataSet* dataSet, bool force) {
  const QString name = control->Widget()->objectName();
  if (IsUnboundName(name)) return true;
  // force overrides only the "has it changed" test. With force true and NotWriteTable set, the
  // control is still skipped. Grids pass through this test too, before writing their own rows.
  if (!(force || control->IsChange()) || control->NotWriteTable) return true;
  if (auto* grid = dynamic_cast<TMDBGrid*>(control)) return grid->WriteData();
  try {
    if (!dataSet) throw EDatabaseError("no dataset");
    TField* field = dataSet->FieldByName(name);
    if (WriteBoundControl(control, field)) return true;
  } catch (const std::exception&) {
  }
  ReportBadField(name);
  return false;
}

// False has two meanings: a control failed, or Config has no controls at all. Skipped controls
// still count as read. The loop stops at the first failure, so controls earlier in the order
// already show the new record.
bool TBaseform::ReadControls(TDataSet* dataSet) {
  bool any = false;
  for (int i = 0; i < Config->ControlCount(); ++i) {
    RuzevControl* c = Config->GetControl(i);
    TDataSet* own = ControlDataSet(c);
    // A dataset set with SetControlDataSet wins over the window's; the others share the one passed
    // in.
    if (!ReadControl(c, own ? own : dataSet)) return false;
    any = true;
  }
  return any;
}

// Writes with force, so unchanged controls are stored as well, which a newly inserted row needs.
// On a failure the columns written before it keep their new values in the dataset; undoing them is
// left to the caller. As in ReadControls, no controls at all gives false.
bool TBaseform::WriteControls(TDataSet* dataSet) {
  bool any = false;
  for (int i = 0; i < Config->ControlCount(); ++i) {
    RuzevControl* c = Config->GetControl(i);
    TDataSet* own = ControlDataSet(c);
    if (!WriteControl(c, own ? own : dataSet, true)) return false;
    any = true;
  }
  return any;
}

// ---------------------------------------------------------------- lookups

int TBaseform::ArchiveOfLink(const QString& table, const QString& autoTable,
                             QString& value) const {
  // An account code carries its archive in a two-character prefix that the target archive does not
  // use, so value is shortened in place: "C-1234" becomes "1234" with CLIENTI, "F-20" becomes "20"
  // with FORNITO. A code with neither letter stays whole and belongs to SOTTOC. The letters are
  // matched in upper case only.
  if (autoTable.compare("SOTTOC", Qt::CaseInsensitive) == 0) {
    if (value.startsWith('C')) {
      value = value.mid(2);
      return FindProcedure("CLIENTI");
    }
    if (value.startsWith('F')) {
      value = value.mid(2);
      return FindProcedure("FORNITO");
    }
    return FindProcedure("SOTTOC");
  }
  return FindProcedure(table);
}

namespace {

void FocusBack(TMEditStr* edit) {
  if (!edit) return;
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

// True when the linked table holds a row whose key column equals value.
// A lookup that cannot run finds nothing.
bool LinkedRecordExists(const QString& linkTable, const QString& dataBase,
                        const QString& fieldKey, const QString& value) {
  if (!DataControl || linkTable.isEmpty() || fieldKey.isEmpty()) return false;
  // A link with its own database is asked for as "database:table". The query then uses the name
  // received in table, not linkTable.
  const QString name = dataBase.isEmpty() ? linkTable : dataBase + ":" + linkTable;
  QString table;
  TMAdoConnection* connection = DataControl->ConnectionOfTable(name, &table);
  if (!connection || !connection->Connected()) return false;
  bool ok = false;
  // Table and column names come from the window's own link settings; the
  // value is always bound.
  const QVariant found = connection->SelectValue(
      "SELECT 1 FROM [" + table + "] WHERE [" + fieldKey + "] = ? LIMIT 1", {value}, &ok);
  // A query that failed and one that found no row both give false; callers cannot tell them apart.
  return ok && found.isValid();
}

bool LinkedRecordExists(const TMLink& link, const QString& value) {
  return LinkedRecordExists(link.Table, link.DataBase, link.FieldKey, value);
}

bool IsCustomerOrSupplierLink(const TMLink& link) {
  return link.Table.compare("CLIENTI", Qt::CaseInsensitive) == 0 ||
         link.Table.compare("FORNITO", Qt::CaseInsensitive) == 0;
}

}  // namespace

void TBaseform::ConfigTestRecord(TMEditStr* sender, const QString&, const QString& value,
                                 QString& linkDes, bool& okFind) {
  auto& services = ListServices();
  okFind = services.DefaultLinkTest ? services.DefaultLinkTest(sender, value, linkDes) : false;
}

// Tries one route only, in this order: the code list of an automatic table, the search by
// description (empty field left with Enter), the search by code (filled field left with Enter),
// the default list. abortSel starts true and is lowered only when a route yields a value; focus
// returns to the edit either way.
void TBaseform::ConfigSelView(TMEditStr* sender, const QString&, const QString&, QString& value,
                              bool& abortSel) {
  abortSel = true;
  if (!sender) return;
  auto& services = ListServices();
  TMLink& link = sender->Link;
  const QString rememberedAuto = link.AutoPTable;
  QString autoTable = link.AutoPTable;
  auto is = [&](const char* table, const char* db) {
    return link.Table.compare(table, Qt::CaseInsensitive) == 0 &&
           link.DataBase.compare(db, Qt::CaseInsensitive) == 0;
  };
  // These tables use the code list even when the link names no automatic table, and the name set
  // here replaces one the link does have.
  if (is("ANADITTE", "DATI_PENNARK")) autoTable = "ANAPENNARK";
  if (is("ATT2007", "DATI_TABELLE")) autoTable = "ATT2007";
  if (is("NEWCOM", "DATI_TABELLE")) autoTable = "NEWCOM";

  const bool leftWithEnter = sender->KeyFlags.KeyEnter;
  if (!autoTable.isEmpty()) {
    QString v = value;
    const bool chosen = services.SelectCode &&
                        services.SelectCode(autoTable, v, sender->KeyFlags.KeyF3, link.ObjName);
    // A changed text counts as a choice even when SelectCode returns false. This includes a code
    // that comes back empty, which the grid version below ignores.
    if (chosen || v != value) {
      value = v;
      abortSel = false;
    }
    link.AutoPTable = rememberedAuto;
  } else if (value.isEmpty() && leftWithEnter && services.SectionExists &&
             services.SectionExists(link.LibName, "SPEED-DES")) {
    const bool party = IsCustomerOrSupplierLink(link);
    QString caption, label, note;
    if (party) {
      caption = link.Table.compare("CLIENTI", Qt::CaseInsensitive) == 0
                    ? " Ricerca cliente ... "
                    : " Ricerca fornitore ... ";
      label = " Ragione sociale o partita iva ";
      note = "per ricerca su partita iva indicare almeno i primi 4 numeri";
    }
    QString text;
    if (services.AskSearchText && services.AskSearchText(caption, label, note, text)) {
      // Turns the text into a prefix search: "rossi" becomes "rossi%", while "%rossi" is left as
      // typed. An empty answer becomes "%", which matches any text.
      if (!text.contains('%')) text += '%';
      bool byVat = false;
      // Four leading digits select the search by VAT number, for customers and suppliers only. The
      // "%" is already appended: "0123" is tested as "0123%" and qualifies, while "123" is long
      // enough as "123%" but fails on its fourth character.
      if (party && text.size() >= 4) {
        byVat = true;
        for (int i = 0; i < 4; ++i) byVat = byVat && text.at(i).isDigit();
      }
      const QString section = byVat ? "SPEED-PIVA" : "SPEED-DES";
      if (services.OpenList &&
          services.OpenList(*this, link.LibName, section, text, byVat ? "PIVA" : "DES")) {
        // OpenList only tells whether a row was picked; the key itself comes back through the
        // shared lookup key.
        value = CurrentLookupKey();
        abortSel = false;
      }
    }
  } else if (!value.isEmpty() && leftWithEnter && services.SectionExists &&
             services.SectionExists(link.LibName, "SPEED-COD")) {
    if (services.OpenList && services.OpenList(*this, link.LibName, "SPEED-COD", value, "COD")) {
      value = CurrentLookupKey();
      abortSel = false;
    }
  } else {
    abortSel = !(services.DefaultLinkList && services.DefaultLinkList(sender, value));
  }
  FocusBack(sender);
}

// When the link leads to no archive, or to this window's own, nothing opens and value and abortNew
// stay as the caller set them. Required is lowered meanwhile so that leaving an empty field for
// the other window raises no complaint.
void TBaseform::ConfigNew(TMEditStr* sender, QString& value, bool& abortNew) {
  if (!OpenArchive || !sender) return;
  const bool required = sender->Required;
  sender->Required = false;
  const int p = FindProcedure(sender->Link.Table);
  if (p > 0 && p != ProcedureNo) {
    const QString remembered = LastPostedKey;
    // Cleared first, so that a key found after OpenArchive can only come from a record posted
    // meanwhile. The earlier key is put back at the end: with "A1" remembered and "B7" posted,
    // value gets "B7" and LastPostedKey returns to "A1".
    LastPostedKey.clear();
    OpenArchive(p, 1);
    if (!LastPostedKey.isEmpty()) {
      value = LastPostedKey;
      abortNew = false;
    } else {
      value.clear();
      abortNew = true;
    }
    LastPostedKey = remembered;
  }
  sender->Required = required;
  FocusBack(sender);
}

// Opens the linked record's archive only if the record exists, passing the key through the shared
// lookup key, which is restored afterwards.
void TBaseform::ConfigDisplay(TMEditStr* sender, const QString& value) {
  if (!OpenArchive || !sender) return;
  if (LinkedRecordExists(sender->Link, value)) {
    // The existence test above uses the code as typed; only this copy loses its prefix in
    // ArchiveOfLink.
    QString v = value;
    const int p = ArchiveOfLink(sender->Link.Table, sender->Link.AutoPTable, v);
    if (p > 0 && p != ProcedureNo) {
      const QString remembered = CurrentLookupKey();
      SetCurrentLookupKey(v);
      OpenArchive(p, 6);
      SetCurrentLookupKey(remembered);
    }
  }
  FocusBack(sender);
  // The record may have been changed or deleted in the other window, so the link is tested again.
  sender->TestLinkRecord();
  if (Config->EditMode()) sender->DoChangeValue();
}

// Finds a code from the text typed in the description field by opening the code field's list with
// a temporary extra condition. It works only in edit mode, and only while the description has the
// focus.
void TBaseform::SearchByDescription(TMEditStr* descriptionEdit, TMEditStr* codeEdit,
                                    const QString& fieldName) {
  if (!Config->EditMode() || !descriptionEdit || !codeEdit) return;
  const QString description = descriptionEdit->Value();
  if (description.isEmpty()) {
    DescSearchDone = false;
    descriptionEdit->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The search moves the focus off the description, which can bring a second call for the same
  // text. DescSearchDone makes that call return and resets itself, so the next one searches again.
  if (!descriptionEdit->hasFocus() || DescSearchDone) {
    DescSearchDone = false;
    return;
  }
  // "*" is accepted as a wildcard: "ro*si" becomes "ro%si%", while "*rossi" becomes "%rossi" and
  // gets no trailing "%".
  QString pattern = description;
  pattern.replace('*', '%');
  if (!pattern.startsWith('%') && !pattern.endsWith('%')) pattern += '%';
  // The typed text travels as a bound value (%9 of the link's condition),
  // never inside the condition's text.
  TMLink& link = codeEdit->Link;
  const QString savedP9 = link.WhereP9;
  link.WhereSubsel = fieldName + " LIKE %9";
  link.WhereP9 = pattern;
  // Must be set before the focus moves, since moving it may call this method again.
  DescSearchDone = true;
  codeEdit->setFocus(Qt::OtherFocusReason);
  codeEdit->SelectFromList();
  // The condition must be gone before TestLinkRecord, or the chosen code would be tested against
  // the filtered list. WhereSubsel is emptied, not restored; only WhereP9 gets its earlier value
  // back.
  link.WhereSubsel.clear();
  link.WhereP9 = savedP9;
  codeEdit->TestLinkRecord();
  codeEdit->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- grid columns

void TBaseform::ConfigGridColTestRecord(TMDBGrid* lista, TMGridLink* linkCol, const QString& value,
                                        bool& okFind) {
  auto& services = GridServices();
  okFind = services.DefaultGridLinkTest ? services.DefaultGridLinkTest(lista, linkCol, value)
                                        : false;
}

// The grid's counterpart of ConfigSelView, with the same order of routes. It has no forced tables
// and no VAT search, and the search text goes to the list exactly as typed.
void TBaseform::ConfigGridColSelView(TMDBGrid* lista, TMGridLink* linkCol, QString& selValue,
                                     bool& abortSel) {
  abortSel = true;
  if (!lista || !linkCol) return;
  auto& services = ListServices();
  // A cell committed with Enter is the grid's counterpart of an edit left
  // with Enter: only then do the speed searches apply.
  const bool speed = lista->ColLeftWithEnter;
  if (!linkCol->AutoPTable.isEmpty()) {
    QString v = selValue;
    const bool chosen =
        services.SelectCode &&
        services.SelectCode(linkCol->AutoPTable, v, lista->ColF3Running, linkCol->ObjName);
    // A list left with Esc may hand back the code emptied (not found): the
    // cell keeps what it held, and nothing else is asked until it is left.
    if (chosen || (!v.isEmpty() && v != selValue)) {
      selValue = v;
      abortSel = false;
    }
  } else if (selValue.isEmpty() && speed && services.SectionExists &&
             services.SectionExists(linkCol->LibName, "SPEED-DES")) {
    QString text;
    if (services.AskSearchText && services.AskSearchText(QString(), QString(), QString(), text) &&
        services.OpenList && services.OpenList(*this, linkCol->LibName, "SPEED-DES", text, "DES")) {
      selValue = CurrentLookupKey();
      abortSel = false;
    }
  } else if (!selValue.isEmpty() && speed && services.SectionExists &&
             services.SectionExists(linkCol->LibName, "SPEED-COD")) {
    if (services.OpenList &&
        services.OpenList(*this, linkCol->LibName, "SPEED-COD", selValue, "COD")) {
      selValue = CurrentLookupKey();
      abortSel = false;
    }
  } else {
    auto& grid = GridServices();
    abortSel = !(grid.DefaultGridLinkList && grid.DefaultGridLinkList(lista, linkCol, selValue));
  }
  lista->setFocus(Qt::OtherFocusReason);
}

void TBaseform::ConfigGridColNew(TMDBGrid* lista, TMGridLink* linkCol, QString& newValue,
                                 bool& abortNew) {
  if (!OpenArchive || !lista || !linkCol) return;
  TDataSet* ds = lista->DataSet();
  // State and Required are noted before another window opens, because both are put back once it
  // has closed.
  const TDataSetState state = ds ? ds->State() : dsInactive;
  TField* field = ds && ds->Active() ? ds->FindField(linkCol->ColName) : nullptr;
  const bool required = field && field->Required;
  // Leaving the cell for another window must not complain.
  if (field) field->Required = false;

  // The prefix is the reverse of ArchiveOfLink: a customer posted as "1234" enters the cell as
  // "C-1234". If nothing was posted the value is emptied and the operation aborted.
  auto openNew = [&](const QString& archive, const QString& prefix) {
    const int p = FindProcedure(archive);
    if (p <= 0 || p == ProcedureNo) return;
    const QString remembered = LastPostedKey;
    LastPostedKey.clear();
    OpenArchive(p, 1);
    if (!LastPostedKey.isEmpty()) {
      newValue = prefix + LastPostedKey;
      abortNew = false;
    } else {
      newValue.clear();
      abortNew = true;
    }
    LastPostedKey = remembered;
  };
  if (linkCol->Table.compare("DESCONTI", Qt::CaseInsensitive) != 0) {
    openNew(linkCol->Table, QString());
  } else {
    auto& services = ListServices();
    // Without a chooser the choice is -1, which matches none of the tests below: no window opens,
    // and newValue and abortNew stay untouched.
    const int choice =
        services.ChooseItem
            ? services.ChooseItem("Aggiungi ...",
                                  "Inserisci sottoconto,Inserisci cliente,Inserisci fornitore")
            : -1;
    if (choice == 0) openNew("SOTTOC", QString());
    if (choice == 1) openNew("CLIENTI", "C-");
    if (choice == 2) openNew("FORNITO", "F-");
  }

  if (field) field->Required = required;
  // The other window may have ended the row's edit: put it back.
  try {
    if (ds && ds->Active()) {
      if (state == dsEdit && ds->State() != dsEdit) ds->Edit();
      if (state == dsInsert && ds->State() != dsInsert) {
        // Starts the new row again near where the cursor now stands: at record 5 of 5, or in an
        // empty table, it appends; at 3 of 5 it inserts.
        if (ds->IsEmpty() || ds->RecNo() >= ds->RecordCount())
          ds->Append();
        else
          ds->Insert();
      }
    }
  } catch (const std::exception&) {
  }
  lista->viewport()->update();
}

// Follows ConfigDisplay for a grid cell: the test uses the full code, the opened window gets it
// without prefix, and the earlier lookup key is restored.
void TBaseform::ConfigGridColDisplay(TMDBGrid* lista, TMGridLink* linkCol, const QString& value) {
  if (!OpenArchive || !lista || !linkCol) return;
  if (LinkedRecordExists(linkCol->Table, linkCol->DataBase, linkCol->FieldKey, value)) {
    QString v = value;
    const int p = ArchiveOfLink(linkCol->Table, linkCol->AutoPTable, v);
    if (p > 0 && p != ProcedureNo) {
      const QString remembered = CurrentLookupKey();
      SetCurrentLookupKey(v);
      OpenArchive(p, 6);
      SetCurrentLookupKey(remembered);
    }
  }
  // Runs even when no window was opened.
  lista->ColSyncLink(linkCol);
  lista->setFocus(Qt::OtherFocusReason);
}

}  // namespace crv
