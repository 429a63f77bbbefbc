// Shipped Ogg Vorbis files with a patched identification header, for the sound budget's tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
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

// A long effect that is small on disk: the shipped effect's headers, then its smallest audio
// packet (silence takes a byte or two) over and over, so at least `seconds` long, on pages whose
// granule positions count up (by short blocks) but the last's, which claims `claimed` frames.
inline std::string oggRepeated(const std::string& ogg, double seconds, int64_t claimed) {
    std::string out;
    std::string smallest, packet;
    int packets = 0;
    uint32_t headerPages = 0;
    size_t at = 0;
    while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
        const size_t segments = static_cast<unsigned char>(ogg[at + 26]);
        size_t body = at + 27 + segments;
        const size_t start = at;
        for (size_t i = 0; i < segments; ++i) {
            const size_t n = static_cast<unsigned char>(ogg[at + 27 + i]);
            packet += ogg.substr(body, n);
            body += n;
            if (n == 255) continue;
            if (++packets > 3 && (smallest.empty() || packet.size() < smallest.size())) smallest = packet;
            packet.clear();
        }
        if (packets <= 3) out += ogg.substr(start, body - start), ++headerPages;   // the three header packets
        at = body;
    }
    EXPECT_TRUE(!smallest.empty() && smallest.size() < 255) << "an audio packet of under 255 bytes";
    if (smallest.empty() || smallest.size() >= 255) return ogg;
    const uint32_t rate = uint32_t(static_cast<unsigned char>(ogg[40])) | uint32_t(static_cast<unsigned char>(ogg[41])) << 8 |
                          uint32_t(static_cast<unsigned char>(ogg[42])) << 16 | uint32_t(static_cast<unsigned char>(ogg[43])) << 24;
    const int64_t shortBlock = int64_t(1) << (static_cast<unsigned char>(ogg[56]) & 15);
    int64_t repeats = int64_t(seconds * rate) / (shortBlock / 2) + 1;   // each gives half a block at least
    const std::string serial = ogg.substr(14, 4);
    int64_t frames = 0;
    for (uint32_t page = headerPages; repeats > 0; ++page) {
        const int count = int(std::min<int64_t>(repeats, 255));
        repeats -= count;
        frames += count * (shortBlock / 2);
        const bool last = repeats == 0;
        std::string p = "OggS";
        p += '\0';
        p += char(last ? 4 : 0);
        const int64_t granule = last ? claimed : frames;
        for (int i = 0; i < 8; ++i) p += char(uint64_t(granule) >> (8 * i));
        p += serial;
        for (int i = 0; i < 4; ++i) p += char(page >> (8 * i));
        p += std::string(4, '\0');
        p += char(count);
        p += std::string(size_t(count), char(smallest.size()));
        for (int i = 0; i < count; ++i) p += smallest;
        const size_t where = out.size();
        out += p;
        fixOggCrc(out, where);
    }
    return out;
}

// The same stream whose last page claims `claimed` frames in all.
inline std::string oggClaimingLength(const std::string& ogg, int64_t claimed) {
    std::string out = ogg;
    size_t last = out.rfind("OggS");
    EXPECT_NE(last, std::string::npos);
    if (last == std::string::npos) return out;
    for (int i = 0; i < 8; ++i) out[last + 6 + size_t(i)] = char(uint64_t(claimed) >> (8 * i));
    fixOggCrc(out, last);
    return out;
}
