// The gzip container (RFC 1952) around a deflate stream (RFC 1951), read
// into memory: stored, fixed-Huffman and dynamic-Huffman blocks, several
// members one after another (as `cat a.gz b.gz` makes), the header's
// optional fields skipped, each member's CRC-32 and length checked.
#ifndef ZSOLVER_MODEL_READERS_GZIP_H
#define ZSOLVER_MODEL_READERS_GZIP_H

#include <cstdint>
#include <string>
#include <string_view>

namespace zsolver_readers {

// The CRC-32 of ISO 3309 / ITU-T V.42 (polynomial 0xEDB88320 reflected)
// that gzip stores, continued from crc (0 to start).
std::uint32_t crc32(std::uint32_t crc, std::string_view bytes);

// True when bytes start as a gzip member does (0x1f 0x8b).
bool looksGzipped(std::string_view bytes);

// Appends the decompressed bytes of every member of packed to out. False
// with a reason in words (a truncated stream, a bad block, a CRC or length
// that does not match); out then holds what came before the fault.
bool gunzip(std::string_view packed, std::string& out, std::string& reason);

}  // namespace zsolver_readers

#endif  // ZSOLVER_MODEL_READERS_GZIP_H
