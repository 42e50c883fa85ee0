#pragma once

class QString;

namespace crv {

class TDataSet;

// The column captions of a transfer's VAT-document and journal lists, the
// same in the export window and in the consultation of stored transfers.
QString TransferListCaption(const QString& column);

// Gives every field of data that has a caption above its caption, and the
// document total its amount format.
void CaptionTransferList(TDataSet& data);

}  // namespace crv
