// The team server's frames cut from a byte stream, and each payload's reader.

#include "sandbox/net/Frame.h"
#include "sandbox/net/Payload.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace sandbox::net;

namespace {

// Joins the pieces in the order given, so one Feed can carry a good frame, a bad header and filler
// together.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> pieces) {
    std::vector<uint8_t> all;
    for (const auto& piece : pieces) {
        all.insert(all.end(), piece.begin(), piece.end());
    }
    return all;
}

// Takes frames until Next() gives none. That happens both when the decoder needs more bytes and
// when it has failed, so a caller that cares must also look at Failed() or Pending().
std::vector<Frame> Drain(FrameDecoder& decoder) {
    std::vector<Frame> frames;
    while (std::optional<Frame> frame = decoder.Next()) {
        frames.push_back(std::move(*frame));
    }
    return frames;
}

// The size check has to be an ASSERT: it leaves this helper before the loop could index past a
// shorter list. It doesn't stop the calling test, which goes on with its next line.
void ExpectFrames(const std::vector<Frame>& actual, const std::vector<Frame>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].kind, expected[i].kind) << "frame " << i;
        EXPECT_EQ(actual[i].payload, expected[i].payload) << "frame " << i;
    }
}

// The payloads differ in shape on purpose: texts with bytes above 0x7F, nothing at all, 300 bytes,
// and a token. The 300-byte one has the length 301 with its kind byte, which is 0x012D, so two
// bytes of the length word matter.
const std::vector<Frame> kFrames = {
    {FrameKind::Hello, Encode(Hello{kProtocolVersion, "\xc1\xd6\xb7\xe7", "key"})},
    {FrameKind::Ping, {}},
    {FrameKind::Request, std::vector<uint8_t>(300, 0xAB)},
    {FrameKind::Pong, EncodeToken(0x01020304)},
};

// Lays the frames end to end with nothing between them, so the length words alone tell the decoder
// where each one stops.
std::vector<uint8_t> Stream() {
    std::vector<uint8_t> stream;
    for (const Frame& frame : kFrames) {
        const std::vector<uint8_t> bytes = MakeFrame(frame);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    return stream;
}

// A frame header as the wire has it: the length word counts the kind byte.
std::vector<uint8_t> Header(uint32_t length, uint8_t kind) {
    // Both values go out as given, so a test can pair a length with any kind and leave out the
    // payload it promises.
    return PayloadWriter().U32(length).U8(kind).Take();
}

} // namespace

TEST(NetFrameTest, LayoutIsLengthOfKindAndPayloadThenKind) {
    const std::vector<uint8_t> payload = {0x10, 0x20};
    // One kind byte and two payload bytes make the length 3, written as a 32-bit word with its low
    // byte first. The 7 after it is the kind.
    EXPECT_EQ(MakeFrame(FrameKind::Character, payload), (std::vector<uint8_t>{3, 0, 0, 0, 7, 0x10, 0x20}));
}

TEST(NetFrameTest, SeveralFramesInOneFeedComeOutInOrder) {
    FrameDecoder decoder;
    decoder.Feed(Stream());
    ExpectFrames(Drain(decoder), kFrames);
    EXPECT_FALSE(decoder.Failed());
    // Nothing may be left over: a byte still pending here would be read as the start of the next
    // frame's length.
    EXPECT_EQ(decoder.Pending(), 0u);
}

TEST(NetFrameTest, EverySplitPointDecodesTheSame) {
    const std::vector<uint8_t> stream = Stream();
    // The bound is inclusive, so the cuts run from an empty first feed to an empty second one.
    // Between them they fall inside length words, before and after kind bytes, inside payloads and
    // exactly between frames.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        FrameDecoder decoder;
        decoder.Feed(std::span(stream).first(cut));
        // Draining between the two feeds matters: the decoder is asked for a frame while it holds
        // only part of one, and must keep that part for the second feed.
        std::vector<Frame> frames = Drain(decoder);
        decoder.Feed(std::span(stream).subspan(cut));
        for (Frame& frame : Drain(decoder)) {
            frames.push_back(std::move(frame));
        }
        ExpectFrames(frames, kFrames);
        EXPECT_EQ(decoder.Pending(), 0u);
    }
}

TEST(NetFrameTest, ByteByByteDecodesTheSameAndKeepsOnlyTheUnfinishedFrame) {
    const std::vector<uint8_t> stream = Stream();
    FrameDecoder decoder;
    std::vector<Frame> frames;
    // Index in the stream just past the last frame that came out. The bytes from here on belong to
    // the frame still being received.
    size_t frameStart = 0;
    for (size_t i = 0; i < stream.size(); ++i) {
        decoder.Feed(std::span(stream).subspan(i, 1));
        for (Frame& frame : Drain(decoder)) {
            frameStart = i + 1;
            frames.push_back(std::move(frame));
        }
        // Pending() must equal the bytes fed since the last whole frame. For the Ping, which is 5
        // bytes long, it reads 1, 2, 3, 4 and then 0, as the fifth byte completes the frame and
        // moves frameStart up.
        ASSERT_EQ(decoder.Pending(), i + 1 - frameStart) << "after byte " << i;
    }
    ExpectFrames(frames, kFrames);
}

TEST(NetFrameTest, LongestFrameIsAccepted) {
    // The length word also counts the kind byte, so a payload of kMaxFrame - 1 gives a length of
    // exactly kMaxFrame.
    const std::vector<uint8_t> payload(kMaxFrame - 1, 0x5A);
    FrameDecoder decoder;
    decoder.Feed(MakeFrame(FrameKind::Request, payload));
    ExpectFrames(Drain(decoder), {{FrameKind::Request, payload}});
    EXPECT_FALSE(decoder.Failed());
}

// A bad header after a good frame: the good one still comes out, then nothing, even once a good
// frame follows.
TEST(NetFrameTest, BadHeaderFailsTheDecoderForGood) {
    struct Case {
        const char* label;
        std::vector<uint8_t> header;
    };
    // Each row spoils one field only. The bad lengths come with kinds 8 and 4, and the bad kinds
    // with length 5, which is the length the good Ping below also has.
    const std::vector<Case> cases = {
        {"length 0", Header(0, 8)},
        {"length over max", Header(kMaxFrame + 1, 4)},
        {"length huge", Header(0xFFFFFFFFu, 4)},
        {"kind 0", Header(5, 0)},
        {"kind past last", Header(5, 11)},
        {"kind 255", Header(5, 0xFF)},
    };
    const std::vector<uint8_t> good = MakeFrame(FrameKind::Ping, EncodeToken(9));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FrameDecoder decoder;
        // Length 5 asks for 4 payload bytes and 8 follow, so in the rows with a bad kind the
        // decoder can't simply be waiting for more input.
        decoder.Feed(Concat({good, c.header, std::vector<uint8_t>(8, 0)}));
        ASSERT_TRUE(decoder.Next().has_value());
        EXPECT_FALSE(decoder.Next().has_value());
        EXPECT_TRUE(decoder.Failed());
        EXPECT_FALSE(decoder.Error().empty());
        // Once a header is bad, nothing in the stream marks where the next frame would begin. So
        // the failure has to last, and even bytes that form a whole frame give nothing.
        decoder.Feed(good);
        EXPECT_FALSE(decoder.Next().has_value());
        EXPECT_TRUE(decoder.Failed());
    }
}

// Only the four length bytes are fed, without a kind. The length must be judged as soon as it is
// readable, or the decoder would collect bytes for a frame it is going to refuse.
TEST(NetFrameTest, OverLongLengthFailsBeforeItsBytesArrive) {
    FrameDecoder decoder;
    decoder.Feed(PayloadWriter().U32(kMaxFrame + 1).Take());
    EXPECT_FALSE(decoder.Next().has_value());
    EXPECT_TRUE(decoder.Failed());
}

// The values are picked to expose a narrowed or wrongly signed field: 0xBEEF, 0x8001 and
// 0xFEDCBA98 have their top bit set, and the role and channel are negative. The zero inside the
// team message's body would cut it short if it were handled as C text.
TEST(NetFrameTest, PayloadsRoundTrip) {
    const Hello hello{kProtocolVersion, "\xc1\xd6\xb7\xe7", "secret"};
    const std::optional<Hello> readHello = ReadHello(Encode(hello));
    ASSERT_TRUE(readHello);
    EXPECT_EQ(readHello->version, hello.version);
    EXPECT_EQ(readHello->name, hello.name);
    EXPECT_EQ(readHello->key, hello.key);

    const std::optional<Welcome> welcome = ReadWelcome(Encode(Welcome{0xBEEF, -1004}));
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->version, 0xBEEF);
    EXPECT_EQ(welcome->role, -1004);

    const TeamMessage message{{9, 0, 1, 0xFF}, "recv TeamInfo team=501"};
    const std::optional<TeamMessage> readMessage = ReadTeamMessage(Encode(message));
    ASSERT_TRUE(readMessage);
    EXPECT_EQ(readMessage->body, message.body);
    EXPECT_EQ(readMessage->line, message.line);

    const ActionMessage action{0x8001, -7, {1, 2, 3}, "action"};
    const std::optional<ActionMessage> readAction = ReadAction(Encode(action));
    ASSERT_TRUE(readAction);
    EXPECT_EQ(readAction->code, action.code);
    EXPECT_EQ(readAction->channel, action.channel);
    EXPECT_EQ(readAction->data, action.data);
    EXPECT_EQ(readAction->line, action.line);

    EXPECT_EQ(ReadText(EncodeText("wrong key")), "wrong key");
    // An empty text is a valid result. ReadText gives an optional, and one without a value doesn't
    // equal "", so this also proves that the read succeeded.
    EXPECT_EQ(ReadText(EncodeText("")), "");
    EXPECT_EQ(ReadToken(EncodeToken(0xFEDCBA98u)), 0xFEDCBA98u);
}

TEST(NetFrameTest, FieldsAreLittleEndianWithLengthBeforeTexts) {
    // Version 0x0102 becomes 2, 1 and role 0x03040506 becomes 6, 5, 4, 3: six bytes with no
    // padding between the two fields.
    EXPECT_EQ(Encode(Welcome{0x0102, 0x03040506}), (std::vector<uint8_t>{2, 1, 6, 5, 4, 3}));
    // The text's length is a 16-bit word, here 2, 0, and no terminator follows the letters.
    EXPECT_EQ(EncodeText("ab"), (std::vector<uint8_t>{2, 0, 'a', 'b'}));
}

namespace {

using Reads = std::function<bool(std::span<const uint8_t>)>;

// One payload its reader must accept, paired with that reader, so a test can damage the bytes and
// ask again.
struct ReaderCase {
    const char* label;
    std::vector<uint8_t> valid;
    Reads reads;
};

// The readers return optionals of different types. This keeps only whether a value came back,
// which lets one table hold them all.
template <typename F> Reads Reader(F read) {
    return [read](std::span<const uint8_t> payload) { return read(payload).has_value(); };
}

const Reads kHello = Reader(ReadHello);
const Reads kWelcome = Reader(ReadWelcome);
const Reads kTeamMessage = Reader(ReadTeamMessage);
const Reads kAction = Reader(ReadAction);
const Reads kText = Reader(ReadText);
const Reads kToken = Reader(ReadToken);

std::vector<ReaderCase> ReaderCases() {
    return {
        {"Hello", Encode(Hello{kProtocolVersion, "name", "key"}), kHello},
        {"Welcome", Encode(Welcome{kProtocolVersion, 1004}), kWelcome},
        {"TeamMessage", Encode(TeamMessage{{9, 0, 1}, "line"}), kTeamMessage},
        {"Action", Encode(ActionMessage{1, 2, {3, 4}, "line"}), kAction},
        {"Text", EncodeText("why"), kText},
        {"Token", EncodeToken(77), kToken},
    };
}

} // namespace

TEST(NetFrameTest, EveryTruncationAndEveryExtraByteIsRejected) {
    for (const ReaderCase& c : ReaderCases()) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.reads(c.valid));
        // Runs from no bytes to one short of the whole payload, so each field is cut at each of
        // its bytes.
        for (size_t size = 0; size < c.valid.size(); ++size) {
            EXPECT_FALSE(c.reads(std::span(c.valid).first(size))) << "first " << size << " bytes";
        }
        std::vector<uint8_t> longer = c.valid;
        // A reader must use up its payload exactly. Even a single zero after the last field makes
        // the whole payload invalid.
        longer.push_back(0);
        EXPECT_FALSE(c.reads(longer));
    }
}

// The limits are inclusive: a field of exactly the maximum size is read, and one byte more is
// refused. A key, an action's data and a line may be empty, but a name and a team message's body
// may not.
TEST(NetFrameTest, FieldsOutsideTheirBoundsAreRejected) {
    const std::string name32(kMaxNameBytes, 'n');
    const std::string key64(kMaxKeyBytes, 'k');
    const std::vector<uint8_t> body(kMaxBodyBytes, 1);
    const std::string line(kMaxLineBytes, 'l');
    struct Case {
        const char* label;
        std::vector<uint8_t> payload;
        Reads reads;
        bool accepted;
    };
    // The rows with an over-long field depend on the encoders writing it out as given. Were it cut
    // to the limit while encoding, the reader would accept it and the row would fail.
    const std::vector<Case> cases = {
        {"HelloLongestNameAndKey", Encode(Hello{1, name32, key64}), kHello, true},
        {"HelloNoKey", Encode(Hello{1, "n", ""}), kHello, true},
        {"HelloEmptyName", Encode(Hello{1, "", "k"}), kHello, false},
        {"HelloNameTooLong", Encode(Hello{1, name32 + "n", ""}), kHello, false},
        {"HelloKeyTooLong", Encode(Hello{1, "n", key64 + "k"}), kHello, false},
        {"TeamMessageLongestBodyAndLine", Encode(TeamMessage{body, line}), kTeamMessage, true},
        {"TeamMessageEmptyBody", Encode(TeamMessage{{}, "line"}), kTeamMessage, false},
        {"TeamMessageBodyTooLong", Encode(TeamMessage{std::vector<uint8_t>(kMaxBodyBytes + 1, 1), ""}),
         kTeamMessage, false},
        {"TeamMessageLineTooLong", Encode(TeamMessage{{1}, line + "l"}), kTeamMessage, false},
        {"ActionEmptyData", Encode(ActionMessage{1, 2, {}, ""}), kAction, true},
        {"ActionDataTooLong", Encode(ActionMessage{1, 2, std::vector<uint8_t>(kMaxBodyBytes + 1, 1), ""}),
         kAction, false},
        {"ActionLineTooLong", Encode(ActionMessage{1, 2, {}, line + "l"}), kAction, false},
        {"TextLongest", EncodeText(line), kText, true},
        {"TextTooLong", EncodeText(line + "l"), kText, false},
        // A length word that claims more than is there.
        {"TextLengthPastEnd", PayloadWriter().U16(5).U8('a').Take(), kText, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.reads(c.payload), c.accepted) << c.label;
    }
}

// The range is closed at both ends: 3 and kMaxBodyBytes are request sizes, while 2 and
// kMaxBodyBytes + 1 are not.
TEST(NetFrameTest, RequestSizeBounds) {
    EXPECT_FALSE(IsRequestSize(0));
    EXPECT_FALSE(IsRequestSize(2));
    EXPECT_TRUE(IsRequestSize(3));
    EXPECT_TRUE(IsRequestSize(kMaxBodyBytes));
    EXPECT_FALSE(IsRequestSize(kMaxBodyBytes + 1));
}
