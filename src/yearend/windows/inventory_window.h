#pragma once
// TWinINVENTARIO ("Gestione libro inventario"): the inventory book of a
// year on three pages (stock, fixed assets, other items), each kept as a
// text file of the year in the company folder (yearend/engine/
// inventory_book.h). The pages are saved when the year changes and when
// the window closes; F8 fills the fixed-asset page from the asset register.
#include <functional>

#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "yearend/engine/inventory_book.h"

class QTabWidget;

namespace crv {

class TMDBGrid;
class TMEditNum;
class TMEditStr;

class TWinINVENTARIO : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 605;
  explicit TWinINVENTARIO(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
  bool PrintRecord() override;
  void PRESS_F8Click() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;
  bool FormCloseQuery() override;

  // Published handlers.
  void ANNOChangeValue(const QString& oldYear, const QString& newYear);
  void PagineChange();
  // F8 on page 2: the fixed assets owned at the year's end.
  void FillFromAssets();

  // The page shown and its list, grid and total.
  InventoryPage CurrentPage() const;
  TMemDataSet& List(InventoryPage page);
  TMDBGrid* Grid(InventoryPage page);
  // "Inventario di magazzino" ... + "\r al " + the last day of the fiscal
  // year ("31.12.2011" for a calendar year).
  QString PrintTitle(InventoryPage page) const;
  // Writes the three pages into the year's files; false (the operator told
  // which file) when one cannot be written.
  bool SavePages(const QString& year);
  void LoadPages(const QString& year);

  // Replaceable by tests: the print of a page's grid.
  std::function<bool(TMDBGrid& grid, const QString& title)> GridPrinter;

  TMEditStr* ANNO;
  TMEditNum *TOTRIM, *TOTIMM, *TOTALTRI;
  QTabWidget* Pagine;
  TMDBGrid *ListaMagazzino, *ListaImmobilizzazioni, *ListaAltriDati;
  TMemDataSet MEM_MAGAZZINO, MEM_IMMOBILIZZAZIONI, MEM_ALTRIDATI;

 private:
  TMDBGrid* NewGrid(QWidget* page, const char* name, TMemDataSet& list, InventoryPage kind);
  void RowChanged(InventoryPage page, TField* field);
  void ShowTotal(InventoryPage page);
  bool loading_ = false;  // the lists are being filled: no row computation
  bool revertingYear_ = false;
};

}  // namespace crv
