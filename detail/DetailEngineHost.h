// DetailEngineHost: the window roles the line engine, the detail document and the edit runner of a
// detail window need (change notices, repaints, the tree, the file's windows, progress, the undo
// store, the erase question), answered from the window services the window was given.
#pragma once

#include "data/EngineServices.h"

#include <QObject>
#include <memory>

namespace services {
struct WindowServices;
}

namespace detail {

// Lives as long as the document it serves. Notices are posted: they reach the windows of the file
// (through the window map) after the edit that made them has returned to the event loop.
class DetailEngineHost : public estdata::ChangeNotices,
                         public estdata::ViewRefresh,
                         public estdata::TreeDisplay,
                         public estdata::FileWindows,
                         public estdata::ProgressSource,
                         public estdata::UndoStoreAccess,
                         public estdata::LineQuestions
{
public:
    explicit DetailEngineHost(services::WindowServices& services);
    ~DetailEngineHost() override;

    estdata::EngineServices engineServices();
    // Who asks the erase question (the detail view); without one the prompter asks it.
    void setLineQuestions(estdata::LineQuestions* questions) { m_questions = questions; }

    // ChangeNotices
    void postUpdateData(std::unique_ptr<EstUpdateData> notice) override;
    // ViewRefresh
    void repaintLine(const std::string& filePath, long nodeListId, long order1) override;
    void updateFileViews(const std::string& filePath) override;
    void updateNodeViews(const std::string& filePath, long nodeListId) override;
    void refreshFileAmounts(const std::string& filePath) override;
    // TreeDisplay: forwarded to the file's tree view when it plays the role.
    void refreshTree(const std::string& filePath) override;
    void showTreeNodeBusy(const std::string& filePath, long nodeListId, bool busy) override;
    void setTreeItemAmounts(const std::string& filePath, long nodeListId, const platform::Currency& amount1,
                            const platform::Currency& amount2) override;
    // FileWindows
    std::vector<estdata::FileWindow> fileWindows(const std::string& filePath) override;
    void closeWindow(std::uintptr_t windowId) override;
    void refreshCoverWindow(std::uintptr_t windowId) override;
    // ProgressSource
    framework::ProgressSink* progress() override;
    // UndoStoreAccess
    CEstUndoBuf* undoStore() override;
    // LineQuestions
    int askEraseLowerLevels() override;

private:
    estdata::TreeDisplay* treeOf(const std::string& filePath) const;

    services::WindowServices& m_services;
    estdata::LineQuestions* m_questions = nullptr;
    std::unique_ptr<QObject> m_relay; // receives the posted notices
};

} // namespace detail
