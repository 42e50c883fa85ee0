// A file over the fences, for the test that the fence check catches it.
#include <QLabel>
#include <QtWidgets/QWidget>
#include "framework/form_rows.h"
