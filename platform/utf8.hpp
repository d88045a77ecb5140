// UTF-8 <-> UTF-16 conversion shared by the platform layer (POSIX paths) and the text helpers.
// Invalid input never stops a conversion: in texts it becomes U+FFFD; in paths each byte of it
// becomes a lone surrogate that turns back into the same byte.
#pragma once

#include <string>
#include <string_view>

namespace kq73::platform {

// Decodes UTF-8; each maximal invalid or truncated sequence becomes one U+FFFD.
std::u16string DecodeUtf8(std::string_view bytes);
// Encodes UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

// A POSIX path (any bytes) as text: valid UTF-8 decodes as in DecodeUtf8, and every byte of a
// sequence that is not well formed becomes the lone surrogate U+DC00 + byte (U+DC80..U+DCFF).
// Valid UTF-8 never yields a lone surrogate, so nothing else can be taken for such a byte.
std::u16string DecodePathUtf8(std::string_view bytes);
// The inverse: a lone U+DC80..U+DCFF becomes its byte again, so that
// EncodePathUtf8(DecodePathUtf8(b)) == b for every byte string b; any other lone surrogate
// becomes U+FFFD as in EncodeUtf8.
std::string EncodePathUtf8(std::u16string_view text);

}  // namespace kq73::platform
