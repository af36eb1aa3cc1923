// The line engine's roles that reach the windows of a file (change notices, repaints, the tree's
// display, the file's detail and cover windows, the undo store, the progress window), carried out
// through the window map and the window services. A window that runs the engine (the tree view, the
// detail view) keeps one and hands engineServices() to its engine, its documents and the edit runner.
#pragma once

#include "data/EngineServices.h"

#include <QObject>

namespace services {

struct WindowServices;

class EngineRoles : public estdata::ChangeNotices,
                    public estdata::ViewRefresh,
                    public estdata::TreeDisplay,
                    public estdata::FileWindows,
                    public estdata::ProgressSource,
                    public estdata::UndoStoreAccess
{
public:
    explicit EngineRoles(WindowServices& services);
    ~EngineRoles() override;
    EngineRoles(const EngineRoles&) = delete;
    EngineRoles& operator=(const EngineRoles&) = delete;

    // The whole set, with the window's own dialogs for questions about lines.
    estdata::EngineServices engineServices(estdata::LineQuestions& lineQuestions);

    // ChangeNotices: the notice reaches the windows its flags choose (WindowMap::SendUpdateToWindows)
    // once the running command has returned to the event loop; dropped when this object goes first.
    void postUpdateData(std::unique_ptr<EstUpdateData> notice) override;
    // ViewRefresh, through the documents of the file's registered windows, with the hints each kind
    // of window understands: repaintLine repaints the line in the node's detail view (the whole view
    // when it is not a detail-line view); updateFileViews has every detail window reread its lines
    // and totals and every other window repaint; updateNodeViews has the node's detail window reread
    // its lines and totals; refreshFileAmounts has every detail window show its totals again and every
    // cover window recompute its amounts.
    void repaintLine(const std::string& filePath, long nodeListId, long order1) override;
    void updateFileViews(const std::string& filePath) override;
    void updateNodeViews(const std::string& filePath, long nodeListId) override;
    void refreshFileAmounts(const std::string& filePath) override;
    // TreeDisplay: forwarded to the view of the file's tree window when it is one.
    void refreshTree(const std::string& filePath) override;
    void showTreeNodeBusy(const std::string& filePath, long nodeListId, bool busy) override;
    void setTreeItemAmounts(const std::string& filePath, long nodeListId, const platform::Currency& amount1,
                            const platform::Currency& amount2) override;
    // FileWindows: the file's registered detail and cover windows; the id is the frame. closeWindow clears
    // the document's modified flag and closes the frame; a cover window closes without writing its
    // cover back.
    std::vector<estdata::FileWindow> fileWindows(const std::string& filePath) override;
    void closeWindow(std::uintptr_t windowId) override;
    void refreshCoverWindow(std::uintptr_t windowId) override;
    // ProgressSource: the program's progress window while one is shown.
    framework::ProgressSink* progress() override;
    // UndoStoreAccess: the main window's undo store (none before and after it).
    CEstUndoBuf* undoStore() override;

    // Update hints of the detail-line view: 1 the totals of its level, 2 reread the lines.
    static constexpr std::intptr_t kDetailHintTotals = 1;
    static constexpr std::intptr_t kDetailHintLines = 2 | kDetailHintTotals;
    // Update hints of a cover window: 0x20 its amount fields, 0x200 read the cover again.
    static constexpr std::intptr_t kCoverHintAmounts = 0x20;
    static constexpr std::intptr_t kCoverHintReload = 0x200;

private:
    estdata::TreeDisplay* treeOf(const std::string& filePath) const;

    WindowServices& m_services;
    QObject m_context; // queued notices die with it
};

} // namespace services
