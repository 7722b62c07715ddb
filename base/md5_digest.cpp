/*
 * Computes MD5 over input that may arrive in pieces. Update counts the bits, keeps leftover bytes
 * in m_block and hands each full 64-byte block to Transform, which mixes it into m_state; Digest
 * pads a copy of the object and reads the result from that copy's state. m_finished marks m_digest
 * as current, and each Update clears it. Init starts a new message and is needed before an object
 * is used for another one.
 */
#include "base/md5_digest.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// Takes n from 1 to 31; a shift by 32 would be undefined, and kShift stays within 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

} // namespace

CMd5Digest::CMd5Digest(std::string_view text)
{
    Init();
    Update(text.data(), text.size());
}

void CMd5Digest::Init()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_bitCount = 0;
    std::memset(m_block, 0, sizeof(m_block));
    m_digest.fill(0);
    m_finished = false;
}

void CMd5Digest::Transform(const uint8_t block[64])
{
    uint32_t x[16];
    // Assembles little-endian words byte by byte, so neither host byte order nor alignment
    // matters.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(block[i * 4]) | (static_cast<uint32_t>(block[i * 4 + 1]) << 8) |
               (static_cast<uint32_t>(block[i * 4 + 2]) << 16) | (static_cast<uint32_t>(block[i * 4 + 3]) << 24);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits the 16 words once in its own order: here 1, 6, 11, 0 and so on.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        // The four words shift roles; the order matters, since each assignment reads a value the
        // next one overwrites.
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMd5Digest::Update(const void* bytes, size_t count)
{
    m_finished = false;
    if (!bytes || count == 0)
        return;
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    // Bytes left in m_block from earlier calls, read before the count grows: after 70 bytes, one
    // block is done and 6 wait.
    size_t used = static_cast<size_t>((m_bitCount >> 3) & 63);
    m_bitCount += static_cast<uint64_t>(count) << 3;
    if (used) {
        const size_t take = std::min(count, 64 - used);
        std::memcpy(m_block + used, input, take);
        input += take;
        count -= take;
        used += take;
        if (used < 64)
            return;
        Transform(m_block);
    }
    for (; count >= 64; input += 64, count -= 64)
        Transform(input);
    // Fewer than 64 bytes remain, and m_block is empty or just consumed, so they go to its start.
    std::memcpy(m_block, input, count);
}

void CMd5Digest::UpdateFile(FILE* file)
{
    if (!file)
        return;
    if (!ferror(file)) {
        unsigned char buffer[1024];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
            Update(buffer, got);
    }
    fclose(file);
}

const std::array<uint8_t, 16>& CMd5Digest::Digest()
{
    if (m_finished)
        return m_digest;
    // Finalise a copy, so that later Updates continue the same message.
    CMd5Digest tail(*this);
    // The length of the message alone; padding raises only the tail's count.
    const uint64_t bits = m_bitCount;
    static const uint8_t kPadding[64] = {0x80};
    const size_t used = static_cast<size_t>((bits >> 3) & 63);
    // Fills up to 56 bytes modulo 64, leaving 8 for the length. For abc, 3 bytes take 53 of
    // padding; 60 bytes take 60 and spill into a second block.
    tail.Update(kPadding, used < 56 ? 56 - used : 120 - used);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(bits >> (8 * i));
    tail.Update(length, sizeof(length));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m_digest[i * 4 + j] = static_cast<uint8_t>(tail.m_state[i] >> (8 * j));
    m_finished = true;
    return m_digest;
}

std::string CMd5Digest::HexText()
{
    static const char kDigits[] = "0123456789abcdef";
    const std::array<uint8_t, 16>& digest = Digest();
    std::string text(32, '0');
    for (size_t i = 0; i < digest.size(); ++i) {
        // High half first: byte 0xd4 becomes d4.
        text[i * 2] = kDigits[digest[i] >> 4];
        text[i * 2 + 1] = kDigits[digest[i] & 15];
    }
    return text;
}

void Md5HexText(const char* text, char* buffer, int limit)
{
    if (!buffer || limit <= 0)
        return;
    // A null text gives the digest of an empty one, whereas Md5EncryptText refuses null.
    const std::string hex = CMd5Digest(text ? text : "").HexText();
    strncpy(buffer, hex.c_str(), static_cast<size_t>(limit));
}

int Md5EncryptText(const char* text, char* buffer, int length)
{
    if (!text || !buffer || length < 33)
        return 1;
    const std::string hex = CMd5Digest(text).HexText();
    std::memcpy(buffer, hex.c_str(), hex.size() + 1);
    return 0;
}
