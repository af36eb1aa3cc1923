// CHyosiPrintDlg (dialog 454): the print settings of one cover sheet, shown before it is printed or
// previewed: the estimate's print form, the current printer with its set-up, the print offsets and
// fit to paper. It ends with print, preview or cancel. It edits its own copy of the cover's print
// parameters; the caller takes them after print or preview only.
#pragma once

#include "settings/PrtParamData.h"

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace print {
class EstimateWindow;
}

namespace cover {

class CHyosiPrintDlg : public QDialog
{
public:
    // Told when the current printer cannot be used (%s: its name).
    static constexpr const char* kPrinterUnusableText =
        "現在選択されているﾌﾟﾘﾝﾀｰ(%s)は使用できません。\nﾌﾟﾘﾝﾀｰの設定を行ってください。";
    enum { IDD = 454 };
    enum Mode { PrintMode = 0, PreviewMode = 1 };
    // Results of exec(): print (in preview mode: the preview), the preview button, cancel.
    enum Result { ResultPrint = 1, ResultCancel = 2, ResultPreview = 1760 };
    static constexpr int IDC_PREVIEW = 1760;
    static constexpr int IDC_PRINT = 1761;
    static constexpr int IDC_CANCEL = 1762;
    static constexpr int IDC_FORM_NAME = 1558;
    static constexpr int IDC_FORM_SIZE = 1559;
    static constexpr int IDC_FORM_ORIENT = 1560;
    static constexpr int IDC_FIT = 1586;
    static constexpr int IDC_PRINTER_NAME = 1251;
    static constexpr int IDC_PAPER_SIZE = 1252;
    static constexpr int IDC_PAPER_ORIENT = 1253;
    static constexpr int IDC_PRINTER_SETUP = 1239;
    static constexpr int IDC_OFFSET_X = 1551;
    static constexpr int IDC_OFFSET_Y = 1552;
    static constexpr int ID_PRINT_CHECK = 32863; // "印刷前のﾁｪｯｸを表示"

    // window: the estimate window of the cover's file (its settings, read-only state, printer and
    // services); block: the cover's print parameters the dialog starts from.
    CHyosiPrintDlg(print::EstimateWindow& window, int mode, const settings::PrtParamData& block,
                   QWidget* parent = nullptr);
    ~CHyosiPrintDlg() override;

    // The parameters with the dialog's values (after print or preview: as confirmed).
    const settings::PrtParamData& block() const { return m_block; }
    int mode() const { return m_mode; }
    bool printCheck() const { return m_printCheck; }

    // Shows the current printer and offers print and preview when it can be used.
    void UpdatePrinterInfo();
    // The offsets and fit to paper into block (the discount text is emptied: the cover page takes the
    // discount from its window).
    bool GetDialogValues(settings::PrtParamData& block) const;
    void SetDialogValues(const settings::PrtParamData& block);

    void reject() override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void build();
    void createTooltips();
    void onPrint();
    void onPreview();
    void onPrinterSetup();
    void togglePrintCheck();
    bool printerUsable() const;

    print::EstimateWindow& m_window;
    int m_mode;
    settings::PrtParamData m_block;
    bool m_printCheck = true;

    QLabel* m_formName = nullptr;
    QLabel* m_formSize = nullptr;
    QLabel* m_formOrient = nullptr;
    QCheckBox* m_fit = nullptr;
    QLabel* m_printerName = nullptr;
    QLabel* m_paperSize = nullptr;
    QLabel* m_paperOrient = nullptr;
    QPushButton* m_printerSetup = nullptr;
    QSpinBox* m_offsetX = nullptr;
    QSpinBox* m_offsetY = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_preview = nullptr;
};

} // namespace cover
