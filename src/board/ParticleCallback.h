#pragma once
#include "platform/GameObject.h"

/// Gives a pooled particle effect back to the pool once its burst has finished.
class ParticleCallback : public engine::Component {
public:
    engine::Ref<engine::GameObject> root;

    void Awake() override;
    /// Called by the particle system when its last particle has died.
    void OnParticleSystemStopped();
};
