/*
 * Checks the small expression language used for formulas. EvaluateExpression parses a text and
 * asks a callback for each table.field it meets; ExpressionText then turns the result into printed
 * text, with or without a mask. A failed evaluation carries an Italian problem message and prints
 * as nothing.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QDate>

#include "invoicing/engine/expression.h"

using namespace crv;

namespace {

// Two kinds of missing value are kept apart: nullopt means the name is unknown and fails the
// expression, while an empty QVariant is a column without a value, so t1.NOTE + 1 gives 1.
std::optional<QVariant> Column(const QString& table, const QString& field) {
  if (table.compare("T1", Qt::CaseInsensitive) != 0) return std::nullopt;
  if (field == "TOTFATT") return QVariant(1492.45);
  if (field == "TOTRIT") return QVariant(200.0);
  if (field == "NRDOC") return QVariant(17);
  if (field == "SERIE") return QVariant(QString("A"));
  if (field == "DATDOC") return QVariant(QDate(2011, 6, 15));
  if (field == "NOTE") return QVariant();
  return std::nullopt;
}

}  // namespace

TEST(Expression, EvaluatesTheSubset) {
  struct Case {
    const char* text;
    const char* mask;
    const char* printed;
  } cases[] = {
      {"T1.TOTFATT - T1.TOTRIT", "###,###,###,###0.00", "1.292,45"},
      {"T1.TOTFATT-T1.TOTRIT", "", "1292,45"},
      {"(1 + 2) * 3 / 2", "", "4,5"},
      {"-T1.TOTRIT + 0.5", "", "-199,5"},
      {"2 * -3", "", "-6"},
      {"'Parcella n. ' + T1.NRDOC + '/' + T1.SERIE", "", "Parcella n. 17/A"},
      {"\"del \" + T1.DATDOC", "", "del 15/06/2011"},
      {"'l''anno'", "", "l'anno"},
      {"t1.NOTE + 1", "", "1"},
      {"10 - '4'", "", "6"},
  };
  for (const Case& c : cases) {
    const TExpressionResult r = EvaluateExpression(c.text, Column);
    EXPECT_TRUE(r.ok) << c.text << ": " << r.problem.toStdString();
    // Plus joins as soon as one side is text, while minus turns text into a number: 10 - '4' gives
    // 6. Without a mask the decimal comma stays but thousands are not grouped.
    EXPECT_EQ(ExpressionText(r, c.mask), QString(c.printed)) << c.text;
  }
}

TEST(Expression, WhatItCannotEvaluatePrintsEmpty) {
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {"T1.ALTRO", "nome sconosciuto: T1.ALTRO"},
      {"T9.TOTFATT", "nome sconosciuto: T9.TOTFATT"},
      {"TOTFATT", "nome sconosciuto: TOTFATT"},
      {"SUM(T1.TOTFATT)", "funzione non prevista: SUM"},
      {"T1.TOTFATT / 0", "divisione per zero"},
      {"(1 + 2", "parentesi non chiusa"},
      {"1 +", "espressione incompleta"},
      {"'aperto", "testo non chiuso"},
      {"1 2", "testo non atteso: 2"},
      {"'a' - 1", "testo non numerico: a"},
  };
  for (const Case& c : cases) {
    const TExpressionResult r = EvaluateExpression(c.text, Column);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.problem, QString(c.problem)) << c.text;
    // Even with a problem set, printing must give an empty text and not a partial result.
    EXPECT_EQ(ExpressionText(r, ""), "") << c.text;
  }
}
