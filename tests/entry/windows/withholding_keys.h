#pragma once
// The withholding dialog of a document window reached as an operator
// reaches it: Enter on the open-item reference.
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "../../framework/lists/modal_helper.h"
#include "../../ledger/windows/register_window_fixture.h"
#include "entry/windows/vat_document_window.h"
#include "entry/windows/withholding_dialog.h"
#include "framework/medit_str.h"

namespace crv::testing {

// Enter on the open-item reference (the due dates of a document being
// added computed first): steps run in the withholding dialog that shows,
// and the keyboard is back on the window once it closes.
inline void ThroughOpenItemReference(TWinVatDocument& w, const std::function<void(TWinDlgCompter&)>& steps) {
  ASSERT_NE(dynamic_cast<TWinDlgCompter*>(w.SideDialogs.Get(SideDialogSlot::Withholding)), nullptr);
  FocusOn(w.NRPART);
  bool shown = false;
  test::WhenModal<TWinDlgCompter>([&](TWinDlgCompter* d) {
    shown = true;
    steps(*d);
    if (d->ModalResult() == mrNone) d->SetModalResult(mrCancel);
  });
  Press(w.NRPART, Qt::Key_Return);
  ASSERT_TRUE(shown);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

}  // namespace crv::testing
