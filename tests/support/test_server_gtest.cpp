// The test server's checks that report to GoogleTest; the rest of the server needs no test
// framework, so the sample server builds without one.
#include <gtest/gtest.h>

#include "tests/support/test_server.h"

namespace test_support {

RecordedRequest TestServer::last_request() const {
  std::vector<RecordedRequest> received = requests();
  if (received.empty()) {
    ADD_FAILURE() << "the test server received no request";
    return {};
  }
  return std::move(received.back());
}

}  // namespace test_support
