// A cover sheet's window as the other windows of its file see it: the tree opens a cover through the
// document templates "HyosiEst" (an estimate's cover) and "HyosiMst" (a cover master), then tells the
// new window which sheet to show; a rename, a close without saving and the print choices of the tree
// reach an open cover through this role. The cover frame implements it; a window finds it through the
// window map (WindowMap::coverWindow), never through the cover frame's class.
#pragma once

#include <string>

namespace framework {
class Document;
}

namespace services {

class CoverWindow
{
public:
    virtual ~CoverWindow() = default;

    // The document template names the cover windows are made from.
    static constexpr const char* kEstimateTemplate = "HyosiEst"; // mode 0: an estimate's cover
    static constexpr const char* kMasterTemplate = "HyosiMst";   // mode 1: a cover master
    // Posted to a cover window's frame when the print dialogs changed the discount or tax choices of
    // the file's print block; the frame calls applyPrintChoices.
    static constexpr unsigned kPrintChoicesMessage = 0x411;
    // Posted to a cover window's frame when the file's settings (header, date, era, captions) or the
    // program's company texts changed: the window fills its linked texts again.
    static constexpr unsigned kSettingsChangedMessage = 0x40C;

    // Shows the cover name of file: mode 0 an estimate's cover (file is the estimate's work copy),
    // mode 1 a cover master of the form database. flag 1: the cover has just been made, so its
    // items linked "when made" (LinkMode 1) are filled; 0 otherwise (the tree's open flags 3 and 1).
    virtual void openCover(const std::string& file, const std::string& name, int mode, int flag) = 0;
    // Whether the layout is written back when the window closes.
    virtual void setSaveOnClose(bool save) = 0;
    // The cover was renamed while the window is open: the window shows and keeps the new name.
    virtual void renameCover(const std::string& newName) = 0;
    // The band takes the print choices (discount and tax) from the file's print block again (0x411).
    virtual void applyPrintChoices() = 0;
};

// The window of a document made by one of the cover templates (what OpenDocumentFile gave the
// opener); null for any other document.
CoverWindow* CoverWindowOf(framework::Document* document);

} // namespace services
