// The scenario reader on any text: the lexer, then each statement's arguments read the way the
// runner reads them, and every `recv` body built by the inbound builders. The module does not run.

#include "sandbox/scenario/InboundBuilders.h"
#include "sandbox/world/World.h"
#include "sandbox/worldfile/Arguments.h"
#include "sandbox/worldfile/Lexer.h"

namespace {

void ReadArguments(const sandbox::Statement& s, sandbox::World& world) {
    sandbox::Arguments args(s.words, 0);
    if (s.keyword == "recv") {
        sandbox::BuildRecvBody(args, world);
        return;
    }
    for (const sandbox::Word& word : s.words) {
        if (!word.IsPair()) {
            args.NextWord("a word");
            continue;
        }
        sandbox::ParseInteger(word.value);
        sandbox::ParseObjectId(word.value);
        sandbox::ParseHex(word.value);
        sandbox::ToPair(args, word.value, word.key, ',', INT32_MIN, INT32_MAX);
        args.Text(word.key, false);
        args.TakeAll(word.key);
    }
    args.Finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const sandbox::LexResult lexed =
        sandbox::Lex(std::string_view(reinterpret_cast<const char*>(data), size));
    sandbox::World world;
    world.SetPlayer(1001).m_strName = "player";
    world.Char(1002).m_strName = "other";
    for (const sandbox::Statement& s : lexed.statements) {
        ReadArguments(s, world);
    }
    return 0;
}
