#pragma once
#include <QDate>
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TDataSet;
class TMAdoConnection;
class TCustomMemDataSet;

// Documents printed to PDF and kept in the company's documents folder as
// DOC-<IDDOC in 10 digits>.PDF, one ARCDOC row each.

struct TRecArcDoc {
  qint64 IDDOC = 0;
  QString KEYANA;
  int TIPOARCDOC = 0;
  QString DES;
  qint64 NRDOC = 0;
  QString SERIE;
  QDate DATDOC, DATREG;
  qint64 NRPROT = 0;
  QString NRSEZ, CODATT, ANNO, FILENAME;
  QString path;  // the PDF file in the documents folder
};

// The archive kind of an invoicing document: kind 1 with type 0, 1, 2 gives
// 1, 2, 3; kind 2 with type 0, 1 gives 6, 7; kind 3 with type 0 gives 9;
// anything else 0 (orders are archived with kind 4 by their callers).
int ArchiveDocumentKind(int documentType, int documentKind);

// "DOC-" followed by the IDDOC in 10 digits.
QString ArchiveFileName(qint64 iddoc);

// Archives the document in folder: a VAT document (MOVIVA) takes its data
// and kind (7 purchases, 2 sales) from its row; another document needs a
// kind and a description. Writes the ARCDOC row (WriteArcDoc) and copies
// source, when given, over the archive file; a copy that fails fails the
// archive, so the caller rolls the row back. archived gets the row written
// and its file's path. false when nothing was archived.
bool ArchiveDocumentPdf(CompanyContext& company, const QString& folder, qint64 iddoc, int kind,
                        const QString& description, const QString& source, TRecArcDoc& archived);
// Writes the record as the ARCDOC row of iddoc (its path set to the file in
// folder) and marks the MOVIVA and TMAG rows of iddoc archived (OKARCDOC
// "X").
bool WriteArcDoc(CompanyContext& company, const QString& folder, qint64 iddoc, TRecArcDoc& record);

// The warehouse lines of a document (RIGMAG): texts stored with one
// trailing blank, read back trimmed. The line set has OKGIAINI, CODART,
// DES, OKIVATO, PREZZO, UM, QTA, CODIVA, SCONTO, SCONTATO, TOTALE, QTACAR,
// QTASCA, VALMAG, VALTOT.
void DefineWarehouseLineSet(TCustomMemDataSet& lines);
// Replaces the rows of the header's IDDOC (drawn when 0) with the lines,
// IDRIG from 1, CODANA and DATREG from the header. A line that cannot be
// written fails the whole save.
bool WriteRigmagRows(CompanyContext& company, TDataSet& header, TDataSet& lines);
bool LoadRigmagLines(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& lines);
bool DeleteRigmagRows(CompanyContext& company, qint64 iddoc);

// Register books shared by several companies (global MULTIAZ, MOVMULTIAZ).
// The pages of the book used so far; 0 when missing or unreadable.
int MultiCompanyUsedPages(TMAdoConnection& global, const QString& book);
// Records a printing of pages pages and raises the book's TOTUTI by them,
// both in one transaction level of the connection, so two workstations
// printing at once lose no page. A missing book records nothing (true).
// `schema` is where the book tables are on that connection: "main" on the
// global database's own, or the name the global database is attached under
// on a company connection (the company's print marks and the book row then
// commit as one).
bool RecordMultiCompanyPages(TMAdoConnection& global, const QString& book, const QString& company,
                             const QString& registerKind, const QString& note, int pages, int firstPrinted,
                             int firstUsed, const QString& schema = QStringLiteral("main"));

}  // namespace crv
