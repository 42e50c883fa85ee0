#pragma once
#include <QByteArray>

#include <random>

namespace crv::test {

// Damaged copies of a file, the way an office damages them: flipped bits,
// bytes changed to the file format's own punctuation or to long digit runs,
// pieces cut, repeated or moved, a cut end. The same seed gives the same
// copies, so a failure can be replayed.
class Mutator {
 public:
  explicit Mutator(unsigned seed) : rng_(seed) {}

  QByteArray Next(const QByteArray& intact) {
    QByteArray data = intact;
    const int steps = 1 + Pick(4);
    for (int i = 0; i < steps; ++i) MutateOnce(data);
    return data;
  }

 private:
  int Pick(int n) { return n <= 0 ? 0 : int(rng_() % unsigned(n)); }

  void MutateOnce(QByteArray& data) {
    static const char kPunctuation[] = "[]=,;:\"'\\/.#@&%!?\r\n\t 0123456789-+";
    const int size = int(data.size());
    switch (Pick(8)) {
      case 0:  // one bit
        if (size) data[Pick(size)] = char(data[Pick(size)] ^ (1 << Pick(8)));
        break;
      case 1:  // a byte of the format's punctuation
        if (size) data[Pick(size)] = kPunctuation[Pick(int(sizeof(kPunctuation)) - 1)];
        break;
      case 2:  // a long run of digits (sizes, decimals, counts)
        data.insert(Pick(size + 1), QByteArray(1 + Pick(12), char('0' + 1 + Pick(9))));
        break;
      case 3: {  // a piece cut out
        const int at = Pick(size + 1), len = Pick(qMin(64, size - at) + 1);
        data.remove(at, len);
        break;
      }
      case 4: {  // a piece repeated
        const int at = Pick(size + 1), len = Pick(qMin(128, size - at) + 1);
        data.insert(at, data.mid(at, len));
        break;
      }
      case 5:  // a cut end
        data.truncate(Pick(size + 1));
        break;
      case 6:  // a random byte
        if (size) data[Pick(size)] = char(rng_() & 0xFF);
        break;
      default: {  // a piece moved elsewhere
        const int at = Pick(size + 1), len = Pick(qMin(64, size - at) + 1);
        const QByteArray piece = data.mid(at, len);
        data.remove(at, len);
        data.insert(Pick(int(data.size()) + 1), piece);
        break;
      }
    }
  }

  std::mt19937 rng_;
};

}  // namespace crv::test
