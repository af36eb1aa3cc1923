// JobEngineHost: what the line engine of a print job may ask of the program: only its overflow
// messages, which go to the job's record-set host. A print job changes nothing, so the engine's
// window services (notices, repaints, undo, progress) are never used and do nothing here.
#pragma once

#include "data/EngineHost.h"

namespace print {

class JobEngineHost : public estdata::EngineHost
{
public:
    explicit JobEngineHost(estdata::RecordsetHost& host) : m_host(host) {}

    int messageBox(const std::string& text, unsigned flags) override
    {
        return m_host.messageBox(text, "", flags);
    }
    void postUpdateData(std::unique_ptr<EstUpdateData>) override {}
    void repaintLine(const std::string&, long, long) override {}
    void updateFileViews(const std::string&) override {}
    void refreshTree(const std::string&) override {}
    framework::ProgressSink* progress() override { return nullptr; }
    estdata::RecordsetHost& recordsetHost() override { return m_host; }
    CEstUndoBuf* undoStore() override { return nullptr; }
    std::vector<estdata::FileWindow> fileWindows(const std::string&) override { return {}; }
    void closeWindow(std::uintptr_t) override {}
    void refreshCoverWindow(std::uintptr_t) override {}
    void showTreeNodeBusy(const std::string&, long, bool) override {}
    void setTreeItemAmounts(const std::string&, long, const platform::Currency&,
                            const platform::Currency&) override
    {
    }
    void updateNodeViews(const std::string&, long) override {}
    void refreshFileAmounts(const std::string&) override {}
    int askQuestion(const std::string& text, const std::string& caption, unsigned flags) override
    {
        return m_host.messageBox(text, caption, flags);
    }
    int askEraseLowerLevels() override { return 2; } // IDCANCEL: a print job erases nothing

private:
    estdata::RecordsetHost& m_host;
};

} // namespace print
