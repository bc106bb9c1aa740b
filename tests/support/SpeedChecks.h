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

// A check whose limit stays meaningful there (a freeze of seconds is still one) takes four times
// its limit, as the slow tests' time limits are there.
constexpr int SpeedAllowance = ChecksSpeed ? 1 : 4;

} // namespace zaltor::test
