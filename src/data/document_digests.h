#pragma once
#include <QString>
#include <QStringList>

#include <vector>


namespace crv {

class TMAdoConnection;

// A table documents travel with, keyed by IDDOC: the columns compared (all
// of them), and whether only VAT documents' rows are compared (a journal
// entry travels with the journal's tables only).
struct DocumentTable {
  QString name;
  QStringList columns;
  bool vatOnly = false;
};

// The documents compared, ascending by id, and which are VAT documents.
struct DigestedDocuments {
  std::vector<qint64> ids;
  std::vector<char> vat;
};

// Adds to (*digests)[i] a digest of the rows of every table in schema
// ("main" or an attached copy) whose IDDOC is ids[i], for the documents
// from..last (indexes, last included): one statement per table, the rows
// read in the order of the ids. Two documents' digests are equal exactly
// when their rows are (every table, every column byte for byte, a number
// equal to the same number whether stored as an integer or a real, as IS
// compares them), but for a chance of one in 2^64. digests holds one value
// per document.
bool AddDocumentDigests(TMAdoConnection& db, const QString& schema, const QList<DocumentTable>& tables,
                        const DigestedDocuments& documents, qsizetype from, qsizetype last,
                        std::vector<quint64>* digests, QString* error);

// The same over every document, the database at path read by up to
// readers read-only connections of its own at once, each over a share of
// the documents. For a file no one writes, or a caller holding the
// database's write lock: then no one can commit meanwhile, and every
// reader sees the one state the caller's write sees (but for what the
// write itself changed).
bool AddDocumentDigestsInParallel(const QString& path, const QList<DocumentTable>& tables,
                                  const DigestedDocuments& documents, int readers, std::vector<quint64>* digests,
                                  QString* error);

}  // namespace crv
