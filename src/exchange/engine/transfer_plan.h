#pragma once
// What a received package does to this company, document by document, in
// the order the import applies it: built once from the package and the
// company, and read both by the check of the package's payments
// (transfer_payments_check.h), which judges them with what the package
// carries applied as it will be, and by the import, which writes them. One
// description of the order, so that the check and the import cannot drift
// apart.
#include <QHash>
#include <QList>
#include <QMap>
#include <QDate>
#include <QString>
#include <QVariant>

#include "common/outcome.h"
#include "exchange/engine/transfer_import_versions.h"

namespace crv {

class PlanReads;
class TMAdoConnection;

struct PlannedDocument {
  enum Action {
    New,       // written: under the id kept for it, else a new one
    Replace,   // replaces the version here, under its id
    Same,      // here as the package has it: its rows are not written again
    Older,     // a newer version of it is here: left out, named
    Deleted,   // deleted by the sender in a package imported since: left out, named
    Closed,    // of a consolidated VAT period: left out
    Refused,   // refused by the document rule: left out, named
    Conflict,  // changed here since it was last sent (or deleted here): held beside it, listed
    Pair,      // one side of a linked purchase and self-invoice brought alone: held, applied at the end
               // only when the pair stays whole
  };
  qint64 theirs = 0;
  bool vat = false;  // a VAT document; else a journal entry alone
  Action action = New;
  qint64 here = 0;         // the document here (0: a new id is drawn)
  bool mapped = false;     // the company's map holds the sender's id (not only the package's origins)
  bool own = false;        // one of this company's own documents, named by the package's origins
  bool wasHere = false;    // here is in the company as the import begins
  RowVersion stored;       // the mapping's version as stored
  RowVersion version;      // what the mapping holds once the document is through
  QString vardat;          // the package's change stamp
  QString base;            // the version of this company's document the sender had received (origins)
  QString why;             // Conflict, Pair: why it is held
  qint64 ownNotHere = 0;   // named as this site's document of that id, which is not here: it comes as new
  qint64 pairWith = 0;     // Pair: the other side here
  // The package's version does not reach the company.
  bool LeftOut() const { return action == Older || action == Deleted || action == Closed || action == Refused ||
                                action == Conflict || action == Pair; }
  // The company's version goes.
  bool ReplacesHere() const { return action == Replace; }
};

// A deletion the package carries: the document it names here.
struct PlannedDeletion {
  qint64 theirs = 0;
  qint64 here = 0;      // 0: none here
  bool own = false;     // this company's own, named by the package's origins
  bool later = false;   // the copy here came in a later package: it stays
  QString base;         // the version of this company's document the sender had received
};

class TransferPlan {
 public:
  // The plan of the package at transfer (named discName, received from
  // the sender its INFO row names) for this company, receiverSite being
  // this installation's site.
  Outcome Build(TMAdoConnection& company, TMAdoConnection& transfer, const QString& discName,
                const QString& receiverSite);
  // The documents the rule refuses (the sender's ids, each with its fault).
  void Refuse(const QMap<qint64, QString>& refused);
  // Whether the company changed since the plan was built (another
  // connection committed): the import then builds it again.
  bool Stale(TMAdoConnection& company) const;

  bool Built() const { return built_; }
  const QString& Sender() const { return sender_; }
  const SenderVersions& Versions() const { return versions_; }
  // The documents, in the import's order: the VAT documents, then the
  // journal entries alone, each by registration date and id; a document
  // that simply comes as new is not listed (a package of new documents
  // keeps no plan the size of itself).
  const QList<PlannedDocument>& Documents() const { return documents_; }
  // The document's plan; nullptr when it simply comes as new.
  const PlannedDocument* Find(qint64 theirs) const;
  // The document's plan, a document that simply comes as new included
  // (its change stamp vardat).
  PlannedDocument Of(qint64 theirs, bool vat, const QVariant& vardat) const;
  const QList<PlannedDeletion>& Deletions() const { return deletions_; }
  // The package's ids of this company's own documents (transfer_origins.h).
  const QHash<qint64, qint64>& OwnDocuments() const { return own_; }
  const QHash<qint64, QString>& Bases() const { return bases_; }
  const QMap<qint64, QString>& RefusedFaults() const { return refused_; }

 private:
  Outcome PlanHeaders(PlanReads& read, TMAdoConnection& transfer, bool vat);
  PlannedDocument PlanHeader(PlanReads& read, bool vat, qint64 theirs, const QVariant& vardat, const QDate& date,
                             int senderMark) const;
  bool HeldAgainstOwnDeletion(PlanReads& read, const QVariant& vardat, qint64 here, PlannedDocument* d) const;
  void HoldPairsApart(PlanReads& read);
  Outcome PlanDeletions(PlanReads& read, TMAdoConnection& transfer);

  bool built_ = false;
  QString sender_;
  SenderVersions versions_;
  QList<PlannedDocument> documents_;
  QHash<qint64, int> index_;
  QList<PlannedDeletion> deletions_;
  QHash<qint64, qint64> own_;
  QHash<qint64, QString> bases_;
  QMap<qint64, QString> refused_;
  qint64 seen_ = -1;
};

}  // namespace crv
