// CHyosiFrame: the MDI child window of every cover sheet, an estimate's cover or a cover master. Its
// client area is a stack of two pages: the place of the layout view (the frame's own view, which
// says nothing yet) and the list-form input view, made on the first SwapView(1). It carries the cover
// toolbar, keeps its placement in the estimate file, brings itself forward when something is dragged
// over it, and hands the file's change notices to the input view. It is the cover window's role for
// the other windows of the file (services::CoverWindow).
#pragma once

#include "framework/ChildFrame.h"
#include "services/CoverWindow.h"

#include <QPointer>
#include <functional>
#include <string>

class QMenu;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace services {
class EstimateWindow;
struct WindowServices;
} // namespace services

namespace cover {

class CHyosiDoc;
class CHyosiInpView;
class CHyosiView;

class CHyosiFrame : public framework::ChildFrame, public services::CoverWindow
{
public:
    static constexpr int ID_TOGGLE_TOOLBAR = 32919; // "ツールバー"
    static constexpr int ID_FRAME_NOTHING = 32920;  // accepted, does nothing
    static constexpr int IDM_SHOWTREEWINDOW = 32834;
    static constexpr int ID_TREERECALC = 32822;
    // The toolbar's switch between the layout and the list form of an estimate's cover.
    static constexpr int ID_INPUT_FORM = 33311;
    // The toolbar's print and preview of this cover.
    static constexpr int ID_COVER_PRINT = 33320;
    static constexpr int ID_COVER_PREVIEW = 33319;
    // Bit of the profile value "CWindToolBar" that shows the toolbars of the cover windows.
    static constexpr int kToolBarBit = 0x20;
    // How often the toolbar follows the command route while the window is in front (as the main
    // window's toolbars).
    static constexpr int kToolBarIdleMs = 200;
    // The file's settings changed (the header, the era, the captions), or the company texts.
    static constexpr unsigned kSettingsChangedMessage = services::CoverWindow::kSettingsChangedMessage;
    // The text shown when no printer is set up.
    static constexpr const char* kNoPrinterText =
        "通常使うﾌﾟﾘﾝﾀｰが設定されていないため一覧表示形式入力でしか入力出来ません。\n"
        "ﾌﾟﾘﾝﾀｰを追加して通常使うﾌﾟﾘﾝﾀｰを選ぶには、ﾃﾞｽｸﾄｯﾌﾟの [設定] - [ﾌﾟﾘﾝﾀｰ] (CUPS) で "
        "[ﾌﾟﾘﾝﾀｰの追加] を選んでﾌﾟﾘﾝﾀｰを追加し、そのﾌﾟﾘﾝﾀｰを [既定のﾌﾟﾘﾝﾀｰ] にしてください。";

    // restoringWindows: whether the windows of the last exit are being reopened (the placement
    // stored for the cover is then applied); shuttingDown: whether the program is closing (an
    // estimate's cover window then stores its placement as it goes). Either may be empty.
    CHyosiFrame(services::WindowServices& services, std::function<bool()> restoringWindows,
                std::function<bool()> shuttingDown);
    ~CHyosiFrame() override;

    // --- services::CoverWindow ---
    void openCover(const std::string& file, const std::string& name, int mode, int flag) override;
    void setSaveOnClose(bool save) override;
    // Re-keys the window under the new name in the window map and shows the new name.
    void renameCover(const std::string& newName) override;
    // The input view takes the choices of the file's print block (message 0x411).
    void applyPrintChoices() override;

    CHyosiDoc* hyosiDoc() const;
    // The opening steps of the cover once its document is loaded: the window registers under
    // (file, WindowKey::Cover(cover)), takes its title, tells when no printer is set up and, for an
    // estimate's cover, shows the list form.
    void OpenCover(const std::string& file, const std::string& cover, int mode);
    // toInput 1 shows the input view (made and initialised the first time), 0 the layout page.
    void SwapView(int toInput);
    // 33311: an estimate's cover swaps between the layout and the list form (with a printer only).
    void ToggleInputForm();
    bool CanToggleInputForm() const;
    // 32834 (工種階層): the file's tree forward with this cover's node selected; disabled for a master.
    void ShowTreeWindow();
    // The file's estimate window, for an estimate's cover; null for a master.
    services::EstimateWindow* estimateWindow() const;
    // The frame's layout view.
    CHyosiView* layoutView() const;
    // Back to the layout page; the input view commits, stores the print block and goes.
    void CloseInputView();
    CHyosiInpView* inputView() const;
    bool showsInputView() const { return m_showsInputView; }
    // The page of the layout view.
    QWidget* layoutPage() const;

    // The placement stored for the cover in the estimate file, applied once while the windows of the
    // last exit are being reopened.
    void RestorePlacement();
    // Stores the window's placement under the cover's name in file (KoSyuWinDt, KosyuID 0). False
    // when the window is not in the MDI area or the file could not be written.
    bool StorePlacement(const std::string& file);
    // The document closes: an estimate's cover window that goes because the program closes stores its
    // placement; the window leaves the window map.
    void OnDocumentClosing();

    QToolBar* toolBar() const;
    // Shows or hides the toolbar by bit 0x20 of "CWindToolBar".
    void RecalcLayout();
    // Command 32919: the bit flips and every cover window of the program follows.
    void ToggleToolBar();
    // The frame's menu: "ツールバー" (32919), checked while the toolbar shows.
    QMenu* BuildContextMenu(QWidget* parent);
    void ShowContextMenu(const QPoint& global);

    std::intptr_t onMessage(framework::Message& message) override;

protected:
    // The window is never narrower than what its pages need laid out side by side: the band's captions
    // stay clear of its figures at any width the window allows.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Builds the client area around the frame's own view: the toolbar over the stack of pages.
    void buildClientArea();
    // The toolbar's buttons take the state of the command route (while it leads through this window).
    void updateToolBarActions();
    // The same once the events waiting now have run, and then every kToolBarIdleMs while the window is
    // the active one.
    void scheduleToolBarUpdate();
    bool isActiveWindowInArea() const;
    // The layout view of an estimate's cover once it is open; null for a master or before the open.
    CHyosiView* estimateLayoutView() const;
    void registerWindow(const std::string& file, const std::string& cover);
    void unregisterWindow();
    std::string estimateTitle() const;

    services::WindowServices& m_services;
    std::function<bool()> m_restoringWindows;
    std::function<bool()> m_shuttingDown;
    QPointer<QToolBar> m_toolBar;
    QPointer<QStackedWidget> m_stack;
    QPointer<CHyosiInpView> m_inputView;
    bool m_showsInputView = false;
    bool m_closingInputView = false;
    bool m_placementRestored = false;
    bool m_placementApplied = false; // the stored placement was found and applied
    bool m_active = false;
    QMetaObject::Connection m_activationWatch; // the MDI activation's notice
    QMetaObject::Connection m_focusWatch;      // the program's focus changes
    QTimer* m_toolBarIdle = nullptr;           // the toolbar's updates while the window is in front
    std::string m_registeredFile;              // the window map's entry, while registered
    std::string m_registeredName;
};

} // namespace cover
