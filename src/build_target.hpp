// What the program was compiled for, as the platform command reports it. These
// follow the compiler's target, not the machine the program happens to run on.
#pragma once

#include <string_view>

namespace corvane::app {

#if defined(__x86_64__) || defined(_M_X64)
inline constexpr std::string_view kTargetArch = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
inline constexpr std::string_view kTargetArch = "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
inline constexpr std::string_view kTargetArch = "x86";
#elif defined(__arm__)
inline constexpr std::string_view kTargetArch = "arm";
#elif defined(__riscv) && __riscv_xlen == 64
inline constexpr std::string_view kTargetArch = "riscv64";
#else
#error "unknown target architecture: add its name here"
#endif

#if defined(_WIN32)
inline constexpr std::string_view kTargetFamily = "windows";
#elif defined(__unix__) || defined(__APPLE__)
inline constexpr std::string_view kTargetFamily = "unix";
#else
#error "unknown target family: add its name here"
#endif

#if defined(__APPLE__)
inline constexpr std::string_view kTargetOs = "macos";
#elif defined(__linux__)
inline constexpr std::string_view kTargetOs = "linux";
#elif defined(__FreeBSD__)
inline constexpr std::string_view kTargetOs = "freebsd";
#elif defined(_WIN32)
inline constexpr std::string_view kTargetOs = "windows";
#else
#error "unknown target operating system: add its name here"
#endif

}  // namespace corvane::app
