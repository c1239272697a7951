#include <cstdio>

int main() {
    std::fprintf(stderr, "brushvale-cli: not ready\n");
    return 1;
}
