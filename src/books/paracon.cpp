/*
 * Loads a company's accounting parameters and its F24 posting parameters from single database rows
 * into plain records. ReadParacon fills a record the caller supplies from a connection the caller
 * chooses, while LoadParacon fills the shared RecParacon from the open company database and goes
 * on to the model year and the registry values. Both convert the row with FillParacon and then ask
 * ReadLastConsolidatedVat how far VAT periods are consolidated, which needs the fiscal year just
 * read. LoadParaF24 works on its own and fills RecParaF24.
 */
#include "books/paracon.h"

#include "common/formats.h"
#include "common/model_year.h"
#include "common/periods.h"
#include "common/rounding.h"
#include "data/failure_reason.h"
#include "data/ado_query.h"
#include "data/busy_wait.h"
#include "data/prepared_statements.h"
#include "books/company_values.h"
#include "data/data_control.h"
#include "data/db_errors.h"

namespace crv {

TRecParacon RecParacon;
TRecParaF24 RecParaF24;

namespace {

// Reads columns by name from the query's current row. It only borrows the query, which must stay
// open while the Row is in use. Texts come back trimmed, and a flag is true for any number but 0,
// so both -1 and 1 count.
struct Row {
  TMAdoQuery* q;
  QString S(const QString& n) const { return q->FieldByName(n)->AsString().trimmed(); }
  int I(const QString& n) const { return q->FieldByName(n)->AsInteger(); }
  double D(const QString& n) const { return q->FieldByName(n)->AsFloat(); }
  bool B(const QString& n) const { return q->FieldByName(n)->AsFloat() != 0; }
  bool Has(const QString& n) const { return q->FindField(n) != nullptr; }
};

void FillParacon(const Row& r, TRecParacon& p) {
  // The two arrays are paired by position: keys[i] receives the column keyNames[i]. A new account
  // must be added at the same place in both, and the loop's 28 raised with them, or the texts land
  // in the wrong fields.
  QString* keys[] = {&p.CASSA, &p.CLIENTI, &p.FORNITORI, &p.IVAACQ, &p.IVAVEN, &p.IVASOSP,
                     &p.IVAIND, &p.COSTIIND, &p.FATRIC, &p.FATEME, &p.RATEIATT, &p.RATEIPAS,
                     &p.RISCATT, &p.RISCPAS, &p.SPESERAP, &p.CREDIMP, &p.ERARIO, &p.AMMFDONOR,
                     &p.AMMFDOANT, &p.AMMNOR, &p.AMMANT, &p.DEBCPA, &p.ENAVERS, &p.ENASUB,
                     &p.ENACOSTO, &p.INPSVERS1, &p.INPSVERS2, &p.INPSCOSTO};
  const char* keyNames[] = {"CASSA", "CLIENTI", "FORNITORI", "IVAACQ", "IVAVEN", "IVASOSP",
                            "IVAIND", "COSTIIND", "FATRIC", "FATEME", "RATEIATT", "RATEIPAS",
                            "RISCATT", "RISCPAS", "SPESERAP", "CREDIMP", "ERARIO", "AMMFDONOR",
                            "AMMFDOANT", "AMMNOR", "AMMANT", "DEBCPA", "ENAVERS", "ENASUB",
                            "ENACOSTO", "INPSVERS1", "INPSVERS2", "INPSCOSTO"};
  for (int i = 0; i < 28; ++i) *keys[i] = r.S(keyNames[i]);
  p.OKMULTIAZ = r.B("OKMULTIAZ");
  p.OKIVAINDCOSTI = r.B("OKIVAINDCOSTI");
  p.OKANA = r.B("OKANA");
  p.OKMULTIAZIVA = r.B("OKMULTIAZIVA");
  p.OKREGUNI = r.B("OKREGUNI");
  p.OKAUX1 = r.B("OKAUX1");
  p.OKAUX2 = r.B("OKAUX2");
  p.OKAUX3 = r.B("OKAUX3");
  p.OKAUX4 = r.B("OKAUX4");
  p.ANNOFISCALE = r.I("ANNOFISCALE");
  p.MESECHIUSURA = r.I("MESECHIUSURA");
  const int m = p.MESECHIUSURA, y = p.ANNOFISCALE;
  // Refused before the month is used to compute the bounds of the fiscal year.
  if (m < 1 || m > 12) DatabaseError(QStringLiteral("Mese di chiusura non valido: %1").arg(m));
  const FiscalYearPeriod year = FiscalYearBounds(y, m);
  p.yearStart = year.first;
  p.yearEnd = year.last;
  // Taken from the bounds of the following fiscal year, with the same closing month.
  p.nextYearStart = FiscalYearBounds(y + 1, m).first;
  p.IVAES10 = r.S("IVAES10");
  p.TIPOSTPGIO = r.I("TIPOSTPGIO");
  p.IVAINTCEE = r.S("IVAINTCEE");
  p.IVAFUORICEE = r.S("IVAFUORICEE");
  p.IVAMISTICEE = r.S("IVAMISTICEE");
  p.IVAMISTIFUORICEE = r.S("IVAMISTIFUORICEE");
  p.IVACORRMISTI = r.S("IVACORRMISTI");
  p.MONETABASE = r.S("MONETABASE");
  p.NRDECBASE = r.I("NRDECBASE");
  p.DIVISA = r.S("DIVISA");
  p.CAMBIO = r.D("CAMBIO");
  p.NRDECDIVISA = r.I("NRDECDIVISA");
  p.NRDECLIST = r.I("NRDECLIST");
  p.NRDECQTA = r.I("NRDECQTA");
  CurrentYearText = QString::number(p.ANNOFISCALE);
  CompanyDecimals& dec = CurrentCompanyDecimals();
  dec.amount = p.NRDECBASE;
  dec.foreign = p.NRDECDIVISA;
  dec.priceList = p.NRDECLIST;
  dec.quantity = p.NRDECQTA;
  dec.accountsInEuro = p.MONETABASE == QLatin1String("Euro");
  p.PERCCPA = r.D("PERCCPA");
  p.PERCENASARCO = r.D("PERCENASARCO");
  p.PERCINPS1 = r.D("PERCINPS1");
  p.PERCINPS2 = r.D("PERCINPS2");
  p.CODRIT = r.S("CODRIT");
  p.TIPOPREV = r.I("TIPOPREV");
  p.COSTISOSP = r.S("COSTISOSP");
  p.COMPSOSP = r.S("COMPSOSP");
  p.OKFORF = r.B("OKFORF");
  p.FORFIVA = r.D("FORFIVA");
  p.FORFRED = r.D("FORFRED");
  p.RIMBSPESE = r.S("RIMBSPESE");
  p.PATRINI = r.S("PATRINI");
  p.PATREND = r.S("PATREND");
  p.AMMIND = r.S("AMMIND");
  p.PROFITTI = r.S("PROFITTI");
  p.UTILE = r.S("UTILE");
  p.PERDITA = r.S("PERDITA");
  p.UTILEPREC = r.S("UTILEPREC");
  p.PERDITAPREC = r.S("PERDITAPREC");
  p.OKSAVEFISC = r.B("OKSAVEFISC");
  p.PERCENPALS = r.D("PERCENPALS");
  p.PERCENPALSDITTA = r.D("PERCENPALSDITTA");
  p.enpalsDifference = RoundAmount(2, p.PERCENPALS - p.PERCENPALSDITTA);
  p.ENPVERS = r.S("ENPVERS");
  p.ENPSUB = r.S("ENPSUB");
  p.ENPCOSTO = r.S("ENPCOSTO");
  p.ABBATT = r.S("ABBATT");
  p.ABBPAS = r.S("ABBPAS");
  p.OKUNIPRO = r.B("OKUNIPRO");
  p.TIPOIVAFISC = r.I("TIPOIVAFISC");
  p.OKINTFISC = r.I("OKINTFISC");
  p.tipoIvaFisc2 = p.TIPOIVAFISC == 2;
  p.OKTERZIFISC = r.B("OKTERZIFISC");
  p.TIPOIVASUCC = r.I("TIPOIVASUCC");
  p.OKINTSUCC = r.I("OKINTSUCC");
  p.tipoIvaSucc2 = p.TIPOIVASUCC == 2;
  p.OKTERZISUCC = r.B("OKTERZISUCC");
  // The sense is inverted: open items are on only when OKPARTITE is set and the accounting type is
  // neither 1 nor 3. The type is not a column read here; LoadParacon puts it in the record before
  // the fill, and that order must stay.
  p.openItemsOff = !r.B("OKPARTITE") || p.accountingType == 1 || p.accountingType == 3;
  p.CONTOPLUS = r.S("CONTOPLUS");
  p.CONTOMINUS = r.S("CONTOMINUS");
  // These three columns may be absent from the table; the fields then keep their default false,
  // where an unconditional read would ask for a missing field.
  if (r.Has("NOREGACQ")) p.NOREGACQ = r.B("NOREGACQ");
  if (r.Has("NOREGVEN")) p.NOREGVEN = r.B("NOREGVEN");
  if (r.Has("NOREGCOR")) p.NOREGCOR = r.B("NOREGCOR");
}

void ClearRegistryValues() {
  CompanyRegistryName.clear();
  CompanyAddress.clear();
  CompanyPostcode.clear();
  CompanyTown.clear();
  CompanyProvince.clear();
  CompanyVatNumber.clear();
  CompanyTaxCode.clear();
}

}  // namespace

bool ReadParacon(TMAdoConnection& db, const QString& code, TRecParacon* out) {
  *out = TRecParacon();
  if (!db.Connected()) return false;
  db.SetLastError(QString());  // a failed read leaves its reason there, a missing row none
  TMAdoQuery q(&db);
  try {
    q.SetSql("SELECT * FROM PARACON WHERE COD = ?", {code});
    q.Open();
    // False with an empty last error means there is no such row; after a failed read the reason is
    // in the last error.
    if (q.IsEmpty()) return false;
    FillParacon(Row{&q}, *out);
    // Set only once the whole row is converted, so a fill broken off midway is not marked as
    // found.
    out->found = true;
  } catch (const std::exception& e) {
    db.SetLastError(ExceptionFailure(e));
    return false;
  }
  q.Close();
  // Unread consolidated months would leave closed periods open to postings.
  const Outcome consolidated = ReadLastConsolidatedVat(db, out->ANNOFISCALE, &out->lastConsolidatedVat);
  if (!consolidated) db.SetLastError(consolidated.Reason());
  // When only the consolidated months fail, the record is filled and found is true although the
  // answer is false. Callers must go by the result, not by found.
  return consolidated.Ok();
}

Outcome ReadLastConsolidatedVat(TMAdoConnection& db, int year, QDate* last) {
  *last = QDate();
  QStringList months;
  // Builds the column list DEF01 to DEF12, padded to two digits; month m is therefore read at
  // index m - 1.
  for (int m = 1; m <= 12; ++m) months << QStringLiteral("DEF%1").arg(m, 2, 10, QLatin1Char('0'));
  Prepared read(db, QStringLiteral("SELECT %1 FROM IVA_CONSOLIDATA WHERE ANNO = ?").arg(months.join(QLatin1Char(','))));
  if (!read.Query({QString::number(year)})) return FailureWithReason(QStringLiteral("IVA_CONSOLIDATA"), read.Error());
  // A year without a row has no consolidated month: success, with the date left null.
  if (!read.Row()) return Outcome::Success();
  // Searches backwards and stops at the first hit, so gaps before it do not matter. With DEF03 and
  // DEF06 at -1 in 2023 the result is 30 June 2023; for February 2024 it is 1 February plus 28
  // days, the 29th.
  for (int m = 12; m >= 1; --m)
    if (read.Int(m - 1) == -1) {
      *last = QDate(year, m, 1);
      *last = last->addDays(last->daysInMonth() - 1);
      break;
    }
  return Outcome::Success();
}

Outcome LoadParacon(const QString& code) {
  // Reset before any test, so every early failure leaves defaults and not the previous company's
  // parameters.
  RecParacon = TRecParacon();
  RecParacon.accountingType = CompanyAccountingType;
  // An empty reason means there is nothing to tell the user; the same holds for the two tests
  // below.
  if (code.isEmpty() || !DataControl) return Outcome::Failure(QString());
  PooledQuery q;
  if (!q) return Outcome::Failure(QString());
  if (!DataControl->DBDitta.Connected()) return Outcome::Failure(QString());
  bool result = false;
  FailureText unread;
  try {
    q->SetSql("SELECT * FROM PARACON WHERE COD = ?", {code});
    q->Open();
    if (!q->IsEmpty()) {
      FillParacon(Row{q.get()}, RecParacon);
      RecParacon.found = true;
      result = true;
    }
  } catch (const std::exception& e) {
    // Kept for the end, not returned at once: the model year and the registry values still have to
    // be set for this company.
    unread = ExceptionFailure(e);
  }
  // The tax models follow the fiscal year of the company just loaded.
  SetModelYear(result ? QString::number(RecParacon.ANNOFISCALE) : QString());
  q->Close();

  // Unread consolidated months would leave closed periods open to postings.
  Outcome consolidated = Outcome::Success();
  // The year of a row that was not read is just the default, so the months are queried only after
  // a successful read.
  if (result)
    consolidated = ReadLastConsolidatedVat(DataControl->DBDitta, RecParacon.ANNOFISCALE, &RecParacon.lastConsolidatedVat);

  try {
    // The registry row is "01" whatever code the parameters were read with. A failure in this
    // block does not change the outcome of the load.
    q->SetSql("SELECT * FROM ANADITTA WHERE COD = ?", {"01"});
    q->Open();
    if (q->IsEmpty()) {
      // Until the registry is filled in, prints head with the company's name.
      ClearRegistryValues();
      CompanyRegistryName = CurrentCompanyName;
    } else {
      Row r{q.get()};
      TRecParacon& p = RecParacon;
      p.CODFISC = r.S("CODFISC");
      p.COGNOME = r.S("COGNOME");
      p.NOME = r.S("NOME");
      p.DATNASC = q->FieldByName("DATNASC")->AsDate();
      const int sex = r.I("SESSO");
      // 1 is "M", 2 is "F"; other numbers give an empty text.
      p.sex = sex == 1 ? "M" : sex == 2 ? "F" : "";
      p.COMNASC = r.S("COMNASC");
      p.PRNASC = r.S("PRNASC");
      p.CITTA = r.S("CITTA");
      p.PR = r.S("PR");
      p.INDANA = r.S("INDANA");
      p.CAP = r.S("CAP");
      // A blank RAGSOC falls back to the company's name, as a missing row does.
      CompanyRegistryName = r.S("RAGSOC").isEmpty() ? CurrentCompanyName : r.S("RAGSOC");
      CompanyAddress = r.S("INDANA");
      CompanyPostcode = r.S("CAP");
      CompanyTown = r.S("CITTA");
      CompanyProvince = r.S("PR");
      CompanyVatNumber = r.S("PIVA");
      CompanyTaxCode = r.S("CODFISC");
    }
  } catch (const std::exception&) {
  }
  q->Close();
  // A company another workstation holds is busy, not without parameters.
  if (!result && unread.kind() == FailureKind::Busy) return Outcome::Failure(FailureKind::Busy, kCompanyBusyRead);
  // Read to the end even without a row: the values above start from defaults.
  if (!result) return Outcome::Failure("Tabella parametri contabili vuota");
  // The parameters were read, so the months alone decide: if they could not be read the load
  // fails, even though RecParacon is filled.
  return consolidated;
}

Outcome LoadParaF24(const QString& code) {
  RecParaF24 = TRecParaF24();
  if (code.isEmpty() || !DataControl) return Outcome::Failure(QString());
  PooledQuery q;
  if (!q) return Outcome::Failure(QString());
  if (!DataControl->DBDitta.Connected()) return Outcome::Failure(QString());
  try {
    q->SetSql("SELECT * FROM PARAF24 WHERE COD = ?", {code});
    q->Open();
    if (!q->IsEmpty()) {
      Row r{q.get()};
      TRecParaF24& p = RecParaF24;
      // Pads to two digits: 3 becomes "03", as in CONTO03.
      auto two = [](int i) { return QStringLiteral("%1").arg(i, 2, 10, QChar('0')); };
      for (int i = 1; i <= 15; ++i) p.CONTO[i] = r.S("CONTO" + two(i));
      // These columns carry a single digit, CONTOS1 and not CONTOS01. As in the other arrays,
      // index 0 stays unused so that indexes equal column numbers.
      for (int i = 1; i <= 6; ++i) p.CONTOS[i] = r.S("CONTOS" + QString::number(i));
      for (int i = 1; i <= 18; ++i) {
        p.TRIB[i] = r.S("TRIB" + two(i));
        p.TRIBCONTO[i] = r.S("TRIBCONTO" + two(i));
      }
      for (int i = 1; i <= 5; ++i) {
        p.CCBANCA[i] = r.S("CCBANCA" + two(i));
        p.CCBANCACONTOn[i] = r.S("CCBANCACONTO" + two(i));
      }
      // The column without a number, distinct from CCBANCACONTO01 to 05 read above.
      p.CCBANCACONTO = r.S("CCBANCACONTO");
      p.found = true;
    }
  } catch (const std::exception&) {
    // Drops whatever was filled before the exception, so the record is either complete or all
    // defaults.
    RecParaF24 = TRecParaF24();
  }
  q->Close();
  // A missing row and a failed read give the same text here.
  if (!RecParaF24.found) return Outcome::Failure("Tabella parametri registrazione Mod.F24 vuota");
  return Outcome::Success();
}

}  // namespace crv
