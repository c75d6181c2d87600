// libzip is loaded the first time a workbook or an exchange package is read or written, not when the program
// starts: it brings libcrypto, whose thousands of symbols are all bound as it is mapped, and libbz2, which
// together would cost every command about two milliseconds, also the many that never touch a workbook
// (--help, login, the listings). The program is not linked with libzip; it defines the members of libzip that
// it calls, and each hands the call to libzip's own, found in the loaded library on its first use. They stay
// hidden, so that libzip's calls among its own members never come back here.
#include "platform/automation/translated_text.h"
#include "platform/os/on_demand_library.h"
#include "suite/sheet/model/sheet_error.h"

#pragma GCC visibility push(hidden)
#define ZIP_EXTERN
#include <zip.h>
#pragma GCC visibility pop

namespace torvane::suite {
namespace {

OnDemandLibrary& Libzip() {
    static OnDemandLibrary library("libzip.so.4");
    return library;
}

template <class Function>
Function* Resolved(const char* name) {
    try {
        return Libzip().Function<Function>(name);
    } catch (const LibraryUnavailable& failure) {
        RaiseSheetError(
            sheet_errc::kContentRefused,
            TranslatedText("无法载入 libzip（{0}），工作簿不能读写。请安装 Debian 软件包 libzip4。", failure.what()));
    }
}

}  // namespace
}  // namespace torvane::suite

// libzip's own member of that name, resolved once.
#define TORVANE_LIBZIP(name) static auto* const real = torvane::suite::Resolved<decltype(name)>(#name)

extern "C" {

int zip_close(zip_t* archive) {
    TORVANE_LIBZIP(zip_close);
    return real(archive);
}
void zip_discard(zip_t* archive) {
    TORVANE_LIBZIP(zip_discard);
    real(archive);
}
void zip_error_fini(zip_error_t* error) {
    TORVANE_LIBZIP(zip_error_fini);
    real(error);
}
void zip_error_init(zip_error_t* error) {
    TORVANE_LIBZIP(zip_error_init);
    real(error);
}
int zip_error_code_zip(const zip_error_t* error) {
    TORVANE_LIBZIP(zip_error_code_zip);
    return real(error);
}
zip_error_t* zip_get_error(zip_t* archive) {
    TORVANE_LIBZIP(zip_get_error);
    return real(archive);
}
const char* zip_error_strerror(zip_error_t* error) {
    TORVANE_LIBZIP(zip_error_strerror);
    return real(error);
}
int zip_fclose(zip_file_t* file) {
    TORVANE_LIBZIP(zip_fclose);
    return real(file);
}
zip_int64_t zip_file_add(zip_t* archive, const char* name, zip_source_t* source, zip_flags_t flags) {
    TORVANE_LIBZIP(zip_file_add);
    return real(archive, name, source, flags);
}
int zip_file_set_dostime(zip_t* archive, zip_uint64_t index, zip_uint16_t time, zip_uint16_t date, zip_flags_t flags) {
    TORVANE_LIBZIP(zip_file_set_dostime);
    return real(archive, index, time, date, flags);
}
zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    TORVANE_LIBZIP(zip_fopen_index);
    return real(archive, index, flags);
}
zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length) {
    TORVANE_LIBZIP(zip_fread);
    return real(file, buffer, length);
}
zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags) {
    TORVANE_LIBZIP(zip_get_num_entries);
    return real(archive, flags);
}
zip_int64_t zip_name_locate(zip_t* archive, const char* name, zip_flags_t flags) {
    TORVANE_LIBZIP(zip_name_locate);
    return real(archive, name, flags);
}
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error) {
    TORVANE_LIBZIP(zip_open_from_source);
    return real(source, flags, error);
}
int zip_set_file_compression(zip_t* archive, zip_uint64_t index, zip_int32_t method, zip_uint32_t level) {
    TORVANE_LIBZIP(zip_set_file_compression);
    return real(archive, index, method, level);
}
zip_source_t* zip_source_buffer(zip_t* archive, const void* data, zip_uint64_t length, int freeWhenDone) {
    TORVANE_LIBZIP(zip_source_buffer);
    return real(archive, data, length, freeWhenDone);
}
zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t length, int freeWhenDone, zip_error_t* error) {
    TORVANE_LIBZIP(zip_source_buffer_create);
    return real(data, length, freeWhenDone, error);
}
int zip_source_close(zip_source_t* source) {
    TORVANE_LIBZIP(zip_source_close);
    return real(source);
}
void zip_source_free(zip_source_t* source) {
    TORVANE_LIBZIP(zip_source_free);
    real(source);
}
void zip_source_keep(zip_source_t* source) {
    TORVANE_LIBZIP(zip_source_keep);
    real(source);
}
int zip_source_open(zip_source_t* source) {
    TORVANE_LIBZIP(zip_source_open);
    return real(source);
}
zip_int64_t zip_source_read(zip_source_t* source, void* buffer, zip_uint64_t length) {
    TORVANE_LIBZIP(zip_source_read);
    return real(source, buffer, length);
}
int zip_source_stat(zip_source_t* source, zip_stat_t* stat) {
    TORVANE_LIBZIP(zip_source_stat);
    return real(source, stat);
}
int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat) {
    TORVANE_LIBZIP(zip_stat_index);
    return real(archive, index, flags, stat);
}
void zip_stat_init(zip_stat_t* stat) {
    TORVANE_LIBZIP(zip_stat_init);
    real(stat);
}
const char* zip_strerror(zip_t* archive) {
    TORVANE_LIBZIP(zip_strerror);
    return real(archive);
}

}  // extern "C"
