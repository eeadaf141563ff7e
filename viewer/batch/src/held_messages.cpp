// A file's messages held in order, counted by kind, within their bound.
#include "held_messages_p.h"

namespace scn::batching {

void HeldMessages::put(char c) {
    if (line_.size() < kHeldBytes) line_ += c;
    if (c != '\n') return;
    if (line_.find(": warning: ") != std::string::npos) ++warnings_;
    else ++errors_;
    if (held_.size() + line_.size() <= kHeldBytes) held_ += line_;
    else ++dropped_;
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
