/*
 * Workers take job indices from one shared atomic counter until it passes the end of the list, so
 * jobs start in list order but may finish in another. A throwing job does not stop the rest: the
 * first exception caught is kept and rethrown in the calling thread after the joins.
 */
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace assetgen {

void runParallel(const std::vector<std::function<void()>>& jobs) {
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex m;
    // hardware_concurrency may return 0 when the count is unknown; the clamp still leaves one
    // worker.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    n = std::min<unsigned>(n, static_cast<unsigned>(std::max<size_t>(1, jobs.size())));
    auto worker = [&] {
        for (;;) {
            size_t i = next++;
            if (i >= jobs.size()) return;
            try {
                jobs[i]();
            } catch (...) {
                std::lock_guard lock(m);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace assetgen
