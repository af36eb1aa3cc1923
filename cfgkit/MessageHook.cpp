// The process-wide message hook of Cfgkit.
#include "cfgkit/MessageHook.h"

#include <cstdio>

namespace cfgkit {
namespace {

// Keeps one process-wide hook in a function-local static, built on first use; setMessageHook
// replaces it and showMessage calls it or falls back to stderr.
MessageHook& hook()
{
    static MessageHook current;
    return current;
}

} // namespace

void setMessageHook(MessageHook newHook)
{
    hook() = std::move(newHook);
}

int showMessage(const std::string& text, const std::string& caption, unsigned style)
{
    if (hook())
        return hook()(text, caption, style);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // The mask drops the icon bits, so an OK box with an icon still answers IDOK.
    return (style & 0x0F) == framework::MB_OK ? framework::IDOK : framework::IDCANCEL;
}

} // namespace cfgkit
