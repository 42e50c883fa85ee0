/*
 * Holds one table object for each posting table, created closed, and opens them in a batch or
 * singly on request. The constructor prepares the tables and publishes the module in DataCorvela;
 * OpenTables opens the batch unless OpenTablesOnDemand is set, and Table opens whatever is still
 * closed when asked for it. Both skip tables already open, so they can be mixed in either order.
 * Two free functions, independent of the module, lay out the in-memory line sets for entries and
 * VAT.
 */
#include "ledger/engine/data_corvela.h"

#include "common/formats.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"

namespace crv {

// Null before the constructor has finished and after the destructor, so code that may run then
// must test it.
TDataCorvela* DataCorvela = nullptr;

// Row i describes tables_[i], so the order here is the opening order. A new row needs kTableCount
// raised with it; a count larger than the list would leave null names.
const TDataCorvela::TableName TDataCorvela::kTables[kTableCount] = {
    {"CODIVA", "Codici Iva"}, {"RIGIVA", "RigIva"},     {"MOVCON", "MovCon"},
    {"GIOCON", "GioCon"},     {"MOVIVA", "MovIva"},     {"SALDI", "Saldi"},
    {"INTRAACQ", "IntraAcq"}, {"INTRAVEN", "IntraVen"}, {"USERTMP", "UserTmp"},
    {"PROGSEZ", "ProgSez"},   {"COMPTER", "CompTer"},   {"DESCONTI", "DesConti"},
    {"SALDICENTRO", "SaldiCentro"}, {"MASTRI", "Mastri"}};

namespace {

// Amounts shown with the company's decimals (a format without them would
// hide the cents of a euro company), zero as blank.
QString AmountFormat() {
  QString format = QStringLiteral("###,###,###,###");
  if (const int decimals = CurrentCompanyDecimals().amount; decimals > 0) {
    // With 2 decimals the last # gives way to "0.00", making "###,###,###,##0.00", so an amount
    // below one keeps its leading zero.
    format.chop(1);
    format += QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
  }
  return format + QStringLiteral(";; ");
}

// The amount format is worked out at this moment from the current company's decimals; a set
// defined before a company change keeps the old format until it is defined again.
void Label(TDataSet& set, const char* name, const char* label, bool visible = true, bool readOnly = false,
           bool amount = false) {
  TField* f = set.FieldByName(QLatin1String(name));
  f->DisplayLabel = QString::fromUtf8(label);
  f->Visible = visible;
  f->ReadOnly = readOnly;
  if (amount) f->DisplayFormat = AmountFormat();
}

}  // namespace

// An open set is closed first so its field list can be rebuilt, which lets the same set be defined
// repeatedly. Labels follow Open because they are put on the opened set's fields.
void DefineEntryLineSet(TMemDataSet& lines) {
  if (lines.Active()) lines.Close();
  TFieldDefs& d = lines.FieldDefs();
  d.Clear();
  d.Add("KEYCONTO", ftString, 8, true);
  d.Add("DESCONTO", ftString, 30);
  d.Add("DARE", ftFloat);
  d.Add("AVERE", ftFloat);
  d.Add("NRIG", ftAutoInc);
  d.Add("NOTE", ftString, 20);
  d.Add("UNIPRO", ftString, 2);
  d.Add("UNIPRO_DES", ftString, 30);
  d.Add("IDDOCRIF", ftInteger);
  lines.Open();
  Label(lines, "KEYCONTO", "Conto");
  Label(lines, "DESCONTO", "Descrizione conto", true, true);
  Label(lines, "DARE", "Dare", true, false, true);
  Label(lines, "AVERE", "Avere", true, false, true);
  Label(lines, "NRIG", "", false);
  Label(lines, "NOTE", "Note");
  Label(lines, "UNIPRO", "Up");
  Label(lines, "UNIPRO_DES", "Unità produttiva", true, true);
  Label(lines, "IDDOCRIF", "", false);
}

// Follows the same close, define, open and label order as DefineEntryLineSet. DET and TVENT have
// captions although hidden, so a window can show them by switching Visible alone.
void DefineVatLineSet(TMemDataSet& lines) {
  if (lines.Active()) lines.Close();
  TFieldDefs& d = lines.FieldDefs();
  d.Clear();
  d.Add("CODIVA", ftString, 2, true);
  d.Add("DESIVA", ftString, 10);
  d.Add("IMP", ftFloat);
  d.Add("IVA", ftFloat);
  d.Add("DET", ftFloat);
  d.Add("TVENT", ftString, 1);
  d.Add("NRIG", ftAutoInc);
  d.Add("TIVA", ftInteger);
  d.Add("PERCIVA", ftFloat);
  lines.Open();
  Label(lines, "CODIVA", "CI");
  Label(lines, "DESIVA", "Descr. Iva", true, true);
  Label(lines, "IMP", "Imponibile", true, false, true);
  Label(lines, "IVA", "Iva", true, false, true);
  Label(lines, "DET", "%Det", false);
  Label(lines, "TVENT", "V", false);
  Label(lines, "NRIG", "", false);
  Label(lines, "TIVA", "", false);
  Label(lines, "PERCIVA", "", false);
}

TDataCorvela::TDataCorvela(TMAdoConnection& companyConnection, std::function<void()> splashStep)
    : connection_(companyConnection), splashStep_(std::move(splashStep)) {
  for (int i = 0; i < kTableCount; ++i) {
    tables_[i] = std::make_unique<TMAdoTable>(&connection_);
    tables_[i]->Name = QLatin1String(kTables[i].table);
    tables_[i]->SetTableName(QLatin1String(kTables[i].table));
    tables_[i]->SetIndexName(QStringLiteral("PrimaryKey"));
    // The handler looks up BeforeTableOpen when a table opens, so a callback assigned after
    // construction is still used. It captures this, which ties the tables to this one object.
    tables_[i]->BeforeOpen = [this](TDataSet& table) {
      if (BeforeTableOpen) BeforeTableOpen(table.Name);
    };
  }
  if (splashStep_) splashStep_();
  DataCorvela = this;
}

TDataCorvela::~TDataCorvela() {
  // The pointer is cleared just when it still refers to this object, so a module created later
  // stays published.
  if (DataCorvela == this) DataCorvela = nullptr;
  CloseBalancesWindowTable = nullptr;
  for (auto& table : tables_) {
    // An exception leaving a destructor would end the program, so a failed close is dropped and
    // the next table is still tried.
    try {
      table->Close();
    } catch (const std::exception&) {
    }
  }
}

int TDataCorvela::IndexOf(const QString& name) const {
  for (int i = 0; i < kTableCount; ++i)
    if (name.compare(QLatin1String(kTables[i].table), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Outcome TDataCorvela::OpenTables() {
  if (OpenTablesOnDemand) return Outcome::Success();
  if (splashStep_) splashStep_();
  for (int i = 0; i < kTableCount; ++i) {
    try {
      // Skipping open tables lets a second call after a failure carry on from the table that
      // failed.
      if (!tables_[i]->Active()) tables_[i]->Open();
    } catch (const std::exception& e) {
      return Outcome::Failure(QStringLiteral("Impossibile aprire tabella ") + QLatin1String(kTables[i].display) +
                              QStringLiteral("\r") + QString::fromUtf8(e.what()));
    }
  }
  if (splashStep_) splashStep_();
  return Outcome::Success();
}

Outcome TDataCorvela::CloseTables() {
  for (int i = 0; i < kTableCount; ++i) {
    try {
      tables_[i]->Close();
    } catch (const std::exception& e) {
      return Outcome::Failure(QString::fromUtf8(e.what()));
    }
  }
  // Reached just when all the module's tables have closed; an unset callback counts as success.
  if (CloseBalancesWindowTable && !CloseBalancesWindowTable())
    return Outcome::Failure(QStringLiteral("Impossibile chiudere la tabella dei saldi"));
  return Outcome::Success();
}

// A failed open throws from here instead of returning nullptr, so callers need their own handling.
// The module keeps ownership, and the pointer stays valid after CloseTables until the module is
// destroyed.
TMAdoTable* TDataCorvela::Table(const QString& name) {
  const int i = IndexOf(name);
  if (i < 0) return nullptr;
  if (!tables_[i]->Active()) tables_[i]->Open();
  return tables_[i].get();
}

// Does not open the table, unlike Table, so it can be asked without side effects.
bool TDataCorvela::TableOpen(const QString& name) const {
  const int i = IndexOf(name);
  return i >= 0 && tables_[i]->Active();
}

}  // namespace crv
