// UTF-8 <-> UTF-16 conversion shared by the platform layer (POSIX paths) and the text helpers.
// Invalid input never stops a conversion: it becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace kq73::platform {

// Decodes UTF-8; each maximal invalid or truncated sequence becomes one U+FFFD.
std::u16string DecodeUtf8(std::string_view bytes);
// Encodes UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

}  // namespace kq73::platform
