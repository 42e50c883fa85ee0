#pragma once
// Rows of unbound selection controls for the accounting report windows:
// radio groups, dates and codes looked up in a company table, each
// registered with the window's controller and named like its field.
#include <QString>
#include <QStringList>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace crv {

class TBaseform;
class TDataSet;
class TDBGrid;
class TMEditDate;
class TMEditStr;
class TMComboBox;
class TMRadioButton;

class ReportFormRows {
 public:
  ReportFormRows(TBaseform* form, QWidget* page);

  void Row();
  void Stretch();
  TMRadioButton* Radio(const QString& name, const QString& title, const QStringList& items, int columns = 1);
  TMEditDate* Date(const QString& name, const QString& caption);
  TMEditStr* Text(const QString& name, const QString& caption, int width);
  // A drop-down choice; split as TMComboBox takes it (1: "Si" -1, "No" 0).
  TMComboBox* Choice(const QString& name, const QString& caption, const QStringList& items, int split = 0);
  // Any other widget in the current row.
  void Add(QWidget* widget, const QString& caption = QString()) { Place(widget, caption); }
  // A code of a company table (keyField, DES) with its description beside
  // it ("<name>_DES").
  TMEditStr* Code(const QString& name, const QString& caption, int width, const QString& table,
                  TMEditStr** description, const QString& keyField = QStringLiteral("COD"));

 private:
  void Place(QWidget* widget, const QString& caption);

  TBaseform* form_;
  QWidget* page_;
  QVBoxLayout* rows_;
  QHBoxLayout* row_ = nullptr;
};

// Sizes the columns of a report grid to hold their whole text (the print
// takes the columns' widths), measured in the monospaced face the page
// takes for Courier New, which the screen may lack.
void FitGridColumns(TDBGrid& grid, TDataSet& data);

}  // namespace crv
