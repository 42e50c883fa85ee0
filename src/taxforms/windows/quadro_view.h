#pragma once
#include <QPointer>
#include <QScrollArea>

#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "taxforms/engine/field_input.h"
#include "taxforms/engine/quadro_screen.h"

namespace crv {

class TPCodeLabelSez;
class TPCodeQuadro;

// The window side of a quadro: a scroll box (background RGB 0/64/128) that
// shows one engine quadro through its section label and lays a real editor
// exactly over the current field. Its three editors (text, number, date)
// are bound to the host window's controller with key capture; leaving one
// hands the value and the key that ended the input to the quadro's field
// exit, and applies what it answers.
class TPCodeQuadroView : public QScrollArea, public TQuadroScreen {
  Q_OBJECT
 public:
  TPCodeQuadroView(TPCodeQuadro& quadro, TRuzevConf* conf, QWidget* parent = nullptr);
  ~TPCodeQuadroView() override;

  TPCodeQuadro& Quadro() const { return quadro_; }
  TPCodeLabelSez* Label() const { return label_; }
  TMEditStr* TextEditor() const { return text_; }
  TMEditNum* NumberEditor() const { return number_; }
  TMEditDate* DateEditor() const { return date_; }
  // The editor shown over the current field; none when no field is current.
  TMEdit* CurrentEditor() const { return current_; }
  // Measures the label's character cell and gives it to the quadro.
  void MeasureCharacterCell() override;
  // The window's controller its editors are bound to.
  TRuzevConf* Conf() const { return conf_; }
  // Binds the controller's field exits to this view's editors again (a view
  // shown over this one took them while it was up).
  void BindToConf();

  // TQuadroScreen
  void ShowEditor(const TEditorSetup& setup) override;
  void HideEditor() override;
  void SetEditorValue(const QString& text, double number) override;
  void HoldRepaint(bool held) override;
  void RepaintLabel() override;
  void RepaintItem(int item) override;
  int ScrollPosition() const override;
  void SetScrollPosition(int pixels) override;
  int ScrollRange() const override;
  int ViewHeight() const override;
  void StoreOriginalValues() override;

  static TInputKey KeyOf(const TKeyFlags& flags);

 private:
  void FieldLeft(QObject* editor);

  TPCodeQuadro& quadro_;
  QPointer<TRuzevConf> conf_;
  TPCodeLabelSez* label_ = nullptr;
  QPointer<TMEditStr> text_;
  QPointer<TMEditNum> number_;
  QPointer<TMEditDate> date_;
  QPointer<TMEdit> current_;
};

}  // namespace crv
