/*
 * Tests UnpackMapEntry on map entries made of a 16-byte or 8-byte header followed by a zlib
 * stream. Each test builds an entry with BuildPackedMap (well formed, from a payload and options)
 * or BuildPackedMapRaw (stream, header form, packed size and unpacked size all set by hand). It
 * passes the entry through the local Unpack wrapper and checks the result code, the header form
 * detected, the declared size and the output bytes. The cases cover exact size matching, short or
 * overflowing headers, the choice between the two forms, zlib failures and declared sizes far
 * beyond what the stream holds.
 */
#include "viewer/packed_map_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/packed_map_builder.h"
#include "tests/support/zlib_pack.h"

namespace {

// Builds a varied payload so that a swapped or shifted byte shows: byte i is (i * 31 + 7) cut to 8
// bits, so byte 0 is 7, byte 1 is 38 and byte 9 is 286 & 0xFF = 30.
std::vector<uint8_t> Payload(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    return bytes;
}

UnpackedMapEntry Unpack(const std::vector<uint8_t>& entry)
{
    // UnpackMapEntry takes its length as int32_t, so the vector's size is narrowed; every entry in
    // these tests stays far below 2^31 bytes.
    return UnpackMapEntry(entry.data(), static_cast<int32_t>(entry.size()));
}

TEST(PackedMapEntry, BothHeaderFormsUnpackToThePayload)
{
    for (const bool longHeader : {true, false}) {
        // Each header form is run with an empty payload, a one-byte payload and two larger ones.
        for (const size_t size : {size_t{0}, size_t{1}, size_t{176}, size_t{5000}}) {
            // std::to_string(true) gives "1", so each failure is labelled 1 for the 16-byte form
            // or 0 for the 8-byte form, followed by the size.
            SCOPED_TRACE(std::to_string(longHeader) + " " + std::to_string(size));
            PackedMapOptions options;
            options.longHeader = longHeader;
            const std::vector<uint8_t> payload = Payload(size);
            const UnpackedMapEntry out = Unpack(BuildPackedMap(payload, options));
            EXPECT_EQ(out.result, UnpackResult::Ok);
            // The detected form is checked as well, so a 16-byte entry misread as the 8-byte form
            // fails here even if its data happened to match.
            EXPECT_EQ(out.longHeader, longHeader);
            EXPECT_EQ(out.declaredSize, size);
            EXPECT_EQ(out.data, payload);
        }
    }
}

TEST(PackedMapEntry, SizeMustBeHeaderPlusPackedSizeExactly)
{
    const std::vector<uint8_t> payload = Payload(300);
    struct Case {
        const char* what;
        bool longHeader;
        int extra;  // bytes added to (or, negative, removed from) a well-formed entry
        int packedDelta;
    };
    // Each case changes exactly one thing: either the entry's length by one byte, or the packed
    // size written into the header by one, so header length plus packed size misses the real
    // length by exactly one.
    const Case cases[] = {
        {"16-byte form, one byte more", true, 1, 0},
        {"16-byte form, one byte less", true, -1, 0},
        {"16-byte form, packed size one too large", true, 0, 1},
        {"8-byte form, one byte more", false, 1, 0},
        {"8-byte form, one byte less", false, -1, 0},
        {"8-byte form, packed size one too small", false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> stream = PackZlib(payload);
        // The packed size field is the stream's real length plus packedDelta, and the unpacked
        // size 300 matches the payload, so only the length mismatch can cause the rejection.
        std::vector<uint8_t> entry = BuildPackedMapRaw(
            stream, c.longHeader, static_cast<uint32_t>(static_cast<int>(stream.size()) + c.packedDelta), 300);
        if (c.extra > 0)
            entry.push_back(0);
        else if (c.extra < 0)
            entry.pop_back();
        const UnpackedMapEntry out = Unpack(entry);
        EXPECT_EQ(out.result, UnpackResult::Invalid);
        // A rejected entry still reports which header form was recognised, but it hands out no
        // data.
        EXPECT_EQ(out.longHeader, c.longHeader);
        EXPECT_TRUE(out.data.empty());
    }
}

TEST(PackedMapEntry, ShortAndOverflowingHeadersAreInvalid)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> entry;
        bool longHeader;
    };
    // A 16-byte entry with an empty stream, cut below its header length so the form is recognised
    // but its header cannot be read whole.
    std::vector<uint8_t> magicOnly = BuildPackedMapRaw({}, true, 0, 0);
    magicOnly.resize(12);  // magic and tag, no unpacked size
    // In the 16-byte overflow case, 16 + 0xFFFFFFF0 is exactly 2^32, which a 32-bit sum would turn
    // into 0.
    const Case cases[] = {
        {"empty", {}, false},
        {"seven bytes", std::vector<uint8_t>(7, 0), false},
        {"16-byte magic cut at 12", magicOnly, true},
        // 8 + 0xFFFFFFFF does not wrap round to the entry's 7 bytes.
        {"packed size near 2^32", BuildPackedMapRaw({}, false, 0xFFFFFFFFu, 0), false},
        {"16-byte packed size near 2^32", BuildPackedMapRaw({}, true, 0xFFFFFFF0u, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UnpackedMapEntry out = Unpack(c.entry);
        EXPECT_EQ(out.result, UnpackResult::Invalid);
        EXPECT_EQ(out.longHeader, c.longHeader);
    }
    // The 16 zero bytes only give the -1 call a valid pointer; a negative size and a null pointer
    // with size 0 must both come back Invalid.
    const uint8_t bytes[16] = {};
    EXPECT_EQ(UnpackMapEntry(bytes, -1).result, UnpackResult::Invalid);
    EXPECT_EQ(UnpackMapEntry(nullptr, 0).result, UnpackResult::Invalid);
}

// An entry that starts with the magic and "mvii" is never retried as the 8-byte form, even
// when those bytes would make a valid 8-byte entry.
TEST(PackedMapEntry, SixteenByteFormIsNotRetriedAsEightByteForm)
{
    // Long-form header with packed size 100 and no stream, padded so that its length is what the
    // 8-byte reading of its first four bytes would demand; the 16-byte size check fails, and the
    // result must stay Invalid with the long form reported.
    std::vector<uint8_t> entry = BuildPackedMapRaw({}, true, 100, 0);
    entry.resize(8 + 0x16741, 0);  // size 8 + first u32
    const UnpackedMapEntry out = Unpack(entry);
    EXPECT_EQ(out.result, UnpackResult::Invalid);
    EXPECT_TRUE(out.longHeader);
}

TEST(PackedMapEntry, OutputSizeIsWhatZlibProduced)
{
    const std::vector<uint8_t> payload = Payload(1000);
    for (const bool longHeader : {true, false}) {
        SCOPED_TRACE(longHeader);
        PackedMapOptions roomy;
        roomy.longHeader = longHeader;
        roomy.unpackedSize = 1500;  // more room than needed: the data is the 1000 bytes made
        // With room to spare, the declared 1500 is reported as is, but the data holds only the
        // 1000 bytes zlib produced.
        const UnpackedMapEntry fewer = Unpack(BuildPackedMap(payload, roomy));
        EXPECT_EQ(fewer.result, UnpackResult::Ok);
        EXPECT_EQ(fewer.declaredSize, 1500u);
        EXPECT_EQ(fewer.data, payload);

        PackedMapOptions tight = roomy;
        tight.unpackedSize = 999;  // one byte too few
        const UnpackedMapEntry more = Unpack(BuildPackedMap(payload, tight));
        // Room for 999 bytes cannot hold the 1000-byte output, so the result is a failure with no
        // partial data, not a truncated payload.
        EXPECT_EQ(more.result, UnpackResult::CannotUncompress);
        EXPECT_TRUE(more.data.empty());

        // A zlib header (0x78 0x9C) followed by bytes that are not a valid deflate stream; packed
        // size 6 matches its length, so only decompression can fail.
        const std::vector<uint8_t> garbage = {0x78, 0x9C, 0xFF, 0xFF, 0x00, 0x01};
        const UnpackedMapEntry broken = Unpack(BuildPackedMapRaw(garbage, longHeader, 6, 100));
        EXPECT_EQ(broken.result, UnpackResult::CannotUncompress);

        // The packed size is written as the shortened length, which keeps the entry's sizes
        // consistent, so the failure comes from zlib alone.
        std::vector<uint8_t> stream = PackZlib(payload);
        stream.resize(stream.size() - 10);  // cut short: zlib reports an incomplete stream
        const UnpackedMapEntry cut =
            Unpack(BuildPackedMapRaw(stream, longHeader, static_cast<uint32_t>(stream.size()), 1000));
        EXPECT_EQ(cut.result, UnpackResult::CannotUncompress);
    }
}

TEST(PackedMapEntry, HugeDeclaredSizesCostOnlyWhatTheStreamProduces)
{
    // 9-byte entries that claim gigabytes, and a megabyte of zeros that packs to a kilobyte:
    // the buffer follows the stream, not the header, and the exact sizes still hold.
    struct Case {
        const char* what;
        size_t payloadSize;
        uint32_t declared;
        UnpackResult result;
    };
    const Case cases[] = {
        {"one byte, 3 GiB declared", 1, 0xC0000000u, UnpackResult::Ok},
        {"one byte, 4 GiB - 1 declared", 1, 0xFFFFFFFFu, UnpackResult::Ok},
        {"1 MiB, 4 GiB - 1 declared", 1u << 20, 0xFFFFFFFFu, UnpackResult::Ok},
        {"1 MiB, exactly declared", 1u << 20, 1u << 20, UnpackResult::Ok},
        {"1 MiB, one byte short", 1u << 20, (1u << 20) - 1, UnpackResult::CannotUncompress},
        {"nothing, nothing declared", 0, 0, UnpackResult::Ok},
        {"one byte, nothing declared", 1, 0, UnpackResult::CannotUncompress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> payload(c.payloadSize, 0);
        // Every entry uses the 8-byte form, and the declared unpacked size is the last option.
        const UnpackedMapEntry out = Unpack(BuildPackedMap(payload, PackedMapOptions{false, 9, std::nullopt, c.declared}));
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.declaredSize, c.declared);
        // The data is compared only on success; the capacity bound below applies to failures as
        // well.
        if (c.result == UnpackResult::Ok) {
            EXPECT_EQ(out.data, payload);
        }
        // The bound is the real output plus 64 KiB, so a buffer reserved from a 4 GiB - 1
        // declaration fails here even when the result is Ok.
        EXPECT_LE(out.data.capacity(), c.payloadSize + 64 * 1024);
    }
}

}  // namespace
