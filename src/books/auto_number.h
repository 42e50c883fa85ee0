#pragma once
#include <QString>

namespace crv {

class TMAdoConnection;

// Progressive numbers of a group (AUTONUM of the company database) that can
// be given back and reused: the codes of fixed assets (group "CESPITI").
// Each routine works on the company connection, or on the given one.

// The next number, marked in use; 0 on failure (also when another station
// took the same number at the same moment).
int NextAutoNumber(const QString& group);
int NextAutoNumber(TMAdoConnection& connection, const QString& group);
// The number as width digits (the last width digits: 12345 with 4 gives
// "2345"); empty on failure.
QString NextAutoNumberText(const QString& group, int width);
QString NextAutoNumberText(TMAdoConnection& connection, const QString& group, int width);
// Gives the number back (USATO empty) or marks it in use (USATO "X").
void ReleaseAutoNumber(const QString& group, int number);
void ReleaseAutoNumber(TMAdoConnection& connection, const QString& group, int number);
void MarkAutoNumberUsed(const QString& group, int number);
void MarkAutoNumberUsed(TMAdoConnection& connection, const QString& group, int number);

}  // namespace crv
