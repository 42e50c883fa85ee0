#include "ledger/engine/auto_postings.h"

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "common/progress.h"
#include "common/rounding.h"
#include "data/generator_ids.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/posting_flags.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/prepared_statements.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"

#include <exception>

namespace crv {

TRecAutoMovcon RecAutoMovcon;
TRecAutoMoviva RecAutoMoviva;
const TRecAutoMoviva RecAutoMovivaBlank;

const char* const kAutoHeaderWriteFailed = "Errore durante la scrittura dell' instestazione giornale";
const char* const kAutoVatRowsWriteFailed = "Errore durante la scrittura del castelletto iva";
const char* const kAutoLinesWriteFailed = "Errore durante la scrittura dei righi del giornale";

namespace {

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

TMemDataSet& StandaloneBuffer(bool vat) {
  static TMemDataSet entries, vatLines;
  TMemDataSet& set = vat ? vatLines : entries;
  if (set.FieldDefs().Count() == 0) vat ? DefineVatLineSet(set) : DefineEntryLineSet(set);
  return set;
}

// Opens the buffer when closed and empties it.
void OpenEmpty(TMemDataSet& set) {
  if (!set.Active()) set.Open();
  set.EmptyTable();
}

void CloseBuffer(TMemDataSet& set) {
  if (set.State() != dsBrowse && set.Active()) set.Cancel();
  if (set.Active()) set.Close();
}

TEntryLines TypedEntryLines(TMemDataSet& set) {
  TEntryLines lines;
  set.First();
  while (!set.Eof()) {
    TEntryLine l;
    l.KEYCONTO = set.FieldByName(QStringLiteral("KEYCONTO"))->AsString();
    l.DARE = set.FieldByName(QStringLiteral("DARE"))->AsCurrency();
    l.AVERE = set.FieldByName(QStringLiteral("AVERE"))->AsCurrency();
    l.NOTE = set.FieldByName(QStringLiteral("NOTE"))->AsString();
    l.UNIPRO = set.FieldByName(QStringLiteral("UNIPRO"))->AsString();
    lines.push_back(l);
    set.Next();
  }
  return lines;
}

// The smallest amount the company's decimals can carry.
Currency OneUnit(const CompanyContext& company) {
  qint64 raw = Currency::Scale;
  for (int d = 0; d < company.Decimals().amount && raw > 1; ++d) raw /= 10;
  return Currency::FromRaw(raw);
}

// Normalises the entry buffer (no negative amount, each rounded) and lets
// the last line absorb the rounding difference. A difference larger than
// one unit of the last decimal per line is no rounding: false.
bool NormaliseAndBalance(CompanyContext& company, TMemDataSet& set, TEntryLines& lines) {
  lines = TypedEntryLines(set);
  Currency debit, credit;
  for (TEntryLine& l : lines) {
    if (l.DARE < Currency()) {
      l.AVERE = l.AVERE - l.DARE;
      l.DARE = Currency();
    }
    if (l.AVERE < Currency()) {
      l.DARE = l.DARE - l.AVERE;
      l.AVERE = Currency();
    }
    l.DARE = RoundCompanyAmount(company, l.DARE);
    l.AVERE = RoundCompanyAmount(company, l.AVERE);
    debit += l.DARE;
    credit += l.AVERE;
  }
  if (debit == credit) return true;
  if (lines.empty()) return false;
  const Currency difference = (debit - credit).Abs();
  if (difference > OneUnit(company) * qint64(lines.size())) return false;
  TEntryLine& last = lines.back();
  if (credit < debit) {
    if (last.AVERE > Currency())
      last.AVERE += difference;
    else
      last.DARE -= difference;
  } else {
    if (last.AVERE > Currency())
      last.AVERE -= difference;
    else
      last.DARE += difference;
  }
  return last.DARE >= Currency() && last.AVERE >= Currency();
}

Outcome InsertMoviva(CompanyContext& company, const TRecAutoMoviva& d) {
  auto yes = [](bool b) { return b ? -1 : 0; };
  const QString now = SqlDateTime(company.Now());
  Prepared insert(
      company.Connection(),
      QStringLiteral("INSERT INTO MOVIVA (IDDOC, CODATT, CODCAU, DESIVA, DATREG, ANNO, MESE, TIPOREG, NRSEZ, CODCLI, "
                     "CODFOR, CODANA, DATDOC, NRDOC, NRPROT, TOTFATT, SERIE, NRPART, CODCENTRO, OKIVA, OKCESP, "
                     "OKINTRA, OKGIOCON, OKCOMPTER, OKRATEI, OKRATE, OKSTORNI, OKTABPAG, OKAUTOFT, PAGONLINE, CR, "
                     "CODRIT, NOTE, SEGNOOPE, TOTVAL, CODVAL, OKBOLL, CONTOPAG, TIPOOPE, PAGATA, IVASOSP, UNIPRO, "
                     "NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES (?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?, '', ?, ?, ?, ?, ?, 1, 0, '')"));
  const QVariant docDate = d.DATDOC.isValid() ? QVariant(d.DATDOC) : QVariant();
  if (!insert.Execute({d.IDDOC, d.CODATT, d.CODCAU, d.DESIVA, d.DATREG, d.ANNO, d.MESE, d.TIPOREG, d.NRSEZ, d.CODCLI,
                       d.CODFOR, d.CODANA, docDate, QString::number(d.NRDOC), d.NRPROT, d.TOTFATT.ToDouble(),
                       d.SERIE, d.NRPART, d.CODCENTRO, yes(d.OKIVA), yes(d.OKCESP), yes(d.OKINTRA),
                       yes(d.OKGIOCON), yes(d.OKCOMPTER), yes(d.OKRATEI), yes(d.OKRATE), yes(d.OKSTORNI),
                       yes(d.OKTABPAG), yes(d.OKAUTOFT), d.PAGONLINE, d.CR, d.CODRIT, d.NOTE, d.SEGNOOPE.ToDouble(),
                       d.TOTVAL.ToDouble(), d.CODVAL, yes(d.OKBOLL), d.CONTOPAG, d.TIPOOPE, d.PAGATA, d.IVASOSP,
                       company.OperatorCode(), now, company.OperatorCode(), now, now}))
    return Outcome::Failure(insert.Error());
  return Outcome::Success();
}

// The counterpart's account when the caller gave none: a purchase's
// supplier; a sale's customer, or its supplier when it names one.
void DefaultCounterpart(TRecAutoMoviva& d) {
  if (!d.CODANA.isEmpty()) return;
  if (d.TIPOREG == QLatin1String("1") && !d.CODFOR.isEmpty()) d.CODANA = QStringLiteral("F-") + d.CODFOR;
  if (d.TIPOREG == QLatin1String("2")) {
    if (!d.CODCLI.isEmpty()) d.CODANA = QStringLiteral("C-") + d.CODCLI;
    if (!d.CODFOR.isEmpty()) d.CODANA = QStringLiteral("F-") + d.CODFOR;
  }
}

QString VatJournalDescription(const TRecAutoMoviva& d) {
  if (d.TIPOREG == QLatin1String("1")) return PurchaseJournalDescription();
  if (d.TIPOREG == QLatin1String("2")) return SaleJournalDescription();
  if (d.DESIVA.startsWith(QLatin1String("CORR"), Qt::CaseInsensitive)) return d.DESIVA;
  return QStringLiteral("CORRISPETTIVI ") + d.DESIVA;
}

}  // namespace

TMemDataSet& AutoEntryBuffer() { return DataCorvela ? DataCorvela->tpMOVCON : StandaloneBuffer(false); }
TMemDataSet& AutoVatLineBuffer() { return DataCorvela ? DataCorvela->tpRIGIVA : StandaloneBuffer(true); }

void BeginAutoEntry(CompanyContext&, const QString& description, const QString& centre, qint64 idwizar,
                    const QDate& date, int codwizar, const QString& unit, const QString& operationType) {
  PostingFlags.AutoLineCentre = centre == QLatin1String("*") ? QString() : centre;
  OpenEmpty(AutoEntryBuffer());
  RecAutoMovcon = TRecAutoMovcon();
  RecAutoMovcon.IDWIZAR = idwizar;
  RecAutoMovcon.CODWIZAR = codwizar;
  RecAutoMovcon.DATREG = date;
  RecAutoMovcon.DESMOV = description;
  RecAutoMovcon.CODCENTRO = PostingFlags.AutoLineCentre;
  RecAutoMovcon.UNIPRO = unit;
  RecAutoMovcon.TIPOOPE = operationType;
}

void AddAutoEntryLine(CompanyContext& company, const QString& account, const QString& side, const QString& note,
                      double amount, const QString& unit) {
  TMemDataSet& set = AutoEntryBuffer();
  if (!set.Active()) return;
  const Currency value = Currency::FromDouble(amount);
  AppendEntryLine(company, set, account, side, unit, note, value);
  if (!PostingFlags.EntryLineAppended) return;
  if (side == QLatin1String("D"))
    RecAutoMovcon.TotDare += value;
  else if (side == QLatin1String("A"))
    RecAutoMovcon.TotAvere += value;
}

qint64 PostAutoEntry(CompanyContext& company) {
  PostingFlags.AutoLineCentre.clear();
  TMemDataSet& set = AutoEntryBuffer();
  if (RecAutoMovcon.TotDare.IsZero() || RecAutoMovcon.TotAvere.IsZero() ||
      RecAutoMovcon.TotDare != RecAutoMovcon.TotAvere || !set.Active())
    return 0;
  // The totals follow the amounts as given; the rows carry them rounded, and
  // only rows that balance may reach the journal.
  const EntryLineTotals rounded = SumEntryLines(company, set);
  if (rounded.debit != rounded.credit || rounded.debit.IsZero()) return 0;

  qint64 result = -1;
  try {
    const TEntryLines lines = TypedEntryLines(set);
    qint64 iddoc = 0;
    PostingFlags.AutoEntryHeaderMode = true;
    Outcome r = WriteGiocon(company, iddoc, RecAutoMovcon.DESMOV, RecAutoMovcon.CODCENTRO, RecAutoMovcon.UNIPRO,
                            RecAutoMovcon.DATREG);
    PostingFlags.AutoEntryHeaderMode = false;
    if (r) {
      Prepared edit(company.Connection(),
                    RecAutoMovcon.IDWIZAR > 0
                        ? QStringLiteral("UPDATE GIOCON SET TIPOOPE = ?, OKINI = ?, OKWIZAR = -1, IDWIZAR = ?, "
                                         "CODWIZAR = ?, OKIVA = 0 WHERE IDDOC = ?")
                        : QStringLiteral("UPDATE GIOCON SET TIPOOPE = ?, OKINI = ? WHERE IDDOC = ?"));
      const QVariantList values = RecAutoMovcon.IDWIZAR > 0
                                      ? QVariantList{RecAutoMovcon.TIPOOPE, RecAutoMovcon.OKINI ? -1 : 0,
                                                     RecAutoMovcon.IDWIZAR, RecAutoMovcon.CODWIZAR, iddoc}
                                      : QVariantList{RecAutoMovcon.TIPOOPE, RecAutoMovcon.OKINI ? -1 : 0, iddoc};
      if (!edit.Execute(values)) r = Outcome::Failure(edit.Error());
    }
    if (r)
      r = WriteMovconRows(company, iddoc, lines, RecAutoMovcon.CODCENTRO, 0, RecAutoMovcon.DATREG,
                          RecAutoMovcon.OKINI);
    if (r) result = iddoc;
  } catch (const std::exception&) {
    PostingFlags.AutoEntryHeaderMode = false;
    result = -1;
  }
  PostingFlags.LastAutoEntryId = result;
  CloseBuffer(set);
  RecAutoMovcon.OKINI = false;
  return result;
}

bool ReverseWizardOperation(CompanyContext& company, qint64 idwizar) {
  if (idwizar <= 0) {
    PostingFlags.ReversalDone = false;
    return false;
  }
  const bool showProgress = !PostingFlags.PostingProgressOff;
  if (showProgress) ProgressOpen(QStringLiteral("Storno operazione precedente ..."), 14);
  bool done = true;
  for (;;) {
    qint64 iddoc = 0;
    {
      Prepared find(company.Connection(),
                    QStringLiteral("SELECT IDDOC FROM GIOCON WHERE IDWIZAR = ? ORDER BY IDDOC LIMIT 1"));
      if (!find.Query({idwizar})) {
        done = false;
        break;
      }
      if (!find.Row()) break;
      iddoc = find.Int(0);
    }
    if (!DeleteGiocon(company, iddoc)) {
      done = false;
      break;
    }
    if (showProgress) ProgressStep();
  }
  if (showProgress) ProgressClose();
  PostingFlags.ReversalDone = done;
  return done;
}

void BeginAutoVatDocument(CompanyContext& company, const QString& activity, const QString& section,
                          const QString& centre, const QDate& date, const QString& causal, const QString&) {
  ResetRecFattAcq();
  ResetRecFattVen();
  ResetVatLineTotals();
  ResetRecCorrisp();
  ResetRecIntra();
  ResetRecNewPart();
  RecAutoMoviva = RecAutoMovivaBlank;
  PostingFlags.AutoLineCentre = centre;
  TMAdoConnection& db = company.Connection();
  LoadVatCausalOn(db, causal, RecCauiva);
  TRecAutoMoviva& d = RecAutoMoviva;
  {
    Prepared read(db, QStringLiteral("SELECT TIPOATT FROM CODATT WHERE COD = ?"));
    if (read.Query({activity}) && read.Row()) d.TipoAtt = int(read.Int(0));
  }
  d.CODATT = activity;
  d.NRSEZ = section;
  d.CODCENTRO = centre;
  d.DATREG = date;
  d.CODCAU = causal;
  d.DESIVA = RecCauiva.DESIVA;
  d.TIPOREG = QString::number(RecCauiva.TIPOREG);
  d.SEGNOOPE = Currency::FromUnits(CausalSign(RecCauiva));
  d.ANNO = YearStr(date);
  d.MESE = TwoDigits(date.month());
  d.TIPOOPE = RecCauiva.TIPOOPE;
  d.OKAUTOFT = RecCauiva.OKAUTOFT;
  d.IVASOSP = RecCauiva.IVASOSP;
  if (d.TIPOREG == QLatin1String("1")) {
    RecSezionali = TRecSezionali();
    RecSezionali.CODATT = d.CODATT;
    RecSezionali.SEZ = d.NRSEZ;
    RecSezionali.TIPOREG = d.TIPOREG;
    RecSezionali.ANNO = d.ANNO;
    LoadProgsez(company, RecSezionali);
    d.NRPROT = RecSezionali.NRPROT + 1;
  }
  d.CR = RecCauiva.TIPOOPE == 2 ? QStringLiteral("R") : RecCauiva.TIPOOPE == 3 ? QStringLiteral("I") : QString();
  OpenEmpty(AutoVatLineBuffer());
  OpenEmpty(AutoEntryBuffer());
  d.Active = true;
}

void AddAutoVatLine(CompanyContext& company, const QString& vatCode, const QString& kind, double taxable,
                    double vat, double deductible) {
  TRecAutoMoviva& d = RecAutoMoviva;
  TMemDataSet& set = AutoVatLineBuffer();
  if (!d.Active || vatCode.isEmpty()) return;
  const Currency imp = RoundHalfUp(2, Currency::FromDouble(taxable));
  const Currency iva = RoundHalfUp(2, Currency::FromDouble(vat));
  if (Currency::FromDouble(taxable).IsZero() && Currency::FromDouble(vat).IsZero()) return;
  QString description;
  int kindOfVat = 0;
  Currency rate;
  {
    Prepared read(company.Connection(), QStringLiteral("SELECT DESIVA, TIVA, PERCIVA FROM CODIVA WHERE COD = ?"));
    if (!read.Query({vatCode}) || !read.Row() || !set.Active()) {
      d.LineRefused = true;
      return;
    }
    description = read.Text(0);
    kindOfVat = int(read.Int(1));
    rate = Currency::FromDouble(read.Double(2));
  }
  d.OKIVA = true;
  try {
    if (set.Locate(QStringLiteral("CODIVA"), vatCode)) {
      set.Edit();
      set.FieldByName(QStringLiteral("IMP"))->SetAsCurrency(set.FieldByName(QStringLiteral("IMP"))->AsCurrency() + imp);
      set.FieldByName(QStringLiteral("IVA"))->SetAsCurrency(set.FieldByName(QStringLiteral("IVA"))->AsCurrency() + iva);
    } else {
      set.Append();
      set.FieldByName(QStringLiteral("CODIVA"))->SetAsString(vatCode);
      WriteShownReadOnly(*set.FieldByName(QStringLiteral("DESIVA")), description);
      set.FieldByName(QStringLiteral("IMP"))->SetAsCurrency(imp);
      set.FieldByName(QStringLiteral("IVA"))->SetAsCurrency(iva);
      set.FieldByName(QStringLiteral("DET"))->SetAsFloat(deductible);
      set.FieldByName(QStringLiteral("TVENT"))->SetAsString(kind);
      set.FieldByName(QStringLiteral("TIVA"))->SetAsInteger(kindOfVat);
      set.FieldByName(QStringLiteral("PERCIVA"))->SetAsCurrency(rate);
    }
    set.Post();
  } catch (const std::exception&) {
    if (set.State() != dsBrowse) set.Cancel();
    d.LineRefused = true;
  }
}

Outcome BuildAutoVatEntryLines(CompanyContext& company, bool withTaxableLines) {
  TRecAutoMoviva& d = RecAutoMoviva;
  if (!d.Active) return Outcome::Success();
  Outcome built = Outcome::Success();
  d.OKGIOCON = true;
  PostingFlags.SkipTaxableLines = !withTaxableLines;
  TMAdoConnection& db = company.Connection();
  SumVatLines(company, AutoVatLineBuffer());
  TMemDataSet& lines = AutoEntryBuffer();
  // The counterpart's line needs its account now, not only at the post.
  DefaultCounterpart(d);
  if (d.TIPOREG == QLatin1String("1")) {
    RecFattAcq.DESIVA = d.DESIVA;
    RecFattAcq.DATREG = d.DATREG;
    RecFattAcq.NRPROT = QString::number(d.NRPROT);
    RecFattAcq.NRDOC = QString::number(d.NRDOC);
    RecFattAcq.DATDOC = d.DATDOC;
    RecFattAcq.SERIE = d.SERIE;
    RecFattAcq.NRSEZ = d.NRSEZ;
    RecFattAcq.CODFOR = d.CODFOR;
    RecFattAcq.CODANA = d.CODANA;
    RecFattAcq.CONTOPAG = d.CONTOPAG;
    RecFattAcq.PAGONLINE = d.PAGONLINE;
    RecFattAcq.TOTFATT = d.TOTFATT;
    if (!d.CODFOR.isEmpty()) LoadSupplierOn(db, d.CODFOR, RecCodFor);
    built = BuildPurchaseEntryLines(company, lines, true);
  } else if (d.TIPOREG == QLatin1String("2")) {
    RecFattVen.DESIVA = d.DESIVA;
    RecFattVen.DATREG = d.DATREG;
    RecFattVen.DATDOC = d.DATDOC;
    RecFattVen.NRDOC = QString::number(d.NRDOC);
    RecFattVen.SERIE = d.SERIE;
    RecFattVen.CODCLI = d.CODCLI;
    RecFattVen.CODANA = d.CODANA;
    RecFattVen.CONTOPAG = d.CONTOPAG;
    RecFattVen.PAGONLINE = d.PAGONLINE;
    RecFattVen.TOTFATT = d.TOTFATT;
    if (!d.CODCLI.isEmpty()) LoadCustomerOn(db, d.CODCLI, RecCodCli);
    if (!d.CODFOR.isEmpty()) LoadSupplierOn(db, d.CODFOR, RecCodFor);
    built = BuildSaleEntryLines(company, lines, true);
  } else if (d.TIPOREG == QLatin1String("3")) {
    RecCorrisp.DESIVA = d.DESIVA;
    RecCorrisp.CODCLI = d.CODCLI;
    RecCorrisp.PAGONLINE = d.PAGONLINE;
    RecCorrisp.TOTFATT = d.TOTFATT;
    if (!d.CODCLI.isEmpty()) LoadCustomerOn(db, d.CODCLI, RecCodCli);
    built = BuildReceiptsEntryLines(company, lines, true);
  }
  PostingFlags.SkipTaxableLines = false;
  d.EntryRefusal = built ? QString() : built.Message();
  return built;
}

qint64 PostAutoVatDocument(CompanyContext& company, QString* message) {
  TRecAutoMoviva& d = RecAutoMoviva;
  TMemDataSet& entrySet = AutoEntryBuffer();
  TMemDataSet& vatSet = AutoVatLineBuffer();
  qint64 result = 0;
  [&] {
    if (!d.Active || d.LineRefused || !entrySet.Active() || !vatSet.Active()) return;
    if (!d.EntryRefusal.isEmpty()) {
      if (message) *message = d.EntryRefusal;
      return;
    }
    if (d.TIPOREG == QLatin1String("2")) d.NRPROT = d.NRDOC;
    TEntryLines lines;
    TVatLines vatLines;
    try {
      if (!NormaliseAndBalance(company, entrySet, lines)) return;
      vatLines = VatLinesOf(vatSet);
    } catch (const std::exception&) {
      return;
    }
    NestedTransaction tx(company.Connection());
    if (!tx.Began()) return;
    DefaultCounterpart(d);
    const qint64 given = d.IDDOC;
    if (d.IDDOC == 0) d.IDDOC = NewGeneratorId(company.Connection(), QStringLiteral("IDDOC"));
    auto fail = [&](const char* text) {
      if (text && message) *message = QString::fromUtf8(text);
      d.IDDOC = given;
    };
    if (d.IDDOC == 0) return fail(nullptr);
    if (!InsertMoviva(company, d)) return fail(nullptr);
    qint64 iddoc = d.IDDOC;
    if (!WriteGiocon(company, iddoc, VatJournalDescription(d), d.CODCENTRO, QString(), d.DATREG))
      return fail(kAutoHeaderWriteFailed);
    TVatDocumentRows rows;
    rows.IDDOC = d.IDDOC;
    rows.CODFOR = d.CODFOR;
    rows.CODCLI = d.CODCLI;
    rows.CODATT = d.CODATT;
    rows.TIPOATT = d.TipoAtt;
    rows.TIPOREG = d.TIPOREG;
    rows.DATDOC = d.DATDOC;
    rows.DATREG = d.DATREG;
    if (!WriteRigivaRows(company, rows, vatLines, RecCauiva)) return fail(kAutoVatRowsWriteFailed);
    if (!WriteMovconRows(company, d.IDDOC, lines, d.CODCENTRO, 0, d.DATREG)) return fail(kAutoLinesWriteFailed);
    if (!SetCompanyFlagValue(company, d.ANNO, QStringLiteral("LAST.IDDOC.IVA"), QString(), double(d.IDDOC)))
      return fail(nullptr);
    // Never backwards, and a protocol another document holds fails this one.
    bool taken = false;
    const ProtocolClaim claim{d.CODATT, d.TIPOREG, d.NRSEZ, d.ANNO, d.IDDOC, int(d.NRPROT), d.DATREG};
    if (!RecordSectionProtocol(company, claim, &taken) || taken) {
      if (taken && message) *message = QString::fromUtf8(kProtocolTakenMessage);
      return fail(nullptr);
    }
    if (!tx.Commit()) return fail(nullptr);
    result = d.IDDOC;
  }();
  CloseBuffer(vatSet);
  CloseBuffer(entrySet);
  d.Active = false;
  PostingFlags.AutoLineCentre.clear();
  return result;
}

}  // namespace crv
