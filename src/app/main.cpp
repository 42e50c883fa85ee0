#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("crvwin");
  QMessageBox::critical(nullptr, " Attenzione", "Non esiste il file [QV-Global.mdb]");
  return 1;
}
