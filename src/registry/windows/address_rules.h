#pragma once
// The address copies the registry dialogs share, by control name: a block
// of eight address columns is a prefix (LEG, DOM, SEDE, SCRCON ...) followed
// by COD, CAP, CITTA, PR, TIPOLOGIA, VIA, NUMCIV, FRAZIONE.
#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

namespace crv {

class TRuzevConf;

const QStringList& AddressSuffixes();
QString FieldText(QWidget* form, const QString& name);
void SetFieldText(QWidget* form, const QString& name, const QString& value);
QDate FieldDate(QWidget* form, const QString& name);
void SetFieldDate(QWidget* form, const QString& name, const QDate& value);
// Edits of the form: read-only or editable, enabled or disabled (cleared).
void SetFieldReadOnly(QWidget* form, const QString& name, bool readOnly);
void SetFieldEnabled(QWidget* form, const QString& name, bool enabled);
// The eight columns from one prefix to another.
void CopyAddress(QWidget* form, const QString& from, const QString& to);
// INDCORTIPO 0 and 1: the correspondence address (INDCOR*) from the legal
// seat or the domicile, INDCORIND the joined street line.
void CopyCorrespondenceAddress(QWidget* form, int kind);
// The fiscal domicile (DOM*, DOMDATVAR) is the legal seat's unless it
// differs; only then can its notify group be typed in.
void ApplyDomicileRule(QWidget* form, TRuzevConf* config, bool differs, int group);
// The correspondence address: typed (kind 2, its group editable) or the
// seat's or the domicile's (read-only).
void ApplyCorrespondenceRule(QWidget* form, TRuzevConf* config, int kind, int group);
bool IsMarked(const QString& flag);
inline bool IsXFlag(const QString& flag) { return IsMarked(flag); }

}  // namespace crv
