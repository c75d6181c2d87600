#include <cstdio>

int main() {
    std::puts("torvane");
    return 0;
}
