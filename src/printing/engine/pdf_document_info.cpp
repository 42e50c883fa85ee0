/*
 * Stamps descriptive data and viewer settings onto a PDF that already exists, using qpdf.
 * OfficialPrintInfo composes the values from the caller's data, and SetPdfDocumentInfo edits the
 * trailer's information dictionary and the document root in memory. The result goes to a temporary
 * file beside the original, which a rename then puts in its place, so the path holds either the
 * old document or the complete new one.
 */
#include "printing/engine/pdf_document_info.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace crv {
namespace {

// qpdf expects UTF-8 here, which toStdString delivers, and picks a PDF text encoding that can hold
// accented letters.
QPDFObjectHandle Text(const QString& text) { return QPDFObjectHandle::newUnicodeString(text.toStdString()); }

// A PDF date: D:YYYYMMDDHHmmSS with the offset from UTC.
QPDFObjectHandle PdfDate(const QDateTime& stamp) {
  // Seconds to minutes: 3600 becomes 60 and is written +01'00', while -12600 becomes -210 and is
  // written -03'30'. The sign is chosen separately because the hours and minutes are taken from
  // the absolute value.
  const int offset = stamp.offsetFromUtc() / 60;
  const QString zone = offset == 0 ? QStringLiteral("Z")
                                   : QStringLiteral("%1%2'%3'")
                                         .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                         .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                                         .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
  return QPDFObjectHandle::newString(
      (QStringLiteral("D:") + stamp.toString(QStringLiteral("yyyyMMddHHmmss")) + zone).toStdString());
}

}  // namespace

// The time comes from the caller; no clock is read here. The subject starts with a blank, which is
// part of the value.
PdfDocumentInfo OfficialPrintInfo(const QString& title, const QString& operatorName, const QString& taxCode,
                                  const QString& companyName, const QDateTime& now) {
  PdfDocumentInfo info;
  info.title = title;
  info.author = operatorName;
  info.subject = QStringLiteral(" Stampa: ") + title;
  info.keywords = taxCode + QLatin1Char(',') + companyName + QLatin1Char(',') + title;
  info.stamp = now;
  return info;
}

Outcome SetPdfDocumentInfo(const QString& path, const PdfDocumentInfo& info) {
  const QString failure = QStringLiteral("Impossibile aggiornare le informazioni del documento ") + path;
  const QString temporary = path + QStringLiteral(".tmp");
  try {
    QPDF pdf;
    // Throws when the file cannot be read as a PDF; the handler below turns that into a failure
    // carrying qpdf's own message.
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle documentInfo = trailer.getKey("/Info");
    // A PDF without document information has no dictionary here. The new one is made an indirect
    // object because the PDF format requires the trailer to refer to it that way.
    if (!documentInfo.isDictionary()) {
      documentInfo = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", documentInfo);
    }
    // Replaces the keys named here one by one; other entries of an existing dictionary stay.
    documentInfo.replaceKey("/Title", Text(info.title));
    documentInfo.replaceKey("/Author", Text(info.author));
    documentInfo.replaceKey("/Creator", Text(info.author));
    documentInfo.replaceKey("/Producer", Text(info.author));
    documentInfo.replaceKey("/Subject", Text(info.subject));
    documentInfo.replaceKey("/Keywords", Text(info.keywords));
    documentInfo.replaceKey("/CreationDate", PdfDate(info.stamp));
    documentInfo.replaceKey("/ModDate", PdfDate(info.stamp));

    QPDFObjectHandle root = pdf.getRoot();
    // Without this key the viewer falls back to its own default layout.
    root.removeKey("/PageLayout");
    root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseNone"));
    QPDFObjectHandle viewer = QPDFObjectHandle::newDictionary();
    viewer.replaceKey("/HideToolbar", QPDFObjectHandle::newBool(false));
    viewer.replaceKey("/HideMenubar", QPDFObjectHandle::newBool(false));
    viewer.replaceKey("/FitWindow", QPDFObjectHandle::newBool(false));
    viewer.replaceKey("/CenterWindow", QPDFObjectHandle::newBool(false));
    viewer.replaceKey("/DisplayDocTitle", QPDFObjectHandle::newBool(true));
    // The dictionary is replaced whole, so viewer preferences the document had before are dropped.
    root.replaceKey("/ViewerPreferences", viewer);

    // qpdf reads objects from the source file while it writes, so the output must go to another
    // name than path.
    QPDFWriter writer(pdf, QFile::encodeName(temporary).constData());
    writer.setCompressStreams(true);
    // Packs objects into compressed object streams, a PDF 1.5 feature, so the written file is at
    // least that version even if its source was older.
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
  } catch (const std::exception& e) {
    QFile::remove(temporary);
    return Outcome::Failure(failure + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
  }
  // rename() replaces the old file in one step.
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
    // The rename failed, so path still holds the old document; only the copy has to go.
    QFile::remove(temporary);
    return Outcome::Failure(failure);
  }
  return Outcome::Success();
}

}  // namespace crv
