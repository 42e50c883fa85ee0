#pragma once
#include <QString>

namespace crv {

class CompanyContext;

// Told to the operator as a document that went out by a transfer is about
// to be deleted: the receiver will be sent the deletion.
inline const QString kSentDeletionNotice = QStringLiteral(
    "Movimento già trasferito: la cancellazione sarà inviata con il prossimo trasferimento.");

// Before a deletion starts (no transaction open): the notice above when
// the document went out (DocumentWentOut). False, the reason shown, when
// that cannot be read: the deletion is then not started.
bool TellWhenDocumentWentOut(CompanyContext& company, qint64 iddoc);

}  // namespace crv
