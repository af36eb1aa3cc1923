// CEstPrintDlg: the print dialog (dialog 386 "印刷設定") that the print and preview commands of an
// estimate window show first: which lines, columns and form kind print, page numbers and range,
// copies, covers, discount and tax with the grand total, print offsets, fit to paper, the printer and
// the form. It ends with print, preview or cancel and hosts the print selection window.
#pragma once

#include "print/PrtParamDialog.h"

#include <string>

class QLabel;
class QPushButton;
class QSpinBox;

namespace print {

class CEstPrintDlg : public PrtParamDialog
{
public:
    enum { IDD = 386 };
    // Results of exec(): print (in preview mode: show the preview), the preview button, cancel.
    enum Result { ResultCancel = 0, ResultPrint = 1, ResultPreview = 1760 };
    static constexpr int IDC_PREVIEW = 1760;
    static constexpr int IDC_PRINT = 1761;
    static constexpr int IDC_CANCEL = 1762;
    static constexpr int IDC_PRINTER_SETUP = 1239;
    static constexpr int IDC_LOAD_STANDARD = 1574;
    static constexpr int IDC_SAVE_STANDARD = 1543;
    static constexpr int IDC_PRINTER_NAME = 1251;
    static constexpr int IDC_PAPER_SIZE = 1252;
    static constexpr int IDC_PAPER_ORIENT = 1253;
    static constexpr int IDC_OFFSET_X = 1551;
    static constexpr int IDC_OFFSET_Y = 1552;
    static constexpr int ID_PRINT_CHECK = 32863; // "印刷前のチェックを表示"

    // How the dialog was asked for: in preview mode or not; from the estimate window (origin 0) or a
    // detail window (origin 1, its work type's KosyuID and its two header texts as the caption).
    struct Request
    {
        bool preview = false;
        int origin = 0;
        long kosyuId = 0;
        std::string workTypeCaption;
    };

    CEstPrintDlg(EstimateWindow& window, Request request, QWidget* parent = nullptr);
    ~CEstPrintDlg() override;

    bool OnInitDialog() override;

    bool GetParams(settings::PrtParamData& params) override;
    void SetParams(const settings::PrtParamData& params);
    // Enables or disables every control but preview, print and cancel (a read-only estimate).
    void EnableControls(bool enable);
    // The printer of the application's print settings: its name, paper and orientation, and whether
    // print and preview can be offered (when not, the buttons' tool and status tips say why).
    void RefreshPrinterInfo();
    // Why print and preview are disabled; empty while they are offered.
    const std::string& printBlockedReason() const { return m_printBlocked; }
    const Request& request() const { return m_request; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void build();
    // The question before printing ("Print_Check"); for a preview only when the printer's paper or
    // orientation is not the form's. False when the user cancels.
    bool confirmPrint(bool preview);
    void onPrint();
    void onPreview();
    void onPrinterSetup();
    void onSaveStandard();
    void onLoadStandard();
    void togglePrintCheck();
    bool printerUsable(bool tell);
    void createTooltips();
    // Offers print and preview (empty reason) or disables them with the reason as their tips.
    void blockPrinting(const std::string& reason);
    void showBlockedReason();

    Request m_request;
    QLabel* m_printerName = nullptr;
    QLabel* m_paperSize = nullptr;
    QLabel* m_paperOrient = nullptr;
    QPushButton* m_printerSetup = nullptr;
    QSpinBox* m_offsetX = nullptr;
    QSpinBox* m_offsetY = nullptr;
    QPushButton* m_loadStandard = nullptr;
    QPushButton* m_saveStandard = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_preview = nullptr;
    std::string m_printBlocked;
};

} // namespace print
