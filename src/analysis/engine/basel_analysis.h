#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "analysis/engine/basel_formulas.h"
#include "analysis/engine/basel_scores.h"
#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// A row of the Basel II analysis: the EU balance sheet rebuilt from the
// saved balances (BILANCIOUEE), the Basel II balance sheet (BASILEA01), the
// balance analysis (BASILEA02) and the ratios (BASILEA03). SALDO holds the
// years Y-2, Y-1, Y; VAR the changes in per cent (for the ratios, the
// judgements of the three years).
struct BaselRow {
  QString COD, DES, CODORD, TIPORIGA, FORMULA, OKPERC, CAMPOPCODE;
  int NRLIV = 0, OKTOT = 0;
  QString TIPOGIUDIZIO, FORMULAP1, FORMULAP2;
  Currency P1, P2;
  std::array<Currency, 3> SALDO{};
  std::array<Currency, 3> VAR{};
};

struct BaselTables {
  QList<BaselRow> balance;   // BILANCIO_MEM
  QList<BaselRow> basel;     // BILBASILEA_MEM
  QList<BaselRow> analysis;  // ANABIL_MEM
  QList<BaselRow> ratios;    // ANAINDICI_MEM
};

// Reads the four reference tables in CODORD order: in the EU balance sheet
// the codes "1.C.II.4B", "1.C.II.4T" and "4.C.17B" are written
// "-bis"/"-ter", and the rows of a level below the headings show the last
// part of their code before DES; every row below level 1 is indented by
// 2 x NRLIV - 2 blanks. A table that is missing, cannot be read or holds
// no row fails the load (ReferenceTableMessage naming it): no analysis is
// computed from the others.
Outcome LoadBaselReferenceTables(TMAdoConnection& tables, BaselTables* out);

struct BaselScores {
  std::array<ScoreRatios, 3> ratios{};
  std::array<Currency, 3> z{}, em{};
};

// The whole analysis for year Y from the SALDIUE balances of Y-2, Y-1 and Y:
// totals by CODORD with a point added, the formula rows, the four passes
// ("", "T1", "T2", "T3") of the Basel tables, the judgements of the ratios
// and the two scores. The messages of wrong operand names are collected
// for each year evaluated (Y-2, Y-1, Y), each name once a year.
struct BaselResult {
  BaselScores scores;
  std::array<QStringList, 3> messages;
  // Whether the year has saved EU balances: a year without them has no
  // figures, and no score or rating is given for it.
  std::array<bool, 3> saved{};

  bool HasMessages() const { return !messages[0].isEmpty() || !messages[1].isEmpty() || !messages[2].isEmpty(); }
  // One text for the operator: the messages of each year under its year.
  QString MessagesText(int year) const;
};
void ComputeBaselAnalysis(TMAdoConnection& company, int year, BaselTables* tables, BaselResult* result,
                          bool accountsInEuro = true);

// The SALDIUE balances of a year by CAMPOPCODE; false when they cannot be
// read (the year's column then stays 0).
bool ReadSavedEuBalances(TMAdoConnection& company, const QString& year, QHash<QString, Currency>* balances);

}  // namespace crv
