/*
 * Builds new PDF files out of the pages of existing ones, counts pages and copies files, with each
 * output prepared under a part name beside its target. Merging and extracting share WritePages and
 * differ in the function that picks the pages of a source. The order there matters: gather the
 * pages, write the part file, add the document information to it, and rename it last, so that the
 * target is not touched by a step that can still fail. qpdf reports errors by exceptions, which
 * are turned into an Outcome or a -1 here.
 */
#include "printing/engine/pdf_toolkit.h"
#include "platform/closed_files.h"

#include <QFile>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace crv {
namespace {

// Staying in the target's own folder keeps the rename within one file system, where it can replace
// the file in one step.
QString PartName(const QString& target) { return target + QStringLiteral(".part"); }

// Puts the finished part file in the target's place in one step.
Outcome ReplaceWithPart(const QString& part, const QString& target, const QString& failure) {
  // std::rename replaces an existing target on POSIX systems, whereas QFile::rename would refuse
  // to.
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
    QFile::remove(part);
    return Outcome::Failure(failure);
  }
  return Outcome::Success();
}

// Writes the chosen pages of the sources into target with the information.
// pick answers the 0-based pages to take from a source with its page count;
// a page out of range is a failure.
Outcome WritePages(const QStringList& sources, const QString& target, const PdfDocumentInfo& info,
                   const std::function<std::vector<int>(int)>& pick, const std::function<void()>& step) {
  const QString failure = QStringLiteral("Impossibile creare il file ") + target;
  const QString part = PartName(target);
  try {
    // Declared before out, so it is also destroyed after it.
    std::vector<std::unique_ptr<QPDF>> inputs;  // the pages copied stay owned by their sources until written
    QPDF out;
    out.emptyPDF();
    QPDFPageDocumentHelper outPages(out);
    for (const QString& source : sources) {
      auto input = std::make_unique<QPDF>();
      // Keeps qpdf from printing its warnings about slightly damaged input to the error output;
      // real errors still throw.
      input->setSuppressWarnings(true);
      input->processFile(QFile::encodeName(source).constData());
      std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*input).getAllPages();
      for (int index : pick(int(pages.size()))) {
        // The part file has not been opened yet at this point, so returning leaves nothing to
        // remove.
        if (index < 0 || index >= int(pages.size()))
          return Outcome::Failure(failure + QStringLiteral(": pagina inesistente"));
        // The false appends the page at the end, which keeps the order of the sources and of the
        // picked indexes.
        outPages.addPage(pages[size_t(index)], false);
      }
      inputs.push_back(std::move(input));
      // Counts sources gathered, not written: the last call comes before the output file is begun.
      // An empty function is skipped.
      if (step) step();
    }
    QPDFWriter writer(out, QFile::encodeName(part).constData());
    writer.setMinimumPDFVersion("1.4");
    writer.write();
  } catch (const std::exception& e) {
    QFile::remove(part);
    return Outcome::Failure(failure + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
  }
  // Works on the part file through a temporary copy of its own, so the target is still unchanged
  // if this fails.
  if (Outcome described = SetPdfDocumentInfo(part, info); !described) {
    QFile::remove(part);
    return described;
  }
  return ReplaceWithPart(part, target, failure);
}

}  // namespace

Outcome MergePdfFiles(const QStringList& files, const QString& target, const PdfDocumentInfo& info,
                      const std::function<void()>& step) {
  // Refused here because WritePages would otherwise go on to write a document without pages.
  if (files.isEmpty()) return Outcome::Failure(QStringLiteral("Nessun documento da raggruppare"));
  return WritePages(
      files, target, info,
      [](int count) {
        // Picks all pages in order: a count of 3 gives 0, 1, 2.
        std::vector<int> all(size_t(count), 0);
        for (int i = 0; i < count; ++i) all[size_t(i)] = i;
        return all;
      },
      step);
}

// The picker ignores the page count; WritePages checks the index, so a negative one or one past
// the end ends in a failure.
Outcome ExtractPdfPage(const QString& file, int pageIndex, const QString& target, const PdfDocumentInfo& info) {
  return WritePages({file}, target, info, [pageIndex](int) { return std::vector<int>{pageIndex}; }, {});
}

int PdfPageCount(const QString& file) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(file).constData());
    return int(QPDFPageDocumentHelper(pdf).getAllPages().size());
  } catch (const std::exception&) {
    return -1;
  }
}

Outcome CopyFileReplacing(const QString& source, const QString& target) {
  const QString failure = QStringLiteral("Impossibile copiare il file ") + source + QStringLiteral(" in ") + target;
  const QString part = PartName(target);
  // QFile::copy does not overwrite, so a part file left by an interrupted run would make the copy
  // fail.
  QFile::remove(part);
  if (!QFile::copy(source, part)) return Outcome::Failure(failure);
  // Done before the rename, so the target does not appear under its name with the source's rights
  // first.
  ShareWithGroup(part);  // the copy has the source's rights
  return ReplaceWithPart(part, target, failure);
}

}  // namespace crv
