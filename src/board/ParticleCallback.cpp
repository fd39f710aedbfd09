/*
 * Hooks the object's particle system to a callback that pools root, which defaults to the object
 * itself.
 */
#include "board/ParticleCallback.h"

#include "platform/ObjectPool.h"
#include "platform/Particles.h"
#include "platform/World.h"

void ParticleCallback::Awake() {
    if (!root) root = gameObject();
    if (auto* ps = gameObject()->getComponent<engine::ParticleSystem>()) {
        // The callback checks this reference, so it does nothing once the component is gone.
        engine::Ref<ParticleCallback> self(this);
        ps->onFinished = [self] {
            if (ParticleCallback* cb = self.get()) cb->OnParticleSystemStopped();
        };
    }
}

void ParticleCallback::OnParticleSystemStopped() {
    if (engine::GameObject* g = root.get()) engine::world().pool().giveBack(g);
}
