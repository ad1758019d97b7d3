#include "sandbox/server/ServerMessage.h"

#include "sandbox/host/WireSchema.h"
#include "sandbox/text/Gbk.h"

#include <utility>

namespace sandbox {

namespace {

// A scenario's quoting: the value in double quotes with \" and \\.
std::string Quote(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

ServerMessage ServerMessage::Team(std::string name) {
    return ServerMessage(Kind::TeamMessage, std::move(name));
}

ServerMessage ServerMessage::Location(int32_t roleId, int32_t locationId) {
    ServerMessage message(Kind::Action, std::to_string(wire::LocationAnswer::kAction));
    message.Add("channel", wire::LocationAnswer::kChannel)
        .AddBare("loc")
        .Add("role", roleId)
        .Add("id", locationId);
    return message;
}

ServerMessage& ServerMessage::Add(std::string key, int64_t value) {
    return Add(std::move(key), std::to_string(value));
}

ServerMessage& ServerMessage::Add(std::string key, std::string value) {
    m_Words.push_back({std::move(key), std::move(value), false});
    return *this;
}

ServerMessage& ServerMessage::AddGbkText(std::string key, const std::string& gbk) {
    // The world's texts came from a scenario's UTF-8, so they always convert back.
    return AddText(std::move(key), GbkToUtf8(gbk).value_or("?"));
}

ServerMessage& ServerMessage::AddText(std::string key, std::string utf8) {
    m_Words.push_back({std::move(key), std::move(utf8), true});
    return *this;
}

ServerMessage& ServerMessage::AddBare(std::string word) {
    m_Words.push_back({std::string(), std::move(word), false});
    return *this;
}

std::string ServerMessage::Line() const {
    std::string line = m_Kind == Kind::TeamMessage ? "recv " : "action ";
    line += m_Head;
    for (const Word& word : m_Words) {
        line += ' ';
        if (!word.key.empty()) {
            line += word.key + '=';
        }
        line += word.bText ? Quote(word.value) : word.value;
    }
    return line;
}

} // namespace sandbox
