// The import's reads and writes of what the sender's codes and ids stand
// for here (document_map.h), with the decisions of this run.
#include "books/company_context.h"
#include "data/generator_ids.h"
#include "exchange/engine/import_run.h"

namespace crv {

StoredMapping ImportRun::LookupCodeMap(const QString& map, const QString& code) {
  StoredMapping m;
  (void)ReadMapping(Db(), sender, map, code, &m);
  return m;
}

// A document's or a wizard's id (a document of this company the sender
// received from it included: transfer_origins.h); the document read last
// is kept, as its rows ask for it in turn.
StoredMapping ImportRun::LookupIdMap(const QString& map, qint64 id) {
  const bool document = map == QLatin1String("IDDOC");
  if (document && lastDocumentMap && lastDocumentMap->first == id) return lastDocumentMap->second;
  StoredMapping m;
  (void)(document ? LookupDocumentMapping(Db(), sender, ownDocuments, id, &m) : ReadMapping(Db(), sender, map, id, &m));
  if (document) lastDocumentMap.emplace(id, m);
  return m;
}

// The version a register row's mapping to dest holds after this package:
// an older package's neither lowers it nor moves it on.
RowVersion ImportRun::CodeVersion(const QString& map, const QString& code, const TransferRow& row, const QString& dest) {
  const StoredMapping m = LookupCodeMap(map, code);
  const bool same = m.found && TrimmedText(m.dest) == dest;
  return versions.Kept(row.Value(QStringLiteral("VARDAT")), m.version, same);
}

// Inserts or updates a mapping; an unchanged mapping is not written.
Outcome ImportRun::StoreMap(const QString& map, const QVariant& orig, bool notImport, const RowVersion& version,
                            const QVariant& dest, bool awaited) {
  if (map == QLatin1String("IDDOC")) lastDocumentMap.reset();
  bool changed = false;
  if (Outcome r = StoreMapping(Db(), {sender, map, orig, dest, version, notImport, awaited}, &changed); !r) return r;
  if (changed) report->written[map == QLatin1String("IDDOC") || map == QLatin1String("IDWIZ")
                                   ? QStringLiteral("IMP_IDDOC")
                                   : QStringLiteral("IMP_CODICI")] += 1;
  return Outcome::Success();
}

Outcome ImportRun::StoreCodeMap(const QString& map, const QString& code, const RowVersion& version,
                                const QString& dest) {
  return StoreMap(map, code, false, version, dest);
}

Outcome ImportRun::StoreIdMap(const QString& map, qint64 id, bool notImport, const RowVersion& version, qint64 dest) {
  return StoreMap(map, id, notImport, version, dest);
}

// A link (a payment line's instalment, a self-invoice, a paid invoice) to a
// document of the sender that has not arrived here (a later package, or
// one sent before this one but not imported yet, brings it): an id of this
// company is kept for it and the link written with it, so that the
// document takes that id when it arrives and the payments received before
// it settle it then (ReceivedOpenItems). No version is held: any copy of
// the document is imported.
Outcome ImportRun::AwaitDocument(qint64 id, qint64* dest) {
  *dest = NewGeneratorId(Db(), QStringLiteral("IDDOC"));
  if (*dest == 0) return Outcome::Failure(QStringLiteral("IDDOC %1: nuovo identificativo non disponibile").arg(id));
  awaitedThisRun.insert(id);
  return StoreMap(QStringLiteral("IDDOC"), id, false, RowVersion{}, *dest, true);
}

// The company code for a sender's code: this run's decision, else the
// stored mapping; empty when there is none.
QString ImportRun::MappedCode(const QString& map, const QString& code) {
  const auto reg = codes.constFind(map);
  if (reg != codes.constEnd()) {
    const auto it = reg->constFind(code);
    if (it != reg->constEnd()) return it->dest;
  }
  return TrimmedText(LookupCodeMap(map, code).dest);
}

}  // namespace crv
