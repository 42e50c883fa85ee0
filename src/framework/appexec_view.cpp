/*
 * Shows files to the operator, either in a built-in read-only viewer for old Write documents or
 * through the system's own opener. ViewTextFile chooses between the two from the path alone. For
 * the viewer, LoadFile reads the bytes and WriteDocumentText strips the header and decodes the
 * rest. Whatever goes to the system passes through CurrentLauncher, as a URL.
 */
#include "framework/appexec_view.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/form_placement.h"
#include "common/appexec_launcher.h"
#include "framework/operator_boxes.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace crv {

namespace {

// Reads the lowest byte first: 80 01 00 00 in hexadecimal gives 0x180, or 384. The caller must
// make sure that at + 3 lies inside b; WriteDocumentText does so by asking for 128 bytes first.
quint32 LittleEndian32(const QByteArray& b, int at) {
  return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
         quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

bool IsAddress(const QString& path) {
  // "http:", "mailto:"... ; a one-letter scheme would be a drive.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  return scheme.match(path).hasMatch();
}

}  // namespace

QString WriteDocumentText(const QByteArray& bytes) {
  QByteArray text = bytes;
  // The size is tested before any byte is read, so short or empty content never reaches the header
  // fields and is decoded whole.
  const bool write = bytes.size() >= 128 && quint8(bytes[1]) == 0xBE &&
                     (quint8(bytes[0]) == 0x31 || quint8(bytes[0]) == 0x32);
  if (write) {
    const quint32 end = LittleEndian32(bytes, 14);
    // The end counts from the start of the file, so it is held between 128 and the file's size. In
    // a file of 1000 bytes an end of 384 takes the 256 bytes from 128 to 383; an end of 0 gives an
    // empty text, and one of 5000 stops at the last byte.
    const int stop = int(qMin<quint32>(qMax<quint32>(end, 128), quint32(bytes.size())));
    text = bytes.mid(128, stop - 128);
  }
  QString decoded = DecodeText(text);
  // Line ends are joined before the loop below, which would otherwise turn each carriage return
  // into a space at the end of its line.
  decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  for (QChar& c : decoded)
    if (c.unicode() < 32 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) c = QLatin1Char(' ');
  return decoded;
}

bool ViewTextFile(const QString& path) {
  if (path.isEmpty()) return false;
  if (path.contains(QLatin1String(".WRI"), Qt::CaseInsensitive)) {
    TWinFormVisWri viewer;
    viewer.ShowFile(path);
    return false;
  }
  // Parsed as a URL, "C:\a.txt" would take the drive letter for its scheme, so whatever IsAddress
  // refuses goes through fromLocalFile.
  const QUrl url = IsAddress(path) ? QUrl(path) : QUrl::fromLocalFile(NativePath(path));
  return CurrentLauncher().OpenWithSystem(url);
}

void ShowWrittenFile(const QString& path) {
  if (path.isEmpty()) return;
  // Where the file is goes on screen at once, whatever the viewer does: the
  // system's opener may show it, say seconds later that nothing could (a
  // box the operator no longer waits for) or never say at all.
  CurrentLauncher().OpenWithSystemThen(QUrl::fromLocalFile(NativePath(path)), nullptr);
  ShowErrorBox(QStringLiteral("Il file è stato salvato in:\r") + QDir::toNativeSeparators(path), 1);
}

TWinFormVisWri::TWinFormVisWri(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WinFormVisWri"));
  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("PanelTop"));
  LAB_TITLE = new QLabel(top);
  LAB_TITLE->setObjectName(QStringLiteral("LAB_TITLE"));
  BSTAMPA = new QPushButton(QStringLiteral("stampa"), top);
  BSTAMPA->setObjectName(QStringLiteral("BSTAMPA"));
  BSTAMPA->setToolTip(QStringLiteral("Stampa"));
  BCANCEL = new QPushButton(QStringLiteral("Esci"), top);
  BCANCEL->setObjectName(QStringLiteral("BCANCEL"));
  BCANCEL->setToolTip(QStringLiteral("Esci"));
  auto* topLayout = new QHBoxLayout(top);
  topLayout->addWidget(LAB_TITLE, 1);
  topLayout->addWidget(BSTAMPA);
  topLayout->addWidget(BCANCEL);

  AdvMemo = new QPlainTextEdit(this);
  AdvMemo->setObjectName(QStringLiteral("AdvMemo"));
  AdvMemo->setReadOnly(true);
  AdvMemo->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(top);
  layout->addWidget(AdvMemo, 1);

  connect(BSTAMPA, &QPushButton::clicked, this, &TWinFormVisWri::BSTAMPAClick);
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  PlaceFormOnMonitor(this, 800, 1.0);
}

void TWinFormVisWri::LoadFile(const QString& path) {
  LAB_TITLE->setText(path);
  QFile file(ResolvePath(NativePath(path)));
  // A file that cannot be opened empties the memo, so no text from an earlier load stays under the
  // new title.
  AdvMemo->setPlainText(file.open(QIODevice::ReadOnly) ? WriteDocumentText(file.readAll()) : QString());
}

void TWinFormVisWri::ShowFile(const QString& path) {
  LoadFile(path);
  exec();
}

void TWinFormVisWri::BSTAMPAClick() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  // Prints the text held by the memo, already decoded and without the header, using the settings
  // the dialog left in printer.
  if (dialog.exec() == QDialog::Accepted) AdvMemo->print(&printer);
}

}  // namespace crv
