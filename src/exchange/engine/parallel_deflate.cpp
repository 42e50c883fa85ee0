/*
 * Turns a file into one raw deflate stream while several blocks are compressed at once. After
 * Open, Read copies from its current block; when that is used up it has Launch top up the queue of
 * asynchronous compressions, then waits for the oldest one, so blocks come out in file order
 * whichever finishes first. A failure makes Read return -1 until the next Open.
 */
#include "exchange/engine/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace crv {

namespace {

constexpr qint64 kBlockBytes = 1 << 20;
constexpr qsizetype kWindowBytes = 32 * 1024;

// One block of the stream: a sync flush ends it on a byte boundary, the
// last one ends the stream. Empty when zlib fails.
QByteArray CompressBlock(const QByteArray& in, const QByteArray& dictionary, bool last) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  struct End {
    z_stream* z;
    ~End() { deflateEnd(z); }
  } end{&z};
  // Matches may reach back into the previous block, so the dictionary has to be the bytes that
  // directly precede this one in the file.
  if (!dictionary.isEmpty() &&
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.constData()), uInt(dictionary.size())) != Z_OK)
    return {};
  QByteArray out(qsizetype(deflateBound(&z, uLong(in.size())) + 64), Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  z.avail_in = uInt(in.size());
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
    z.avail_out = uInt(out.size() - qsizetype(z.total_out));
    const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (r == Z_STREAM_ERROR) return {};
    // A sync flush is complete only when the input is used up and output space remains. A full
    // buffer may leave bytes pending, so it is doubled and the call repeated.
    if (last ? r == Z_STREAM_END : (z.avail_in == 0 && z.avail_out > 0)) break;
    if (z.avail_out == 0) out.resize(out.size() * 2);
  }
  out.resize(qsizetype(z.total_out));
  return out;
}

}  // namespace

ParallelDeflate::ParallelDeflate(const QString& path, int threads) : file_(path), threads_(std::max(1, threads)) {}

ParallelDeflate::~ParallelDeflate() { Drop(); }

void ParallelDeflate::Drop() {
  for (Block& b : pending_) b.compressed.wait();
  pending_.clear();
}

bool ParallelDeflate::Open() {
  Drop();
  file_.close();
  read_ = consumed_ = 0;
  window_.clear();
  current_.clear();
  at_ = 0;
  finished_ = failed_ = false;
  if (!file_.open(QIODevice::ReadOnly)) return false;
  size_ = file_.size();
  return true;
}

void ParallelDeflate::Launch() {
  while (!finished_ && qsizetype(pending_.size()) < 2 * threads_) {
    QByteArray in = file_.read(std::min(kBlockBytes, size_ - read_));
    if (in.size() < std::min(kBlockBytes, size_ - read_) || file_.error() != QFileDevice::NoError) {
      failed_ = true;
      return;
    }
    read_ += in.size();
    // An empty file still gets one block, marked last because 0 >= 0, so its stream is properly
    // ended. A file of 2.5 MiB gives blocks of 1, 1 and 0.5 MiB, the third marked last.
    finished_ = read_ >= size_;
    const bool last = finished_;
    const QByteArray dictionary = window_;
    window_ = (dictionary + in).right(kWindowBytes);
    pending_.push_back(Block{in.size(), std::async(std::launch::async, [in, dictionary, last] {
                                          return CompressBlock(in, dictionary, last);
                                        })});
  }
}

qint64 ParallelDeflate::Read(char* to, qint64 size) {
  while (at_ >= current_.size()) {
    if (failed_) return -1;
    Launch();
    if (failed_) return -1;
    if (pending_.empty()) return 0;
    current_ = pending_.front().compressed.get();
    consumed_ += pending_.front().bytes;
    pending_.pop_front();
    at_ = 0;
    if (current_.isEmpty()) {
      failed_ = true;
      return -1;
    }
  }
  // Stops at the end of the current block, so a count below size does not mean the stream has
  // ended.
  const qint64 n = std::min<qint64>(size, current_.size() - at_);
  std::memcpy(to, current_.constData() + at_, size_t(n));
  at_ += n;
  return n;
}

}  // namespace crv
