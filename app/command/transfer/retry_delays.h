#pragma once
// The waits before the retries of a media transfer that broke off: one retry after each.
#include <chrono>
#include <vector>

using RetryDelays = std::vector<std::chrono::milliseconds>;

// 1, 2 and 4 s unless a test set others.
RetryDelays media_retry_delays();
// For tests, so that a broken transfer need not take seconds; set them back when done.
void media_set_retry_delays(const RetryDelays& delays);
