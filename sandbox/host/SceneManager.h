#pragma once

#include "host/Character.h"

namespace sandbox {

class World;

// The scene: characters of the world that are in view, found by object id.
class SceneManager final : public ISceneManager {
public:
    explicit SceneManager(World& world) : m_Table(world) {}

    IObjectTable* GetObjectTable() override { return &m_Table; }

private:
    class ObjectTable final : public IObjectTable {
    public:
        explicit ObjectTable(World& world) : m_World(world) {}
        ISceneObject* FindObject(uint32_t idLow, uint32_t idHigh) override;

    private:
        World& m_World;
    };

    ObjectTable m_Table;
};

} // namespace sandbox
