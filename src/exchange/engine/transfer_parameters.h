#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace crv {

// What both ends of a transfer of movements agree on: the sites of a
// company, the kinds of transfer, the FLAGTRASF marks, and the per-company
// parameters file <company folder>/<code>.par.

// Site codes (SEDE).
inline constexpr const char* kHeadOfficeSite = "00";
inline constexpr const char* kAccountantSite = "XX";

// FLAGTRASF marks of company rows.
enum TransferMark : int {
  kMarkNew = 1,          // created here, not yet transferred (0 and null count the same)
  kMarkChangedSent = 2,  // sent, then changed
  kMarkSent = 3,         // sent by kind 1, 3 or 4, or imported
  kMarkSentToAccountant = 4,
};

// One kind of transfer (1 to 4): what the export selects and marks, and
// which sender sites the import accepts.
struct TransferKind {
  int kind = 0;
  const char* exportCaption = "";
  int selectUpToMark = 0;  // rows with FLAGTRASF at most this (null counts 0)
  int sentMark = 0;        // FLAGTRASF after the export
  bool openItems = false;  // NEWPART, NEWSCAD, NEWPAG, NEWPAGRIG travel with each VAT document
  bool oneSite = false;    // the operator names the site whose imports are sent back
  const char* importCaption = "";
  // The sender's site the import accepts.
  bool AcceptsSender(const QString& site) const;
};
// The kind's row; kinds outside 1-4 read as kind 1.
const TransferKind& TransferKindOf(int kind);

// The parameters file of a company, in memory. Text fields are cut to their
// widths when read.
struct TRecTrasfPar {
  // [IMPOSTAZIONI]
  int STATO = 0;
  QString CODATT;  // 5; empty: every activity
  int SCELTA = 0;  // 0 manual, 1 daily, 2 weekly, 3 monthly, 4 quarterly
  bool CheckFattAcq = false, CheckFattVen = false, CheckCorrisp = false, CheckMOVPRIMA = false;
  QString SEDE;  // 2
  // [LAST_TRASF]
  QDateTime DATA;  // last export; null: none
  QString OPER;    // 3
  QString ANNO;    // 4
  QString PROG;    // 5, the next transfer's progressive
  int TRIM = 0;
  int MESE = 0;
  QDate DADATA, ADATA;  // null: none
  // [WEB_CORVELA], carried through the parameters window only.
  QString SERVERIP, LOGIN, PASSWORD, CODDEST;  // 16 each
};

// <company folder>/<code>.par.
QString TransferParametersFile(const QString& companyCode);

// Reads the file (a missing one gives the defaults). A value that does not
// parse reads 0. Program kind CRVWIN is the accountant's office whatever the
// file says; any other kind reads SEDE, "00" when empty or the office's.
TRecTrasfPar ReadTrasfPar(const QString& path, const QString& programKind);
// Rewrites the three sections' keys; other keys of the file stay. False
// when the file cannot be written.
bool WriteTrasfPar(const QString& path, const TRecTrasfPar& par);

// The progressive after prog: its value plus one (0 when not a number),
// five digits.
QString NextTransferProg(const QString& prog);
// The progressive to show: "00001" when none was kept.
QString ShownTransferProg(const QString& prog);
// A progressive typed by hand builds a file name: digits only, at most five.
bool IsValidTransferProg(const QString& prog);

// The bounds of a transfer period: the month's days, or the quarter's when
// one is given (the quarter wins); both null with neither.
struct PeriodRange {
  QDate first, last;
};
PeriodRange PeriodBounds(int year, int month, int quarter);

// The period the selection proposes after the kept one, by periodicity
// (SCELTA): daily and weekly move the dates, monthly and quarterly the
// month or quarter (into the next year after the last); manual keeps it.
// Only ANNO, MESE, TRIM, DADATA and ADATA change.
void AdvanceTransferPeriod(TRecTrasfPar* par);

}  // namespace crv
