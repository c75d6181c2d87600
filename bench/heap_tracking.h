// The peak of the heap while a piece of work runs, for the memory figures of the benchmarks. The program
// that includes this header (one only) puts itself between every allocation of the process and glibc's
// allocator, so that the libraries' allocations (pugixml, libzip, zlib, libxlsxwriter) count as well as
// ours.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace torvane::bench {

inline std::atomic<long long> gHeapInUse{0};
inline std::atomic<long long> gHeapPeak{0};

inline void* Counted(void* pointer) {
    if (pointer) {
        const long long now = gHeapInUse += static_cast<long long>(malloc_usable_size(pointer));
        long long peak = gHeapPeak.load();
        while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
        }
    }
    return pointer;
}

inline void Uncounted(void* pointer) {
    if (pointer) gHeapInUse -= static_cast<long long>(malloc_usable_size(pointer));
}

// The most that the work held on the heap beyond what was held before it.
template <class Work>
long long PeakHeapOf(Work&& work) {
    const long long before = gHeapInUse.load();
    gHeapPeak = before;
    work();
    return gHeapPeak.load() - before;
}

}  // namespace torvane::bench

// Defined here, in the one program that includes this header, so that the program's own allocator is
// the one every library of the process calls.
extern "C" {
void* malloc(size_t size) noexcept { return torvane::bench::Counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) noexcept { return torvane::bench::Counted(__libc_calloc(count, size)); }
void free(void* pointer) noexcept {
    torvane::bench::Uncounted(pointer);
    __libc_free(pointer);
}
void* realloc(void* pointer, size_t size) noexcept {
    torvane::bench::Uncounted(pointer);
    return torvane::bench::Counted(__libc_realloc(pointer, size));
}
void* memalign(size_t alignment, size_t size) noexcept { return torvane::bench::Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    *out = memalign(alignment, size);
    return *out ? 0 : 12;  // ENOMEM
}
}
