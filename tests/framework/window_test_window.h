/*
 * Gives tests a window that runs the record cycle without a table behind it. Open brings it to its
 * first display; from then on the hooks record each call for the test to compare. The transaction
 * hooks still run the base class, while writing, reading and locking are answered here alone.
 */
#pragma once
// A small window on the base class, with two bound edits and one unbound,
// whose table hooks only count what the record cycle asks of them.
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "framework/medit_str.h"
#include "form_fixture.h"
#include "framework/window_base.h"

namespace crv::testing {

class CountingWindow : public TBaseform {
 public:
  explicit CountingWindow(TWindowKind kind = WK_Other) {
    WindowKind = kind;
    auto* box = new QVBoxLayout(LayoutArea());
    COD = new TMEditStr(LayoutArea(), Config);
    COD->setObjectName("COD");
    DES = new TMEditStr(LayoutArea(), Config);
    DES->setObjectName("DES");
    CLK_DES = new TMEditStr(LayoutArea(), Config);
    CLK_DES->setObjectName("CLK_DES");
    box->addWidget(COD);
    box->addWidget(DES);
    box->addWidget(CLK_DES);
    box->addStretch(1);
    Config->FocusNEW = COD;
    Config->FocusVAR = DES;
    resize(600, 400);
  }

  // The form is prepared before it is shown, and the first display waits for activation. That
  // display runs even if activation times out; only the result tells.
  bool Open() {
    PrepareForm();
    show();
    activateWindow();
    const bool active = QTest::qWaitForWindowActive(this);
    DoInitDisplay();
    return active;
  }

  bool TransInit() override {
    ++transInits;
    return TBaseform::TransInit();
  }
  bool TransAbort() override {
    ++transAborts;
    return TBaseform::TransAbort();
  }
  bool TransCommit() override {
    ++transCommits;
    return TBaseform::TransCommit();
  }
  // Attempts are counted, so a write refused through writeOk = false still raises the count.
  bool WriteRecord() override {
    ++writes;
    return writeOk;
  }
  bool ReadRecord() override {
    ++reads;
    return true;
  }
  // Every lock is granted; the modes are kept in call order.
  bool LockRecord(TRecordLock mode) override {
    locks << mode;
    return true;
  }

  TMEditStr* COD;
  TMEditStr* DES;
  TMEditStr* CLK_DES;
  int transInits = 0, transAborts = 0, transCommits = 0, writes = 0, reads = 0;
  bool writeOk = true;
  QList<int> locks;
};

}  // namespace crv::testing
