#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <deque>
#include <future>

namespace crv {

// The raw deflate stream of a file (no zlib wrapper, as a ZIP entry holds
// it), compressed by several threads at once: the packing of a large
// transfer is the longest step of its export. The file is cut into
// blocks, each compressed at the default level with the 32 KiB before it
// as its dictionary and ended on a byte boundary, the last one ending the
// stream: any inflater reads it as one stream, a few bytes a block larger
// than one deflater's. At most two blocks a thread are held at once.
class ParallelDeflate {
 public:
  ParallelDeflate(const QString& path, int threads);
  ~ParallelDeflate();
  ParallelDeflate(const ParallelDeflate&) = delete;
  ParallelDeflate& operator=(const ParallelDeflate&) = delete;

  // From the start of the file again; false when it cannot be read.
  bool Open();
  // Up to size bytes of the stream into to: how many, 0 at its end, -1
  // when the file could not be read or compressed.
  qint64 Read(char* to, qint64 size);
  // Bytes of the file whose compression is handed out whole.
  qint64 Consumed() const { return consumed_; }

 private:
  void Launch();
  void Drop();

  QFile file_;
  const int threads_;
  qint64 size_ = 0, read_ = 0, consumed_ = 0;
  QByteArray window_;  // the last 32 KiB read: the next block's dictionary
  struct Block {
    qint64 bytes;
    std::future<QByteArray> compressed;  // empty on failure
  };
  std::deque<Block> pending_;
  QByteArray current_;
  qsizetype at_ = 0;
  bool finished_ = false, failed_ = false;
};

}  // namespace crv
