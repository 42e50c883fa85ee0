#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace crv {

// The remap lists of the transfer import (column, map name; blanks
// ignored): the columns of each imported table that carry the sender's
// codes, account keys or document ids. The package check reads the same
// lists to make sure that every code they name travelled with the rows.
struct ImportedRows {
  const char* table;
  const char* list;
  const char* header;  // the table whose row each row hangs on ("" none)
  const char* title;   // progress title
};

inline constexpr const char* kMovivaList =
    "IDDOC, IDDOC;IDDOCFATPAG, IDDOC;IDDOCAUTOFT, IDDOC;CODCAU, CAUIVA;CODCLI, CLIENTI;CODFOR, FORNITO;"
    "CODANA, CODANA;CODCENTRO, CENTRI;UNIPRO, UNIPRO;CODRIT, CODRIT;CONTOPAG, SOTTOC;IDTABPAG, IDWIZ";
inline constexpr const char* kGioconList = "IDDOC,IDDOC;CODCENTRO,CENTRI;UNIPRO, UNIPRO;CODCAU,CAUCON;IDWIZAR,IDWIZ";

// The rows of the documents, in their import order: the VAT rows, then
// the side records a package carries (ledger/engine/side_record_kinds.h).
// header "MOVIVA|GIOCON" accepts either.
QList<ImportedRows> DocumentRowsImported();
// Whether the rows of the table travel for the head office only (the
// receiver that keeps no open items takes none of them).
bool HeadOfficeRows(const ImportedRows& rows);
inline constexpr ImportedRows kMovconRows = {"MOVCON", "IDDOC,IDDOC; CODCENTRO, CENTRI; KEYCONTO,SOTTOC", "GIOCON",
                                             "Importa righi giornale ..."};

// The lists of the master rows: those the import writes, and those that
// fill a register window.
inline constexpr ImportedRows kMasterRows[] = {
    {"MOVIVA", kMovivaList, "GIOCON", "Importa movimenti iva ..."},
    {"GIOCON", kGioconList, "", "Importa movimenti contabili ..."},
    {"CODRIT", "RITVERS, SOTTOC; RITSUB, SOTTOC", "", "Importa codici ritenute ..."},
    {"CAUCONRIG", "KEYCONTO, SOTTOC", "CAUCON", "Importa causali di contabilità ..."},
    {"CAUIVA", "KEYCONTO1,SOTTOC; KEYCONTO2,SOTTOC; KEYCONTO3,SOTTOC", "", "Importa causali iva ..."},
    {"CLIENTI", "CONTORIEP, SOTTOC", "", "Importa clienti ..."},
    {"FORNITO", "CONTORIEP, SOTTOC; CODRIT, CODRIT", "", "Importa fornitori ..."},
};

// "The sender's id" columns that link to another document: a document
// not received yet gets an id of this company that awaits it; one the
// sender deleted is written 0 and listed.
inline constexpr const char* kDocumentLinks[] = {"IDDOCFATPAG", "IDDOCAUTOFT", "IDDOCPART"};

// A remap list parsed: (column, map) pairs in order, blanks around either
// part ignored, entries without both parts dropped.
inline QList<QPair<QString, QString>> ParseRemapList(const QString& list) {
  QList<QPair<QString, QString>> entries;
  for (const QString& entry : list.split(QLatin1Char(';'))) {
    const QStringList parts = entry.split(QLatin1Char(','));
    if (parts.size() != 2 || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty()) continue;
    entries.append({parts[0].trimmed().toUpper(), parts[1].trimmed().toUpper()});
  }
  return entries;
}

}  // namespace crv
