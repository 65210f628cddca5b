#pragma once

#include <opencv2/core/parallel/parallel_backend.hpp>

#include <memory>

namespace Imaging {

/// A pool for OpenCV's calls, with each piece of a call charged to the task that made the call, on whichever thread
/// it runs. The service's OpenCV uses one, over TBB, from its start.
class ChargingPool : public cv::parallel::ParallelForAPI {
public:
    /// Over TBB.
    ChargingPool();
    explicit ChargingPool(std::shared_ptr<cv::parallel::ParallelForAPI> pool);

    void parallel_for(int pieces, FN_parallel_for_body_cb_t body, void* data) override;
    int getThreadNum() const override;
    int getNumThreads() const override;
    int setNumThreads(int count) override;
    const char* getName() const override;

private:
    std::shared_ptr<cv::parallel::ParallelForAPI> m_pool;
};

} // namespace Imaging
