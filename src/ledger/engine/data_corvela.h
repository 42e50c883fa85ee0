#pragma once
#include <QString>

#include <functional>
#include <memory>

#include "common/outcome.h"
#include "data/mem_dataset.h"

namespace crv {

class TMAdoConnection;
class TMAdoTable;

// The company data module: one instance for the run, created at start-up
// on the company connection (DataControl->DBDitta) and reached through
// DataCorvela. It owns the posting tables that the windows browse.
//
// The posting routines themselves (journal_writer.h and its neighbours) are
// free functions on a CompanyContext: they need nothing of the module and
// run in tests and tools without it. They write through prepared
// statements, so an open table here never stands between them and the
// database; the tables only serve the windows that read them.
class TDataCorvela {
 public:
  // The module's posting tables, in their opening order.
  static constexpr int kTableCount = 14;
  struct TableName {
    const char* table;
    const char* display;  // the name the operator reads in an opening failure
  };
  static const TableName kTables[kTableCount];

  // Creates the module on the company connection (closed tables; the line
  // sets defined and open); steps the splash when one is shown.
  explicit TDataCorvela(TMAdoConnection& companyConnection,
                        std::function<void()> splashStep = {});
  ~TDataCorvela();
  TDataCorvela(const TDataCorvela&) = delete;
  TDataCorvela& operator=(const TDataCorvela&) = delete;

  // Raised at start-up when AUTOOPEN.TXT is missing: OpenTables then opens
  // nothing and every table opens on its first use.
  bool OpenTablesOnDemand = false;

  // Opens the fourteen tables in order (stepping the splash before and
  // after). The first table that does not open ends it with "Impossibile
  // aprire tabella " + its display name + "\r" + the reason; the tables
  // opened before stay open.
  Outcome OpenTables();
  // Closes the same tables (and the balances window's master table, through
  // CloseBalancesWindowTable when set) before a company change or a
  // maintenance run; the first failure ends it and leaves the rest open.
  Outcome CloseTables();
  std::function<bool()> CloseBalancesWindowTable;
  // Told the name of each table before it opens (the windows show it on a
  // running progress window).
  std::function<void(const QString& table)> BeforeTableOpen;

  // A posting table by name ("MOVCON", ...), opening it on first use;
  // nullptr for a name that is not one of the fourteen.
  TMAdoTable* Table(const QString& name);
  // Whether the table is open (false for unknown names).
  bool TableOpen(const QString& name) const;

  TMAdoConnection& Connection() { return connection_; }

 private:
  int IndexOf(const QString& name) const;

  TMAdoConnection& connection_;
  std::function<void()> splashStep_;
  std::unique_ptr<TMAdoTable> tables_[kTableCount];
};

// The module of the run (set while one exists).
extern TDataCorvela* DataCorvela;

// Defines and opens an entry-line set of the tpMOVCON shape: KEYCONTO
// "Conto" (required), DESCONTO "Descrizione conto" (read-only), DARE
// "Dare", AVERE "Avere", NRIG (hidden line number), NOTE "Note", UNIPRO
// "Up", UNIPRO_DES "Unità produttiva" (read-only), IDDOCRIF (hidden: the
// document a line refers to).
void DefineEntryLineSet(TMemDataSet& lines);
// Defines and opens a VAT-line set of the tpRIGIVA shape: CODIVA "CI"
// (required), DESIVA "Descr. Iva" (read-only), IMP "Imponibile", IVA
// "Iva", hidden DET, TVENT, NRIG, TIVA and PERCIVA.
void DefineVatLineSet(TMemDataSet& lines);

}  // namespace crv
