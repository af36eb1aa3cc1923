// Base of the objects a document may pass to its views along with an update hint number.
#pragma once

namespace framework {

class UpdateHint
{
public:
    virtual ~UpdateHint() = default;
};

} // namespace framework
