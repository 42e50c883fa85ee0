#include "ledger/engine/left_documents.h"

#include <QStringList>

#include <algorithm>

#include "ledger/engine/document_edit.h"

namespace crv {

bool LeftByRefusal(const DocumentEdit& edit, LeftDocuments* left) {
  const Outcome refusal = edit.Refusal();
  if (refusal.Ok() || !IsRecordStateRefusal(refusal.kind())) return false;
  // Listed once, however many of its parts the run meant to change.
  if (!left || std::any_of(left->begin(), left->end(), [&](const LeftDocument& d) { return d.iddoc == edit.Iddoc(); }))
    return true;
  // A document without its header (rows left alone) is named by its id.
  left->push_back({edit.Iddoc(), edit.NamedRefusal(QStringLiteral("Rif. int. %1").arg(edit.Iddoc()))});
  return true;
}

Notices LeftDocumentsNotice(const LeftDocuments& left) {
  if (left.empty()) return {};
  QStringList lines{
      QStringLiteral("Documenti non modificati: stampati sul bollato / periodo consolidato (nr. %1)").arg(left.size())};
  // One line a document: its name and why, the refusal's own lines joined.
  for (const LeftDocument& d : left) lines << d.why.Message().replace(QLatin1Char('\r'), QStringLiteral(" - "));
  return {Notice(Notice::Warning, lines.join(QLatin1Char('\r')))};
}

}  // namespace crv
