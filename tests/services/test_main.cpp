#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
  // A server under test may answer a client that already hung up.
  std::signal(SIGPIPE, SIG_IGN);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
