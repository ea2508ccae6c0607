// Lets GoogleTest print a platform::String as its UTF-8 text in failure messages.
#pragma once

#include <ostream>

#include "platform/text.h"

namespace platform {

inline void PrintTo(const String& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }

}  // namespace platform
