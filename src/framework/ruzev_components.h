#pragma once
class QObject;

namespace crv {

// Whether a component is a data control that a window's controller
// registers: the data-entry controls (TMEdit and its descendants, TMMemo,
// TMCheckBox, TMRadioButton, TMComboBox, TMDBGrid) and frames (TFrame).
// False for anything else and for no component.
bool IsRuzevControl(const QObject* component);

}  // namespace crv
