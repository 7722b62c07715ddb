/*
 * Checks CMd5Digest and its text helpers against published MD5 values. The same input is fed as
 * one text, byte by byte, in blocks and from a file, and each path must end in the same digest.
 * The helper tests fill a buffer with 'z' first, so each byte that a call writes, or must leave
 * alone, can be seen.
 */
#include "base/md5_digest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

TEST(Md5DigestTest, Rfc1321Suite)
{
    // The 62-character text leaves no room in its 64-byte block for the padding byte and the
    // 8-byte length, so padding takes a second block; the 80-character text crosses a block edge
    // by itself.
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, hex] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CMd5Digest(text).HexText(), hex);

        // Byte by byte across block edges gives the same digest.
        CMd5Digest pieces;
        for (char c : text)
            pieces.Update(&c, 1);
        EXPECT_EQ(pieces.HexText(), hex);
    }
}

TEST(Md5DigestTest, DigestIsKeptUntilTheNextUpdate)
{
    CMd5Digest digest("ab");
    const auto first = digest.Digest();
    EXPECT_EQ(digest.Digest(), first);
    EXPECT_EQ(first[0], 0x18);
    // Asking for the digest must not close the running state: "ab" followed by "c" has to give the
    // digest of "abc".
    digest.Update("c", 1);
    EXPECT_EQ(digest.HexText(), "900150983cd24fb0d6963f7d28e17f72");
    digest.Init();
    EXPECT_EQ(digest.HexText(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5DigestTest, EncryptTextNeedsRoomForTheTerminator)
{
    char buffer[40];
    std::fill(std::begin(buffer), std::end(buffer), 'z');
    // 32 hex digits need 33 bytes with the terminator, so 32 is refused and 33 is just enough.
    EXPECT_EQ(Md5EncryptText("abc", buffer, 32), 1);
    EXPECT_EQ(buffer[0], 'z') << "nothing written";
    EXPECT_EQ(Md5EncryptText("abc", buffer, 33), 0);
    EXPECT_STREQ(buffer, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(buffer[33], 'z');
    EXPECT_EQ(Md5EncryptText(nullptr, buffer, 40), 1);
}

TEST(Md5DigestTest, HexTextPadsUpToTheLimit)
{
    char buffer[128];
    std::fill(std::begin(buffer), std::end(buffer), 'z');
    Md5HexText("abc", buffer, 127);
    EXPECT_STREQ(buffer, "900150983cd24fb0d6963f7d28e17f72");
    // The limit is filled completely: 32 digits, then 95 zero bytes, and the byte at 127 stays as
    // it was.
    for (int i = 32; i < 127; ++i)
        ASSERT_EQ(buffer[i], '\0') << i;
    EXPECT_EQ(buffer[127], 'z');

    std::fill(std::begin(buffer), std::end(buffer), 'z');
    // Below 32 the digits are cut and no terminator is added: ten digits, then the untouched 'z'.
    Md5HexText("abc", buffer, 10);
    EXPECT_EQ(std::string(buffer, 11), "900150983cz");
}

TEST(Md5DigestTest, FileAndLargeInputMatchTheTextDigest)
{
    std::string big(1024 * 1024, '\0');
    // i * 31 alone repeats every 256 bytes; adding i / 977 shifts the pattern, so swapped or
    // repeated read blocks would change the digest.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 31 + i / 977) & 0xff);
    big += "tail"; // not a multiple of the read block

    char path[] = "/tmp/md5-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, big.data(), big.size()), static_cast<ssize_t>(big.size()));
    close(fd);

    const std::string expected = CMd5Digest(big).HexText();
    CMd5Digest fromFile;
    fromFile.UpdateFile(fopen(path, "rb")); // closes it
    EXPECT_EQ(fromFile.HexText(), expected);

    // Known value of one million 'a' bytes.
    CMd5Digest million;
    const std::string block(1000, 'a');
    for (int i = 0; i < 1000; ++i)
        million.Update(block.data(), block.size());
    EXPECT_EQ(million.HexText(), "7707d6ae4e027c70eea2a935c2296f21");

    CMd5Digest nothing;
    // A null file adds nothing, which leaves the digest of empty input.
    nothing.UpdateFile(nullptr);
    EXPECT_EQ(nothing.HexText(), "d41d8cd98f00b204e9800998ecf8427e");
    unlink(path);
}
