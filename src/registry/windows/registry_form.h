#pragma once
// Building blocks shared by the registry dialogs: rows of labelled
// data-entry controls bound to the dataset of their table, and the copy of
// rows between the engine and the in-memory datasets the controls and
// grids edit.
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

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

// Lays out controls in rows on a page. Every control made here is
// registered with the window's controller, named like its column, bound
// to the current dataset (none: unbound) and put in the current group.
class FieldRows {
 public:
  FieldRows(TBaseform* form, QWidget* page);

  void Bind(TDataSet* dataSet) { dataSet_ = dataSet; }
  void Group(int group) { group_ = group; }
  void Row();
  void Heading(const QString& text);
  void Stretch();

  TMEditStr* Text(const QString& name, const QString& caption, int width, int shown = 0);
  TMEditStr* Upper(const QString& name, const QString& caption, int width, int shown = 0);
  // A text flag: "X" or empty.
  TMEditStr* Flag(const QString& name, const QString& caption, const QString& help = QString());
  TMEditDate* Date(const QString& name, const QString& caption);
  TMEditNum* Number(const QString& name, const QString& caption, int decimals, int shown = 12);
  TMComboBox* Choice(const QString& name, const QString& caption, const QStringList& items);
  TMMemo* Memo(const QString& name, const QString& caption);
  // A read-only value the window fills itself (an unbound name).
  TMEditStr* Shown(const QString& name, const QString& caption, int shown);
  // A code looked up in a table (alias DATI_TABELLE unless given) with its
  // description beside it (unbound "<name>_DES").
  TMEditStr* Code(const QString& name, const QString& caption, int width, const QString& table,
                  const QString& database = QStringLiteral("DATI_TABELLE"), int descriptionChars = 30);
  QPushButton* Button(const QString& name, const QString& caption);
  void Add(QWidget* widget, const QString& caption = QString());
  // The page's column of rows, for a widget below them (the current row
  // ends first).
  QVBoxLayout* Layout();

 private:
  template <typename T>
  T* Make(const QString& name, const QString& caption);
  void Place(QWidget* widget, const QString& caption);

  TBaseform* form_;
  QWidget* page_;
  QVBoxLayout* rows_;
  QHBoxLayout* row_ = nullptr;
  TDataSet* dataSet_ = nullptr;
  int group_ = 0;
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
