/*
 * Finds scene objects by asking the world what is in view.
 */
#include "sandbox/host/SceneManager.h"

#include "sandbox/world/World.h"

namespace sandbox {

ISceneObject* SceneManager::ObjectTable::FindObject(uint32_t idLow, uint32_t idHigh) {
    return m_World.FindInView(idLow, idHigh);
}

} // namespace sandbox
