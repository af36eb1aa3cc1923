// Role: the change notices an edit sends to the windows of its file.
#pragma once

#include "data/EstUpdateData.h"

#include <memory>

namespace estdata {

// Implemented by the main frame (its message routing posts the notice as an event to every frame of
// the file); tests record the notices. Called on the UI thread.
class ChangeNotices
{
public:
    virtual ~ChangeNotices() = default;
    // Posts the notice to every window of notice->m_filePath; the receiver owns and frees it.
    virtual void postUpdateData(std::unique_ptr<EstUpdateData> notice) = 0;
};

} // namespace estdata
