// The ctest fixture's helper: `torvane_test_cluster start STATE` starts the run's throwaway PostgreSQL cluster
// and writes its folder into STATE; `torvane_test_cluster stop STATE` stops it and removes it. The tests'
// TORVANE_TEST_CLUSTER, when set, names STATE instead, so that runs of one build at the same time (the calendar
// sweep) have a cluster each.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "support/pg_cluster.h"

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    const char* configured = std::getenv("TORVANE_TEST_CLUSTER");
    const std::string state = configured && *configured ? configured : argc == 3 ? argv[2] : "";
    try {
        // The cluster lives as long as the ctest run that started this helper.
        if (command == "start") return torvane::testing::PgCluster::FixtureStart(state, getppid());
        if (command == "stop") return torvane::testing::PgCluster::FixtureStop(state);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "torvane_test_cluster: %s\n", failure.what());
        return 1;
    }
    std::fprintf(stderr, "usage: torvane_test_cluster start|stop STATE-FILE\n");
    return 2;
}
