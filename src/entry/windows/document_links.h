#pragma once
#include <QPointer>
#include <QString>

#include "data/row_as_seen.h"
#include "entry/engine/goods_document.h"

namespace crv {

class TBaseform;

// What one window hands another it opens to register a document for it.
// The opener owns the link and hands it over (TBaseform::
// OpenArchiveHandingOver); the opened window fills in the answer and gives
// the link up once its document is saved or given up, so no other window
// and no later document sees it.

// The self-invoice a purchase asks of the issued-invoices window: the
// self-invoice causal and section and the purchase, as its window saw it
// when it asked (the self-invoice is saved and linked to it together,
// SaveSelfInvoice); the answer is the saved self-invoice.
struct SelfInvoiceLink {
  QString CODCAU;
  QString NRSEZ;
  qint64 purchaseIddoc = 0;
  RowAsSeen purchaseSeen;
  qint64 IDDOC = 0;  // the self-invoice saved, 0 while none is
};

// The goods document the goods-movement window asks the purchase or the
// issued-invoices window to register, change or delete as an invoice; the
// answer is whether the save or the deletion went through and the
// invoice's IDDOC, with its date and causal in the goods document.
struct GoodsInvoiceLink {
  TGoodsDocument goods;
  bool success = false;
  qint64 IDDOC = 0;
};

// The opener's side of a hand-over: HandTo gives the link to the opened
// window (when it is a Window) and the link is taken back when this goes,
// however the opener's call ends, so the window never keeps a link that
// no longer exists.
template <class Window, class Link>
class HandedLink {
 public:
  explicit HandedLink(Link* Window::*slot) : slot_(slot) {}
  ~HandedLink() {
    if (window_) window_.data()->*slot_ = nullptr;
  }
  HandedLink(const HandedLink&) = delete;
  HandedLink& operator=(const HandedLink&) = delete;

  void HandTo(TBaseform& opened, Link* link) {
    window_ = qobject_cast<Window*>(&opened);
    if (window_) window_.data()->*slot_ = link;
  }

 private:
  Link* Window::*slot_;
  QPointer<Window> window_;
};

}  // namespace crv
