// Shipped Ogg Vorbis files with a patched identification header, for the sound budget's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Ogg pages carry a CRC over the whole page; a patched header needs a new one to be read at all.
inline void fixOggCrc(std::string& ogg, size_t page) {
    const size_t segments = static_cast<unsigned char>(ogg[page + 26]);
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += static_cast<unsigned char>(ogg[page + 27 + i]);
    for (int i = 22; i < 26; ++i) ogg[page + size_t(i)] = 0;
    uint32_t crc = 0;
    for (size_t i = page; i < page + length; ++i) {
        crc ^= uint32_t(static_cast<unsigned char>(ogg[i])) << 24;
        for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) ogg[page + 22 + size_t(i)] = char(crc >> (8 * i));
}

// A shipped effect whose identification header claims another rate or channel count.
inline std::string oggClaiming(const std::string& ogg, uint32_t rate, int channels) {
    std::string out = ogg;
    EXPECT_EQ(out.compare(28, 7, "\x01vorbis"), 0) << "the identification header opens the first page";
    out[39] = char(channels);
    for (int i = 0; i < 4; ++i) out[40 + size_t(i)] = char(rate >> (8 * i));
    fixOggCrc(out, 0);
    return out;
}
