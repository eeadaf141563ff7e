// A file's messages held in order within their bound, the last of them kept past it.
#include "held_messages_p.h"

#include <utility>

namespace scn::batching {

void HeldMessages::put(char c) {
    if (line_.size() < kHeldBytes) line_ += c;
    if (c != '\n') return;
    // Once one line is past the bound, so is every later one: what is held
    // stays the messages' start, in order.
    if (dropped_ == 0 && last_.empty() && held_.size() + line_.size() <= kHeldBytes) {
        held_ += line_;
    } else if (!keepLast_) {
        ++dropped_;
    } else {
        if (!last_.empty()) ++dropped_;
        last_ = std::move(line_);
    }
    line_.clear();
}

int HeldMessages::overflow(int c) {
    if (c != traits_type::eof()) put(static_cast<char>(c));
    return traits_type::not_eof(c);
}

std::streamsize HeldMessages::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; ++i) put(s[i]);
    return n;
}

}  // namespace scn::batching
