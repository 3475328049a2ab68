// The event-bus subscribers of the other subsystems, installed by the root view.
#pragma once

namespace SideEffects {
// Each at most once per process, in this order: the erasure side effect, the report archive, raw
// capture, retest pairing, then the sound feedback with its per-trial hook.
void installAll();
} // namespace SideEffects
