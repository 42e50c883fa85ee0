#pragma once
#include <QString>

class QWidget;

namespace crv {

// Sends a checked package where the operator says in the destination
// dialog: the diskette, a folder or an e-mail. A failed copy tells that the
// transfer can be sent again from the consultation. True when sent.
bool SendTrasfFile(const QString& package, const QString& operatorFolder, QWidget* parent);

}  // namespace crv
