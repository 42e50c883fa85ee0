#pragma once
// Building blocks shared by the registry dialogs: rows of labelled
// data-entry controls bound to the dataset of their table, and the copy of
// rows between the engine and the in-memory datasets the controls and
// grids edit.
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <tuple>

#include "framework/form_rows.h"
#include "registry/engine/registry_rows.h"

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace crv {

class TBaseform;
class TDataSet;
class TMComboBox;
class TMDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;
class TMemDataSet;
class TMMemo;
class TMAdoConnection;

// How the controls of an address take their values: typed, typed with the
// town's code looked up in the towns' table, or only shown (the window
// fills them).
enum class AddressEntry { Typed, TownLookedUp, Shown };
// The four controls of one line of an address, left to right.
using AddressLine = std::tuple<TMEditStr*, TMEditStr*, TMEditStr*, TMEditStr*>;

// The registry dialogs' rows: controls bound to the dataset given with
// Bind (see FormRows).
class FieldRows : public FormRows {
 public:
  using FormRows::FormRows;

  TMEditNum* Number(const QString& name, const QString& caption, int decimals, int shown = 12) {
    return FormRows::Number(name, caption, decimals, shown);
  }
  // A text flag: "X" or empty.
  TMEditStr* Flag(const QString& name, const QString& caption, const QString& help = QString());
  TMMemo* Memo(const QString& name, const QString& caption);
  // A code looked up in a table (alias DATI_TABELLE unless given) with its
  // description beside it (unbound "<name>_DES").
  TMEditStr* Code(const QString& name, const QString& caption, int width, const QString& table,
                  const QString& database = QStringLiteral("DATI_TABELLE"), int descriptionChars = 30);
  QPushButton* Button(const QString& name, const QString& caption);
  // The town line of the address named by prefix (LEG, DOM, SEDE ...): the
  // town's code (<prefix>COD unless codeName says), <prefix>CITTA, CAP, PR.
  AddressLine TownLine(const QString& prefix, AddressEntry entry, const QString& codeName = QString());
  // Its street line: <prefix>TIPOLOGIA, VIA, NUMCIV, FRAZIONE.
  AddressLine StreetLine(const QString& prefix, AddressEntry entry = AddressEntry::Typed);
};

// Gives the focus to the control once the dialog about to run modally
// shows (the first editable one of the list).
void FocusWhenShown(std::initializer_list<QWidget*> candidates);

// Gives an in-memory dataset the columns of a registry table (all, or the
// ones named) and opens it.
void ShapeLikeTable(TMemDataSet& dataSet, TMAdoConnection& db, const QString& table,
                    const QStringList& only = QStringList());
// Column titles of a grid's dataset, in field order.
void SetTitles(TDataSet& dataSet, const QStringList& titles);
// The current record as a row (dates as QDate).
RegistryRow CurrentRow(TDataSet& dataSet);
// Every record as rows, in the dataset's order.
QList<RegistryRow> AllRows(TDataSet& dataSet);
// Empties the dataset and appends one record per row (fields it lacks are
// skipped); the first record is current.
void FillRows(TDataSet& dataSet, const QList<RegistryRow>& rows);
// Puts the dataset on a single record holding row.
void FillSingleRow(TDataSet& dataSet, const RegistryRow& row);

}  // namespace crv
