#pragma once
#include "platform/BlockPool.h"

namespace engine::motion {

// The tweening library takes its short-lived memory from the platform's block pool.
using platform::BlockAllocator;
using platform::BlockPool;
using platform::PoolVector;

}  // namespace engine::motion
