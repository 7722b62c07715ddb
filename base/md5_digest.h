#pragma once
// MD5 (RFC 1321) and its lower-case hex text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CMd5Digest {
public:
    CMd5Digest() { Init(); }
    // Digest of the text's bytes (without a terminator).
    explicit CMd5Digest(std::string_view text);

    void Init();
    // Adds bytes; a digest taken earlier is computed again on the next request.
    void Update(const void* bytes, size_t count);
    // Adds the rest of a binary file in 1024-byte blocks, then closes it. A
    // stream already in error adds nothing (and is closed too).
    void UpdateFile(FILE* file);

    // The 16 digest bytes; the bytes added so far are finalised once and kept
    // until the next Update.
    const std::array<uint8_t, 16>& Digest();
    // 32 lower-case hex digits of Digest, first byte first.
    std::string HexText();

private:
    void Transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_bitCount;
    uint8_t m_block[64];
    std::array<uint8_t, 16> m_digest{};
    bool m_finished = false;
};

// Hex digest of text copied into buffer with strncpy rules: at most limit
// characters, zero padded up to limit, no terminator when the limit is reached
// (callers pass a limit above 32).
void Md5HexText(const char* text, char* buffer, int limit);

// Writes the 32 hex digits of text's digest and a terminator into buffer.
// Returns 1 without writing when length < 33 (or a pointer is null), else 0.
int Md5EncryptText(const char* text, char* buffer, int length);
