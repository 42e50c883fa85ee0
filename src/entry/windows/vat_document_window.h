#pragma once
#include "data/mem_dataset.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/purchase_vat_rows.h"
#include "framework/window_tabelle.h"

namespace crv {

class RegisterFormRows;
class TMDBGrid;
class TMEditNum;
class TMEditStr;
class TSideDialog;

// What the issued-invoice and takings windows share: a MOVIVA header of one
// register, the VAT rows and the journal rows in memory with their grids
// and totals, and the whole document written by the entry engine inside
// the window's transaction. A derived window lays out its header, then
// calls AddRowGrids, and supplies the document, the VAT-row context and
// the journal build of its register.
class TWinVatDocument : public TWinTabelle {
  Q_OBJECT
 public:
  TWinVatDocument(const QString& registerCode, QWidget* parent = nullptr);

  bool CanModify() override;
  bool CanDelete() override;
  bool ConfirmNew() override;
  bool ConfirmVar() override;
  bool DeleteRecord() override;
  bool FormValid() override;

  TMEditStr *IDDOC = nullptr, *ANNOIVA = nullptr, *MESEIVA = nullptr;
  TMEditNum *TOTFATT = nullptr, *TOTIMP = nullptr, *TOTIVA = nullptr, *TOTDARE = nullptr, *TOTAVERE = nullptr, *SALDO = nullptr;
  TMemDataSet RIGIVA_MEM, MOVCON_MEM;
  TMDBGrid *ListaIva = nullptr, *ListaMovcon = nullptr;

  // The document as the operator has it on screen.
  virtual EntryDocument CurrentDocument() = 0;
  // The journal rows on screen (a pending row posted first; empty rows left out).
  TEntryLines EntryLinesOnScreen();
  const QString& RegisterCode() const { return register_; }

 protected:
  // The VAT grid, its totals, the journal grid and its totals, below the
  // header rows already laid out in r.
  void AddRowGrids(RegisterFormRows& r);
  // How a VAT row is completed when its code is entered.
  virtual VatRowContext VatContext();
  virtual bool VatRowsMayGrowNow();
  // The journal rows of the document built again (editing only).
  virtual void RebuildEntryLines() = 0;
  // After the save wrote the document (inside the transaction).
  virtual void DocumentSaved(const EntryDocument& document) { (void)document; }
  // The save found the number taken: the next free one proposed.
  virtual void NumberTaken(int next) { (void)next; }
  // A new document was confirmed and committed.
  virtual void NewDocumentConfirmed() {}

  void UpdateVatTotals();
  void UpdateEntryTotals();
  // Fills the VAT and journal rows of the current record.
  bool ReadRows();
  void EmptyRows();
  // Shows a side dialog, when the slot holds one, with the header of the
  // document; the journal rows are built again when its OK asks so.
  void OpenSideDialog(TSideDialog* dialog);
  // The causal's KEYCONTO2, then KEYCONTO3, proposed on the journal rows
  // the operator adds, with zero amounts.
  void ProposeCausalAccountsOnNewRows(const std::function<QString()>& causalCode);

  bool rebuilding_ = false;

 private:
  void VatFieldChanged(TField* field);
  bool ConfirmWith(const std::function<bool()>& confirm);

  QString register_;
  QString saveFailure_;
};

// Keeps a grid's handlers quiet while the window writes rows itself.
class QuietRows {
 public:
  QuietRows(TMDBGrid* grid, bool& flag);
  ~QuietRows();

 private:
  TMDBGrid* grid_;
  bool& flag_;
  bool events_, was_;
};

}  // namespace crv
