/*
 * Holds the table that ties each parameter account's column name to its field in TRecParacon and
 * to the texts that name it for the operator. Lookups go through FindParameterAccount:
 * ParameterAccountOf uses it to read the account from a set of parameters, and the two message
 * functions to say what is missing or unknown and where to fill it in. The table is constant and
 * static, so pointers and spans into it stay valid while the program runs.
 */
#include "ledger/engine/parameter_accounts.h"

namespace crv {
namespace {

using P = TRecParacon;

// Page names as the operator reads them; WhereToFill prints them in its hint, so they have to
// match the window.
constexpr const char* kAccounts = "Conti";
constexpr const char* kClosing = "Conti di chiusura";
constexpr const char* kFees = "Compensi a terzi";

// Each row gives column, field, page, caption and purpose; the caption names the input field, the
// purpose fits into the middle of a sentence. The order of the rows is the order in which missing
// accounts are listed. ARRATT and ARRPAS have no field, so code that follows the member pointer
// must test it first; their texts still serve the messages.
const ParameterAccount kParameterAccounts[] = {
    {"CASSA", &P::CASSA, kAccounts, "Cassa contanti", "cassa contanti"},
    {"IVAACQ", &P::IVAACQ, kAccounts, "Iva c/acquisti", "iva c/acquisti"},
    {"IVAVEN", &P::IVAVEN, kAccounts, "Iva c/vendite", "iva c/vendite"},
    {"IVASOSP", &P::IVASOSP, kAccounts, "Iva in sospeso", "iva in sospeso"},
    {"IVAIND", &P::IVAIND, kAccounts, "Iva indetraibile", "iva indetraibile"},
    {"ERARIO", &P::ERARIO, kAccounts, "Iva c/erario", "iva c/erario"},
    {"COSTIIND", &P::COSTIIND, kAccounts, "Costi indeducibili", "costi indeducibili"},
    {"CLIENTI", &P::CLIENTI, kAccounts, "Riepilogo clienti", "riepilogo clienti"},
    {"FORNITORI", &P::FORNITORI, kAccounts, "Riepilogo fornitori", "riepilogo fornitori"},
    {"RATEIATT", &P::RATEIATT, kAccounts, "Ratei attivi", "ratei attivi"},
    {"RATEIPAS", &P::RATEIPAS, kAccounts, "Ratei passivi", "ratei passivi"},
    {"RISCATT", &P::RISCATT, kAccounts, "Risconti attivi", "risconti attivi"},
    {"RISCPAS", &P::RISCPAS, kAccounts, "Risconti passivi", "risconti passivi"},
    {"AMMFDONOR", &P::AMMFDONOR, kAccounts, "F/do amm.to ordinario", "fondo ammortamento ordinario"},
    {"AMMFDOANT", &P::AMMFDOANT, kAccounts, "F/do amm.to anticipato", "fondo ammortamento anticipato"},
    {"AMMNOR", &P::AMMNOR, kAccounts, "Amm.to ordinario quota deduc..", "ammortamento ordinario deducibile"},
    {"AMMANT", &P::AMMANT, kAccounts, "Ammortamento anticipato", "ammortamento anticipato"},
    {"AMMIND", &P::AMMIND, kAccounts, "Amm.to ordinario quota inded..", "ammortamento ordinario indeducibile"},
    {"PROFITTI", &P::PROFITTI, kClosing, "Profitti e perdite", "profitti e perdite"},
    {"UTILE", &P::UTILE, kClosing, "Utile esercizio", "utile esercizio"},
    {"PERDITA", &P::PERDITA, kClosing, "Perdita esercizio", "perdita esercizio"},
    {"UTILEPREC", &P::UTILEPREC, kClosing, "Utile esercizio precedente", "utile esercizio precedente"},
    {"PERDITAPREC", &P::PERDITAPREC, kClosing, "Perdita esercizio precedente", "perdita esercizio precedente"},
    {"PATRINI", &P::PATRINI, kClosing, "Stato patrimoniale iniziale", "stato patrimoniale iniziale"},
    {"PATREND", &P::PATREND, kClosing, "Stato patrimoniale finale", "stato patrimoniale finale"},
    {"ARRATT", nullptr, kClosing, "Arrotondamenti attivi", "arrotondamenti attivi"},
    {"ARRPAS", nullptr, kClosing, "Arrotondamenti passivi", "arrotondamenti passivi"},
    {"ABBATT", &P::ABBATT, kClosing, "Abbuoni attivi", "abbuoni attivi"},
    {"ABBPAS", &P::ABBPAS, kClosing, "Abbuoni passivi", "abbuoni passivi"},
    {"CONTOPLUS", &P::CONTOPLUS, kClosing, "PLusvalenze", "plusvalenze"},
    {"CONTOMINUS", &P::CONTOMINUS, kClosing, "Minusvalenze", "minusvalenze"},
    {"DEBCPA", &P::DEBCPA, kFees, "CPA da versare", "CPA da versare"},
    {"ENAVERS", &P::ENAVERS, kFees, "ENASARCO da versare", "contributi ENASARCO da versare"},
    {"ENASUB", &P::ENASUB, kFees, "Sottoconto ENASARCO subita", "ENASARCO subita"},
    {"ENACOSTO", &P::ENACOSTO, kFees, "ENASARCO costo carico azienda", "costo ENASARCO a carico azienda"},
    {"INPSVERS1", &P::INPSVERS1, kFees, "INPS straord. (1) da versare", "contributi INPS straordinaria (1) da versare"},
    {"INPSVERS2", &P::INPSVERS2, kFees, "INPS straord. (2) da versare", "contributi INPS straordinaria (2) da versare"},
    {"INPSCOSTO", &P::INPSCOSTO, kFees, "INPS straord.  costo azienda", "costo INPS straordinaria a carico azienda"},
    {"ENPVERS", &P::ENPVERS, kFees, "ENPALS da versare", "contributi ENPALS da versare"},
    {"ENPCOSTO", &P::ENPCOSTO, kFees, "ENPALS costo carico azienda", "costo ENPALS a carico azienda"},
    {"ENPSUB", &P::ENPSUB, kFees, "Sottoconto ENPALS subita", "ENPALS subita"},
    {"RIMBSPESE", &P::RIMBSPESE, kFees, "Sottoconto rimborsi spese", "rimborsi spese"},
    {"COSTISOSP", &P::COSTISOSP, kFees, "Sottoconto spese sospese", "spese sospese"},
    {"COMPSOSP", &P::COMPSOSP, kFees, "Sottoconto compensi sospesi", "compensi sospesi"},
};

// Where the operator finds the field: window, page and caption.
QString WhereToFill(const ParameterAccount& a) {
  return QStringLiteral("(Opzioni di contabilità, pagina %1: \"%2\")")
      .arg(QString::fromUtf8(a.page), QString::fromUtf8(a.caption));
}

}  // namespace

std::span<const ParameterAccount> ParameterAccounts() { return kParameterAccounts; }

// The match is exact and case-sensitive. An unknown column gives null, which the callers below
// turn into an empty account or a plainer message.
const ParameterAccount* FindParameterAccount(const QString& column) {
  for (const ParameterAccount& a : kParameterAccounts)
    if (column == QLatin1String(a.column)) return &a;
  return nullptr;
}

// An empty result can mean an unknown column, a row without a field or an account left blank, and
// the caller cannot tell which. Trimming makes an account of spaces count as blank.
QString ParameterAccountOf(const TRecParacon& parameters, const QString& column) {
  const ParameterAccount* a = FindParameterAccount(column);
  return a && a->field ? (parameters.*(a->field)).trimmed() : QString();
}

// For COSTIIND the first line names "costi indeducibili" and the second points to page Conti,
// field "Costi indeducibili". A column outside the table is named by its own code, without the
// second line.
QString MissingParameterAccountMessage(const QString& column) {
  const ParameterAccount* a = FindParameterAccount(column);
  if (!a) return QStringLiteral("Conto %1 non indicato nei parametri contabili").arg(column);
  return QStringLiteral("Conto %1 non indicato nei parametri contabili\n%2")
      .arg(QString::fromUtf8(a->purpose), WhereToFill(*a));
}

// For an account that is filled in but absent from the chart of accounts, so the text quotes the
// account as well as its purpose. A column outside the table stands in for its own purpose, and
// the hint on where to fill it in is left off.
QString UnknownParameterAccountMessage(const QString& column, const QString& account) {
  const ParameterAccount* a = FindParameterAccount(column);
  const QString purpose = a ? QString::fromUtf8(a->purpose) : column;
  QString text = QStringLiteral("Il conto %1 indicato nei parametri contabili come conto %2 non esiste nel piano dei conti")
                     .arg(account, purpose);
  if (a) text += QLatin1Char('\n') + WhereToFill(*a);
  return text;
}

}  // namespace crv
