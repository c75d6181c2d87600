// The ctest fixture's helper: `torvane_test_cluster start STATE` starts the run's throwaway PostgreSQL cluster
// and writes its folder into STATE; `torvane_test_cluster stop STATE` stops it and removes it.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "support/pg_cluster.h"

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    try {
        // The cluster lives as long as the ctest run that started this helper.
        if (command == "start") return torvane::testing::PgCluster::FixtureStart(argv[2], getppid());
        if (command == "stop") return torvane::testing::PgCluster::FixtureStop(argv[2]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "torvane_test_cluster: %s\n", failure.what());
        return 1;
    }
    std::fprintf(stderr, "usage: torvane_test_cluster start|stop STATE-FILE\n");
    return 2;
}
