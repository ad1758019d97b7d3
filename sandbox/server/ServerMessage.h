#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sandbox {

// One message the team server sends the player, written as the statement that would send it in a
// scenario: a team message as `recv NAME key=value ...`, a location answer as
// `action 4185 channel=3 loc role=R id=L`. The scenario runner builds the bytes from these words
// with the builders of those statements, so the server and a scenario write messages alike.
class ServerMessage {
public:
    enum class Kind { TeamMessage, Action };

    // A word of the statement: key=value, or a bare word when the key is empty. Text values are
    // UTF-8, as a scenario writes them, and are quoted in the trace line.
    struct Word {
        std::string key;
        std::string value;
        bool bText = false;
    };

    static ServerMessage Team(std::string name);
    static ServerMessage Location(int32_t roleId, int32_t locationId);

    ServerMessage& Add(std::string key, int64_t value);
    ServerMessage& Add(std::string key, std::string value);
    // A text value in GBK, as the world keeps names.
    ServerMessage& AddGbkText(std::string key, const std::string& gbk);
    ServerMessage& AddText(std::string key, std::string utf8);
    ServerMessage& AddBare(std::string word);

    // The role id of the player it goes to.
    ServerMessage& To(int32_t roleId) {
        m_nTo = roleId;
        return *this;
    }
    int32_t Recipient() const { return m_nTo; }

    Kind GetKind() const { return m_Kind; }
    // The statement's first word: the team message's name or the action code.
    const std::string& Head() const { return m_Head; }
    const std::vector<Word>& Words() const { return m_Words; }
    // "recv TeamInfo team=601 ..." / "action 4185 channel=3 loc role=R id=L".
    std::string Line() const;

private:
    ServerMessage(Kind kind, std::string head) : m_Kind(kind), m_Head(std::move(head)) {}

    Kind m_Kind;
    int32_t m_nTo = 0;
    std::string m_Head;
    std::vector<Word> m_Words;
};

} // namespace sandbox
