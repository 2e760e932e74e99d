// SPDX-License-Identifier: MIT
#ifndef MORVENIX_TESTS_SUPPORT_SANITIZER_H_
#define MORVENIX_TESTS_SUPPORT_SANITIZER_H_

namespace morvenix::tests {

// Whether this build runs under the address sanitizer, whose shadow memory
// needs more than any small address-space limit gives.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_SANITIZER_H_
