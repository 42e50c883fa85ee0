#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

// Files of the government links: names inside Windows-style folders of the
// installation, and the text files the external programs leave.

// folder\name resolved to a path of this machine.
QString InFolder(const QString& folder, const QString& name);
bool HasFile(const QString& folder, const QString& name);

// The file's lines (CR LF or LF, Windows-1252), without a last empty one;
// read false when the file cannot be opened.
QStringList FileLines(const QString& path, bool* read);

// True when the line holds a control character other than a tab (a text
// file of ours never does).
bool HasControlBytes(const QString& line);

// Starts commandLine (a program relative to folder and its first words)
// with params in folder, in a normal window, and waits for its end; false
// when it could not be started.
bool RunAndWait(const QString& folder, const QString& commandLine, const QStringList& params);

// "File danneggiato: <file>, riga <n>"
Outcome DamagedLine(const QString& path, int line);

}  // namespace crv
