// Runs independent jobs on a few threads; the first failure is rethrown once all have stopped.
#pragma once

#include <functional>
#include <vector>

namespace assetgen {

void runParallel(const std::vector<std::function<void()>>& jobs);

}  // namespace assetgen
