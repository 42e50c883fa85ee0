#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace crv {

class TMAdoConnection;

// A table the documents travel with, keyed by IDDOC: the columns compared
// (all of them), and whether only VAT documents' rows are compared.
struct DocumentTable {
  QString name;
  QStringList columns;
  bool vatOnly = false;
};

// Adds to (*digests)[i] a digest of the rows of every table in schema
// ("main" or an attached copy) whose IDDOC is ids[i], for the documents
// from..last (indexes into ids, last included). ids: the documents of
// temp.sent_ids (id INTEGER PRIMARY KEY, vat: 1 for a VAT document, which
// travels with every table, 0 for a journal entry), ascending; one
// statement per table joins them to its rows, read in their order. Two documents' digests are equal exactly when their
// rows are (all tables, every column byte for byte, a number equal to the
// same number whether stored as an integer or a real, as IS compares them),
// but for a chance of one in 2^64. digests must hold ids.size() values.
bool AddDocumentDigests(TMAdoConnection& db, const QString& schema, const QList<DocumentTable>& tables,
                        const std::vector<qint64>& ids, qsizetype from, qsizetype last, std::vector<quint64>* digests,
                        QString* error);

}  // namespace crv
