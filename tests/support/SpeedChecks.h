#pragma once

namespace zaltor::test {

// Under AddressSanitizer the program runs several times slower and frees memory through a
// quarantine: a test there checks what a command does, not how soon.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ChecksSpeed = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ChecksSpeed = false;
#else
constexpr bool ChecksSpeed = true;
#endif
#else
constexpr bool ChecksSpeed = true;
#endif

} // namespace zaltor::test
