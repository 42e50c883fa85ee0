#include "taxforms/windows/shown_quadro.h"

#include <QLayout>
#include <QPointer>
#include <QScrollBar>

#include "framework/medit.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/windows/quadro_view.h"

namespace crv {
namespace {

// The shown quadro's view in the place of the one under it: in its layout
// slot, or over its area when it has none.
class PlaceTaken {
 public:
  PlaceTaken(QWidget& under, QWidget& over) : under_(&under), over_(&over) {
    layout_ = under.parentWidget() ? under.parentWidget()->layout() : nullptr;
    QLayoutItem* left = layout_ ? layout_->replaceWidget(&under, &over) : nullptr;
    if (!left) {
      layout_ = nullptr;
      over.setGeometry(under.geometry());
    }
    delete left;
    under.hide();
    over.show();
    over.raise();
  }
  ~PlaceTaken() {
    if (layout_ && under_ && over_) delete layout_->replaceWidget(over_, under_);
    if (under_) under_->show();
  }
  PlaceTaken(const PlaceTaken&) = delete;
  PlaceTaken& operator=(const PlaceTaken&) = delete;

 private:
  QPointer<QWidget> under_, over_;
  QPointer<QLayout> layout_;
};

}  // namespace

bool ShowQuadroInPlaceOf(TPCodeQuadroView& under, TPCodeQuadro& shown, int record) {
  TPCodeQuadro& owner = under.Quadro();
  QuadroLabel* title = owner.LabelInfoQuadro();
  const QString ownTitle = title ? title->Text() : QString();
  bool result = false;
  {
    TPCodeQuadroView view(shown, under.Conf(), under.parentWidget());
    view.verticalScrollBar()->setSingleStep(under.verticalScrollBar()->singleStep());
    const PlaceTaken place(under, view);
    shown.SetLabelMessage(owner.LabelMessage());
    shown.SetLabelInfoQuadro(title);
    shown.onValidField = owner.onValidField;
    shown.OpenModel(record);  // until the operator closes it
    result = true;
    shown.onValidField = nullptr;
    shown.SetLabelInfoQuadro(nullptr);
    shown.SetLabelMessage(nullptr);
  }
  // The view under it takes the keys back where its operator left them.
  under.BindToConf();
  if (title) title->SetText(ownTitle);
  if (TMEdit* editor = under.CurrentEditor(); editor && editor->isVisible()) editor->setFocus();
  return result;
}

}  // namespace crv
