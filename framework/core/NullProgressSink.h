// A ProgressSink that shows nothing and is never cancelled.
#pragma once

#include "framework/core/ProgressSink.h"

namespace framework {

class NullProgressSink final : public ProgressSink
{
public:
    void setText(std::string_view) override {}
    void setRange(int, int) override {}
    void addRange(int) override {}
    void step() override {}
    bool isCancelled() override { return false; }
};

} // namespace framework
