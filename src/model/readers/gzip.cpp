/*
 * Unpacks gzip data held in memory, appending the result to a string. gunzip walks the members:
 * skipHeader finds where the deflate stream starts, one BitReader feeds that member's blocks, and
 * the trailer's checksum and length are compared with the bytes just written. Stored blocks are
 * copied, while the two Huffman kinds differ only in where their codes come from and share
 * inflateCodes. Faults are thrown as Corrupt and become a false result with a reason in gunzip, so
 * the block functions return only on success.
 */
#include "model/readers/gzip.h"

#include <array>
#include <cstddef>
#include <vector>

namespace zsolver_readers {
namespace {

// Thrown inside the decoder only; gunzip turns it into its reason.
struct Corrupt {
  const char* reason;
};

constexpr const char* kTruncated = "the compressed data ends early";

// Reads the stream's bits least significant first, as deflate packs them.
class BitReader {
 public:
  explicit BitReader(std::string_view bytes) : bytes_(bytes) {}

  unsigned bit() {
    if (bitCount_ == 0) {
      if (pos_ >= bytes_.size()) throw Corrupt{kTruncated};
      current_ = static_cast<unsigned char>(bytes_[pos_++]);
      bitCount_ = 8;
    }
    const unsigned b = current_ & 1u;
    current_ >>= 1;
    --bitCount_;
    return b;
  }
  // The first bit read becomes the lowest: bits 1, 1, 0 give 3. A count of 0 reads nothing and
  // gives 0, which length and distance symbols without extra bits rely on.
  unsigned bits(int count) {
    unsigned v = 0;
    for (int i = 0; i < count; ++i) v |= bit() << i;
    return v;
  }
  // Drops the unread bits of the current byte. As pos_ is already past that byte, bytePos is then
  // the next whole byte.
  void alignToByte() { bitCount_ = 0; }
  std::size_t bytePos() const { return pos_; }
  void skipTo(std::size_t pos) {
    pos_ = pos;
    bitCount_ = 0;
  }
  std::string_view bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  unsigned current_ = 0;
  int bitCount_ = 0;
};

// A canonical Huffman code built from code lengths (RFC 1951 3.2.2),
// decoded one bit at a time: count[len] codes of each length, symbols in
// code order.
class Huffman {
 public:
  // False when the lengths oversubscribe the code space.
  bool build(const unsigned char* lengths, int n) {
    count_.fill(0);
    symbols_.assign(static_cast<std::size_t>(n), 0);
    for (int s = 0; s < n; ++s) ++count_[lengths[s]];
    count_[0] = 0;
    int left = 1;
    for (int len = 1; len <= 15; ++len) {
      left <<= 1;
      left -= count_[len];
      if (left < 0) return false;
    }
    std::array<int, 16> offset{};
    for (int len = 1; len < 15; ++len)
      offset[len + 1] = offset[len] + count_[len];
    for (int s = 0; s < n; ++s) {
      if (lengths[s] != 0) symbols_[offset[lengths[s]]++] = s;
    }
    return true;
  }
  // Unlike bits(), a code arrives with its highest bit first. first is the smallest code of the
  // current length and index the place of its symbol in symbols_. With the lengths {2, 1, 3, 3},
  // bits 1, 1, 0 pass lengths 1 and 2, reach code 6 with first 6 and index 2, and give symbol 2.
  int decode(BitReader& in) const {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= 15; ++len) {
      code |= static_cast<int>(in.bit());
      const int count = count_[len];
      if (code - count < first) return symbols_[index + (code - first)];
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
    }
    throw Corrupt{"a code that no symbol has"};
  }

 private:
  std::array<int, 16> count_{};
  std::vector<int> symbols_;
};

constexpr std::array<int, 29> kLengthBase = {
    3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                              1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                              4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase = {
    1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The literal/length and distance codes of one block, applied until the
// end-of-block symbol. Output of this member starts at memberStart.
void inflateCodes(BitReader& in, const Huffman& lit, const Huffman& dist,
                  std::string& out, std::size_t memberStart) {
  for (;;) {
    const int sym = lit.decode(in);
    if (sym < 256) {
      out.push_back(static_cast<char>(sym));
      continue;
    }
    if (sym == 256) return;
    const int li = sym - 257;
    // Reached by symbols 286 and 287, which the fixed code can produce but which have no table
    // entry.
    if (li >= 29) throw Corrupt{"a length code out of range"};
    // Base plus extra bits: symbol 266 is li 9, base 13 with one extra bit, so the length is 13 or
    // 14.
    const std::size_t length =
        static_cast<std::size_t>(kLengthBase[li]) + in.bits(kLengthExtra[li]);
    const int di = dist.decode(in);
    if (di >= 30) throw Corrupt{"a distance code out of range"};
    const std::size_t distance =
        static_cast<std::size_t>(kDistBase[di]) + in.bits(kDistExtra[di]);
    // Measured from memberStart, not from the start of out, so a member cannot copy from an
    // earlier member or from text the caller already had there.
    if (distance > out.size() - memberStart)
      throw Corrupt{"a distance back past the start of the data"};
    std::size_t from = out.size() - distance;
    // Copies byte by byte because source and target may overlap: distance 1 with length 5 repeats
    // the last byte five times, reading bytes this same loop has just written. Indexing also stays
    // valid when out reallocates.
    for (std::size_t k = 0; k < length; ++k) out.push_back(out[from + k]);
  }
}

void storedBlock(BitReader& in, std::string& out) {
  in.alignToByte();
  const std::size_t at = in.bytePos();
  const std::string_view b = in.bytes();
  // The sizes are compared by subtraction, which cannot overflow; it needs at to be no larger than
  // the size, and the reader never moves past the end.
  if (b.size() - at < 4) throw Corrupt{kTruncated};
  const unsigned len = static_cast<unsigned char>(b[at]) |
                       static_cast<unsigned char>(b[at + 1]) << 8;
  const unsigned nlen = static_cast<unsigned char>(b[at + 2]) |
                        static_cast<unsigned char>(b[at + 3]) << 8;
  // The second field is the one's complement of the length, so a length of 5 must come with
  // 0xFFFA.
  if ((len ^ 0xFFFFu) != nlen)
    throw Corrupt{"a stored block whose length check fails"};
  if (b.size() - at - 4 < len) throw Corrupt{kTruncated};
  out.append(b.substr(at + 4, len));
  in.skipTo(at + 4 + len);
}

void fixedBlock(BitReader& in, std::string& out, std::size_t memberStart) {
  // Built once, on the first fixed block, and shared by later calls. The 288 literal lengths fill
  // the code space exactly; the 30 distance codes of 5 bits leave two of 32 unused, and decode
  // throws on those.
  static const std::array<Huffman, 2> codes = [] {
    std::array<unsigned char, 288> lengths{};
    for (int s = 0; s < 288; ++s)
      lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    std::array<unsigned char, 30> d{};
    d.fill(5);
    std::array<Huffman, 2> h;
    h[0].build(lengths.data(), 288);
    h[1].build(d.data(), 30);
    return h;
  }();
  inflateCodes(in, codes[0], codes[1], out, memberStart);
}

void dynamicBlock(BitReader& in, std::string& out, std::size_t memberStart) {
  const int nlen = static_cast<int>(in.bits(5)) + 257;
  const int ndist = static_cast<int>(in.bits(5)) + 1;
  const int ncode = static_cast<int>(in.bits(4)) + 4;
  // The 5-bit fields can reach 288 and 32. This limit keeps the sum within the 316 slots of
  // lengths below.
  if (nlen > 286 || ndist > 30) throw Corrupt{"a block with too many codes"};
  static constexpr std::array<int, 19> kOrder = {
      16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::array<unsigned char, 19> codeLengths{};
  // Lengths the block leaves out stay 0, meaning that the symbol has no code.
  for (int k = 0; k < ncode; ++k)
    codeLengths[kOrder[k]] = static_cast<unsigned char>(in.bits(3));
  Huffman lencode;
  if (!lencode.build(codeLengths.data(), 19))
    throw Corrupt{"a block whose code-length code is invalid"};
  std::array<unsigned char, 316> lengths{};
  int k = 0;
  // Literal and distance lengths form one sequence, so a repeat may run from the first set into
  // the second; they are split only when the two codes are built.
  while (k < nlen + ndist) {
    int sym = lencode.decode(in);
    if (sym < 16) {
      lengths[k++] = static_cast<unsigned char>(sym);
      continue;
    }
    // 0 serves symbols 17 and 18, which write runs of zeros; only 16 copies the length before it.
    unsigned char repeat = 0;
    int times = 0;
    if (sym == 16) {
      if (k == 0) throw Corrupt{"a repeat with nothing to repeat"};
      repeat = lengths[k - 1];
      times = 3 + static_cast<int>(in.bits(2));
    } else if (sym == 17) {
      times = 3 + static_cast<int>(in.bits(3));
    } else {
      times = 11 + static_cast<int>(in.bits(7));
    }
    if (k + times > nlen + ndist)
      throw Corrupt{"code lengths that run past the block's codes"};
    while (times-- > 0) lengths[k++] = repeat;
  }
  // inflateCodes returns only on symbol 256, so a block that cannot encode it could never end
  // normally.
  if (lengths[256] == 0) throw Corrupt{"a block without an end code"};
  Huffman lit, dist;
  if (!lit.build(lengths.data(), nlen) ||
      !dist.build(lengths.data() + nlen, ndist))
    throw Corrupt{"a block whose codes are invalid"};
  inflateCodes(in, lit, dist, out, memberStart);
}

std::uint32_t readLe32(std::string_view b, std::size_t at) {
  // Each byte is widened to 32 unsigned bits first, so shifting the top one by 24 does not run
  // into the sign bit of an int.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1]))
             << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2]))
             << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]))
             << 24;
}

// The member header from at; the position of its deflate stream.
std::size_t skipHeader(std::string_view b, std::size_t at) {
  if (b.size() - at < 10) throw Corrupt{kTruncated};
  if (static_cast<unsigned char>(b[at]) != 0x1f ||
      static_cast<unsigned char>(b[at + 1]) != 0x8b)
    throw Corrupt{"not gzip data"};
  if (b[at + 2] != 8) throw Corrupt{"a compression method other than deflate"};
  const unsigned flags = static_cast<unsigned char>(b[at + 3]);
  if (flags & 0xE0u) throw Corrupt{"reserved header flags set"};
  std::size_t p = at + 10;
  if (flags & 4u) {  // FEXTRA
    if (b.size() - p < 2) throw Corrupt{kTruncated};
    const std::size_t xlen = static_cast<unsigned char>(b[p]) |
                             static_cast<unsigned char>(b[p + 1]) << 8;
    p += 2;
    if (b.size() - p < xlen) throw Corrupt{kTruncated};
    p += xlen;
  }
  for (unsigned f : {8u, 16u}) {  // FNAME, FCOMMENT: zero-terminated
    if (flags & f) {
      while (p < b.size() && b[p] != '\0') ++p;
      if (p >= b.size()) throw Corrupt{kTruncated};
      ++p;
    }
  }
  if (flags & 2u) {  // FHCRC
    if (b.size() - p < 2) throw Corrupt{kTruncated};
    p += 2;
  }
  return p;
}

}  // namespace

// The complement on entry undoes the one on exit, so data can be fed in pieces: crc32(crc32(0, a),
// b) equals the checksum of a followed by b.
std::uint32_t crc32(std::uint32_t crc, std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (char ch : bytes)
    crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

bool looksGzipped(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

bool gunzip(std::string_view packed, std::string& out, std::string& reason) {
  try {
    std::size_t at = 0;
    // The body runs at least once, so empty input fails as truncated in skipHeader. Whatever
    // follows a trailer must be another complete member, so stray bytes at the end make the call
    // fail.
    do {
      const std::size_t memberStart = out.size();
      BitReader in(packed);
      in.skipTo(skipHeader(packed, at));
      for (bool last = false; !last;) {
        last = in.bit() != 0;
        switch (in.bits(2)) {
          case 0:
            storedBlock(in, out);
            break;
          case 1:
            fixedBlock(in, out, memberStart);
            break;
          case 2:
            dynamicBlock(in, out, memberStart);
            break;
          default:
            throw Corrupt{"a block of the reserved type 3"};
        }
      }
      in.alignToByte();
      // The trailer starts on the next whole byte after the last block: four bytes of CRC-32, then
      // four of length.
      at = in.bytePos();
      if (packed.size() - at < 8) throw Corrupt{kTruncated};
      const std::string_view data(out.data() + memberStart,
                                  out.size() - memberStart);
      if (readLe32(packed, at) != crc32(0, data))
        throw Corrupt{"the CRC-32 of the data does not match"};
      // The stored length is the size modulo 2^32, so a larger member is compared by its low 32
      // bits.
      if (readLe32(packed, at + 4) !=
          static_cast<std::uint32_t>(data.size() & 0xFFFFFFFFu))
        throw Corrupt{"the length of the data does not match"};
      at += 8;
    } while (at < packed.size());
    return true;
  } catch (const Corrupt& c) {
    reason = c.reason;
    return false;
  }
}

}  // namespace zsolver_readers
