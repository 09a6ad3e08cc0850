// Starts as the program does ("--plain": without the memory set-up), then reports what it
// sees, one "name value" line each: how often it started, whether its environment changed,
// how many heaps its threads use, whether a large block came from the heap, and whether the
// heap kept that block's memory once it was freed.
#include "platform/ImageMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> Environment() {
    std::vector<std::string> variables;
    for (char** at = environ; *at; ++at)
        variables.emplace_back(*at);
    return variables;
}

// The heap's range as the kernel maps it (advice splits it into several mappings).
std::pair<uintptr_t, uintptr_t> HeapRange() {
    uintptr_t start = UINTPTR_MAX;
    uintptr_t end = 0;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("[heap]") != std::string::npos) {
            start = std::min<uintptr_t>(start, std::stoull(line, nullptr, 16));
            end =
                std::max<uintptr_t>(end, std::stoull(line.substr(line.find('-') + 1), nullptr, 16));
        }
    return {start, end};
}

int Heaps() {
    char* report = nullptr;
    size_t reportSize = 0;
    FILE* stream = open_memstream(&report, &reportSize);
    malloc_info(0, stream);
    std::fclose(stream);
    int heaps = 0;
    for (const char* at = report; (at = std::strstr(at, "<heap nr=")); ++at)
        ++heaps;
    std::free(report);
    return heaps;
}

} // namespace

int main(int argc, char* argv[]) {
    // Printed before the set-up: a program that starts itself again says it twice.
    std::printf("started %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    const std::vector<std::string> before = Environment();
    if (argc < 2 || std::strcmp(argv[1], "--plain") != 0)
        SetUpImageMemory();
    std::printf("environment %s\n", Environment() == before ? "same" : "changed");

    // Another thread's allocations: with one heap for all, the library reports one heap.
    std::thread([] {
        void* small = std::malloc(1000);
        std::free(small);
    }).join();
    std::printf("heaps %d\n", Heaps());

    // A large photo's decoder buffers come from the heap.
    constexpr size_t Size = 16u << 20;
    auto* block = static_cast<char*>(std::malloc(Size));
    if (!block)
        return 1;
    std::memset(block, 1, Size);
    const auto [heapStart, heapEnd] = HeapRange();
    const auto address = reinterpret_cast<uintptr_t>(block);
    std::printf("large-block-in-heap %d\n", address >= heapStart && address + Size <= heapEnd);
    std::free(block);
    std::printf("heap-kept-after-free %d\n", HeapRange().second >= address + Size);

    // The whole-picture coefficients of a large progressive JPEG get a mapping of their own.
    constexpr size_t Coefficients = 48u << 20;
    auto* coefficients = static_cast<char*>(std::malloc(Coefficients));
    if (!coefficients)
        return 1;
    std::memset(coefficients, 1, Coefficients);
    const auto [start, end] = HeapRange();
    const auto at = reinterpret_cast<uintptr_t>(coefficients);
    std::printf("coefficients-mapped %d\n", at + Coefficients <= start || at >= end);
    std::free(coefficients);
    return 0;
}
