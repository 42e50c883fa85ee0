#include "shell/mainform/main_form_services.h"

#include <QVariant>

#include "framework/lists/list_pickers.h"

namespace crv {

MainFormServices& MainServices() {
  static MainFormServices services = [] {
    MainFormServices s;
    s.OpenDockedList = [](const QString& list, const QString& section, QWidget* dock) {
      return OpenList(list, section, dock, QVariant(QString()), QString());
    };
    return s;
  }();
  return services;
}

}  // namespace crv
