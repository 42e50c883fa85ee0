#pragma once
#include <QString>

namespace crv {

class TMEditStr;

// The default code test of a linked edit: true when the link's table holds
// the code (preceded by the values of the constant-key edits, each followed
// by "-") under the link's key, within its subselect condition. The columns
// of FieldDes fill SyncField1..6 and the first of them is the description
// (linkDes). A code not found clears them, and in the window's edit modes
// empties the edit when the code is the one it holds.
bool LookupLinkCode(TMEditStr* edit, const QString& code, QString* linkDes = nullptr);

// The default list of a linked edit: the link's list positioned on the code,
// filtered by the link's subselect condition; true when a row was chosen
// (code is then its key).
bool SelectLinkCode(TMEditStr* edit, QString& code);

// The key a link tests: the constant keys' values, each + "-", then code.
QString LinkKeyWithConstants(const TMEditStr* edit, const QString& code);

}  // namespace crv
