#include "SoundServer.h"

// Registered before main() runs the tests.
static ::testing::Environment *const soundServer = ::testing::AddGlobalTestEnvironment(new SoundServer);
