// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The load index's own bytes: what is written reads back whole, and anything else (shorter,
// changed in one byte, of another format) reads as no index at all.

#include "dictionary/load_index.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fast_hash.h"

namespace kalm {
namespace {

// The hash is XXH64: its published values for a few inputs, one past the 32-byte stripes.
TEST(FastHash64, GivesTheValuesOfXxh64) {
    struct Case {
        const char* text;
        uint64_t hash;
    };
    const Case cases[] = {
        {"", 0xEF46DB3751D8E999ull},
        {"a", 0xD24EC4F1A98C6E5Bull},
        {"abc", 0x44BC2CF5AD770999ull},
        {"Nobody inspects the spammish repetition", 0xFBCEA83C8A378BF1ull},
    };
    for (const Case& c : cases) EXPECT_EQ(FastHash64(c.text), c.hash) << c.text;
}

// The content hash, worked out in pieces, tells apart any change of one byte wherever it lies
// in a text of several pieces, and a byte moved between the text and what follows a byte 26.
TEST(ContentHash, SeesEveryChangedByte) {
    std::string text((size_t{9} << 20) + 77, 'a');
    for (size_t i = 0; i < text.size(); i += 4093) text[i] = static_cast<char>('b' + i % 13);
    const uint64_t hash = ContentHashOf(text, "\x1a" "tail");
    EXPECT_EQ(ContentHashOf(text, "\x1a" "tail"), hash);
    for (const size_t at : {size_t{0}, size_t{1} << 22, (size_t{1} << 22) - 1, text.size() - 1}) {
        std::string changed = text;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        EXPECT_NE(ContentHashOf(changed, "\x1a" "tail"), hash) << "byte " << at;
    }
    EXPECT_NE(ContentHashOf(text, "\x1a" "tai"), hash);
    const std::string moved = text.substr(text.size() - 1) + "\x1a" "tail";
    EXPECT_NE(ContentHashOf(text.substr(0, text.size() - 1), moved), hash);
}

LoadIndex SampleIndex() {
    LoadIndex index;
    index.version = {true, 2049, 77, 120, 1700000000, 5, 1700000001, 6};
    index.contentHash = 0x1234;
    index.setup = 0x5678;
    index.entries = {{10, 20}, {32, 18}, {52, 30}};
    index.comments = {{0, 8}};
    index.leftOut = {{84, 9}};
    index.altIndex = {{105, 7}};
    index.altIndexMarker = LineSpan{95, 9};
    index.lastRecord = LineSpan{84, 9};
    index.digest.HeadwordHashes = {1, 2, 3};
    index.digest.TranslatedGroups = {1, 0, 3};
    index.digest.SameHeadword = {0, 1, 0};
    index.digest.KeysOrderedUpTo = 7;
    index.digest.KeyOrderKnown = true;
    index.asWritten = true;
    return index;
}

TEST(LoadIndexCodec, ReadsBackWhatItWrote) {
    const LoadIndex index = SampleIndex();
    const std::optional<LoadIndex> back = DecodeLoadIndex(EncodeLoadIndex(index));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, index);
    LoadIndex bare;
    EXPECT_EQ(DecodeLoadIndex(EncodeLoadIndex(bare)), bare);
}

TEST(LoadIndexCodec, RefusesEveryShortenedOrChangedIndex) {
    const std::string bytes = EncodeLoadIndex(SampleIndex());
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(DecodeLoadIndex(bytes.substr(0, n))) << "the first " << n << " bytes";
        std::string changed = bytes;
        changed[n] = static_cast<char>(changed[n] ^ 0x01);
        EXPECT_FALSE(DecodeLoadIndex(changed)) << "byte " << n << " changed";
    }
    EXPECT_FALSE(DecodeLoadIndex(bytes + "x")) << "a byte more";
}

// The text SampleIndex was made for: its spans are the lines, CR LF, LF and no line end.
std::string SampleText() {
    std::string text(112, 'x');
    for (const size_t at : {size_t{8}, size_t{30}, size_t{50}, size_t{82}, size_t{93}}) {
        text[at] = '\r';
        text[at + 1] = '\n';
    }
    text[104] = '\n';
    return text;
}

TEST(LoadIndexCodec, FitsOnlyATextWhoseLinesItNames) {
    struct Case {
        const char* name;
        void (*change)(LoadIndex&);
        size_t textSize;
        bool fits;
    };
    const Case cases[] = {
        {"AsWritten", [](LoadIndex&) {}, 112, true},
        {"TextOneByteShort", [](LoadIndex&) {}, 111, false},
        {"EntryPastTheEnd", [](LoadIndex& i) { i.entries.back().length = 1u << 31; }, 112, false},
        {"EntriesOverlap", [](LoadIndex& i) { i.entries[1].start = 25; }, 112, false},
        {"EntryInsideALine", [](LoadIndex& i) { i.entries[0] = {12, 10}; }, 112, false},
        {"EntryOverALineEnd", [](LoadIndex& i) { i.entries[0] = {10, 30}; }, 112, false},
        {"EntryFromTheLfOfACrLf", [](LoadIndex& i) { i.entries[0] = {9, 21}; }, 112, false},
        {"MarkerPastTheEnd", [](LoadIndex& i) { i.altIndexMarker->start = 200; }, 112, false},
        {"DigestShort", [](LoadIndex& i) { i.digest.TranslatedGroups.pop_back(); }, 112, false},
        {"DigestLong", [](LoadIndex& i) { i.digest.HeadwordHashes.push_back(9); }, 112, false},
    };
    for (const Case& c : cases) {
        LoadIndex index = SampleIndex();
        c.change(index);
        EXPECT_EQ(IndexFitsText(index, SampleText().substr(0, c.textSize)), c.fits) << c.name;
    }
}

// A list of spans long enough to be worked on in several pieces: its views are its lines, and
// a fault in any span, also the first or the last of a piece, set against the span before it
// in another piece, is seen.
TEST(LoadIndexCodec, FitsALongListOnlyWhenEverySpanHolds) {
    constexpr size_t Lines = 100000;
    std::string text;
    LoadIndex index;
    for (size_t k = 0; k < Lines; ++k) {
        const std::string line = "w" + std::to_string(1000000 + k);
        index.entries.push_back(
            {static_cast<uint32_t>(text.size()), static_cast<uint32_t>(line.size())});
        text += line + "\r\n";
    }
    index.digest.HeadwordHashes.assign(Lines, 0);
    index.digest.TranslatedGroups.assign(Lines, 0);
    index.digest.SameHeadword.assign(Lines, 0);
    ASSERT_TRUE(IndexFitsText(index, text));
    // The views made in pieces are the lines, each in its place.
    const std::vector<std::string_view> views = EntryViewsOf(index, text);
    ASSERT_EQ(views.size(), Lines);
    for (const size_t k : {size_t{0}, size_t{32767}, size_t{32768}, size_t{65537}, Lines - 1}) {
        EXPECT_EQ(views[k], "w" + std::to_string(1000000 + k)) << "line " << k;
        EXPECT_EQ(views[k].data(), text.data() + index.entries[k].start) << "line " << k;
    }
    struct Case {
        const char* name;
        void (*change)(std::vector<LineSpan>&, size_t at);
    };
    const Case faults[] = {
        {"SameAsTheOneBefore", [](std::vector<LineSpan>& s, size_t at) { s[at] = s[at - 1]; }},
        {"SwappedWithTheOneBefore",
         [](std::vector<LineSpan>& s, size_t at) { std::swap(s[at], s[at - 1]); }},
        {"InsideALine", [](std::vector<LineSpan>& s, size_t at) { ++s[at].start; }},
        {"OverALineEnd", [](std::vector<LineSpan>& s, size_t at) { s[at].length += 2; }},
        {"TwoLines",
         [](std::vector<LineSpan>& s, size_t at) {
             s[at - 1].length = s[at].start + s[at].length - s[at - 1].start;
             s.erase(s.begin() + static_cast<std::ptrdiff_t>(at));
         }},
    };
    for (const size_t at : {size_t{1}, size_t{32767}, size_t{32768}, size_t{65536}, Lines - 1}) {
        for (const Case& c : faults) {
            LoadIndex changed = index;
            c.change(changed.entries, at);
            // The digest keeps one row per entry, so that only the spans are wrong.
            changed.digest.HeadwordHashes.resize(changed.entries.size());
            changed.digest.TranslatedGroups.resize(changed.entries.size());
            changed.digest.SameHeadword.resize(changed.entries.size());
            EXPECT_FALSE(IndexFitsText(changed, text)) << c.name << " at " << at;
        }
    }
}

}  // namespace
}  // namespace kalm
